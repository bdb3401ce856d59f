// Counts heap allocations of the whole benchmark program, so that frame benchmarks can report
// how many a steady frame makes, and on request records where they come from.
#include "alloc_counter.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {
std::atomic<long long> g_allocations{0};

// Stacks are kept in fixed storage: recording must not allocate itself.
constexpr int kDepth = 28;
constexpr int kStacks = 2048;
struct Stack {
    void* frames[kDepth];
    int depth;
    long long count;
};
Stack g_stacks[kStacks];
int g_stackCount = 0;
std::atomic<long long> g_unrecorded{0};
std::atomic<bool> g_recording{false};
// Held while the table is read or written: an allocation made meanwhile, by another thread
// or by backtrace() itself, is counted but not recorded.
std::atomic_flag g_busy = ATOMIC_FLAG_INIT;

// The stack of a window's first allocation, always taken: a window that must stay empty names
// where it came from.
std::atomic<bool> g_wantFirst{false};
Stack g_first;
bool g_haveFirst = false;

void recordFirst() {
    if (g_busy.test_and_set(std::memory_order_acquire)) return;
    if (g_wantFirst.exchange(false)) {
        g_first.depth = backtrace(g_first.frames, kDepth);
        g_first.count = 1;
        g_haveFirst = true;
    }
    g_busy.clear(std::memory_order_release);
}

__attribute__((noinline)) void record() {
    if (g_wantFirst.load(std::memory_order_relaxed)) recordFirst();
    if (!g_recording.load(std::memory_order_relaxed)) return;
    if (g_busy.test_and_set(std::memory_order_acquire)) {
        g_unrecorded.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    Stack s;
    s.depth = backtrace(s.frames, kDepth);
    s.count = 1;
    int i = 0;
    for (; i < g_stackCount; ++i)
        if (g_stacks[i].depth == s.depth &&
            std::memcmp(g_stacks[i].frames, s.frames, sizeof(void*) * size_t(s.depth)) == 0)
            break;
    if (i < g_stackCount)
        ++g_stacks[i].count;
    else if (g_stackCount < kStacks)
        g_stacks[g_stackCount++] = s;
    else
        g_unrecorded.fetch_add(1, std::memory_order_relaxed);
    g_busy.clear(std::memory_order_release);
}

__attribute__((noinline)) void count() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    record();
}

void printStacks(const char* name) {
    std::sort(g_stacks, g_stacks + g_stackCount, [](const Stack& a, const Stack& b) { return a.count > b.count; });
    std::fprintf(stderr, "== allocations in %s: %d distinct stacks\n", name, g_stackCount);
    for (int i = 0; i < g_stackCount; ++i) {
        const Stack& s = g_stacks[i];
        std::fprintf(stderr, "-- %lld allocations\n", s.count);
        for (int f = 2; f < s.depth; ++f) {  // past record() and count()
            Dl_info info{};
            if (dladdr(s.frames[f], &info) && info.dli_fname) {
                // One before the return address: the call itself.
                const auto offset =
                    static_cast<const char*>(s.frames[f]) - static_cast<const char*>(info.dli_fbase) - 1;
                std::fprintf(stderr, "   %s+0x%tx\n", info.dli_fname, offset);
            } else {
                std::fprintf(stderr, "   %p\n", s.frames[f]);
            }
        }
    }
    if (const long long n = g_unrecorded.load())
        std::fprintf(stderr, "-- %lld allocations not recorded (table full or made while recording)\n", n);
}
}  // namespace

long long allocationCount() { return g_allocations.load(std::memory_order_relaxed); }

AllocationWindow::AllocationWindow(const char* name)
    : _name(name), _start(0), _recording(std::getenv("HORNSNAKE_ALLOC_STACKS") != nullptr) {
    void* warm[2];
    backtrace(warm, 2);  // the first call loads the unwinder, which allocates
    if (_recording) {
        g_stackCount = 0;
        g_unrecorded = 0;
        g_recording = true;
    }
    g_haveFirst = false;
    _start = allocationCount();
    g_wantFirst = true;
}

AllocationWindow::~AllocationWindow() { close(); }

long long AllocationWindow::close() {
    if (_closed) return count();
    _end = allocationCount();
    _closed = true;
    while (g_busy.test_and_set(std::memory_order_acquire)) {}
    g_wantFirst = false;
    g_busy.clear(std::memory_order_release);
    if (_recording) {
        g_recording = false;
        while (g_busy.test_and_set(std::memory_order_acquire)) {}  // a record still under way ends
        printStacks(_name);
        g_busy.clear(std::memory_order_release);
    }
    return count();
}

namespace {
// Frames of this program that are not the allocator's or the standard library's.
bool OwnFrame(const std::string& name) {
    if (name == "count" || name == "record" || name == "recordFirst") return false;
    for (const char* prefix : {"operator new", "std::", "__gnu_cxx::", "??", "engine::PoolAllocator", "engine::BlockPool",
                               "void engine::cut"})
        if (name.rfind(prefix, 0) == 0) return false;
    return name.find(" std::") == std::string::npos;  // a library function written after its result type
}

std::string ShortName(std::string name) {
    const std::string anon = "(anonymous namespace)::";
    for (size_t at; (at = name.find(anon)) != std::string::npos;) name.erase(at, anon.size());
    if (const size_t paren = name.find('('); paren != std::string::npos) name.erase(paren);
    return name;
}
}  // namespace

std::string AllocationWindow::firstSite() const {
    if (count() == 0 || !g_haveFirst) return {};
    // The program's own frames, named by addr2line from its symbol table.
    Dl_info self{};
    if (!dladdr(reinterpret_cast<void*>(&allocationCount), &self) || !self.dli_fname) return "an unknown site";
    std::string command = std::string("addr2line -f -C -e '") + self.dli_fname + "'";
    int frames = 0;
    for (int f = 0; f < g_first.depth; ++f) {
        Dl_info info{};
        if (!dladdr(g_first.frames[f], &info) || info.dli_fbase != self.dli_fbase) continue;
        char offset[32];
        std::snprintf(offset, sizeof offset, " 0x%tx",
                      static_cast<const char*>(g_first.frames[f]) - static_cast<const char*>(info.dli_fbase) - 1);
        command += offset;
        ++frames;
    }
    std::string site;
    if (FILE* out = frames ? popen((command + " 2>/dev/null").c_str(), "r") : nullptr) {
        char line[4096];
        int shown = 0;
        for (bool name = true; shown < 3 && std::fgets(line, sizeof line, out); name = !name) {
            if (!name) continue;  // the file and line, unknown without debug information
            std::string fn(line);
            if (!fn.empty() && fn.back() == '\n') fn.pop_back();
            if (!OwnFrame(ShortName(fn))) continue;
            site += (shown++ ? " <- " : "") + ShortName(fn);
        }
        pclose(out);
    }
    return site.empty() ? "an unknown site (run with HORNSNAKE_ALLOC_STACKS=1)" : site;
}

void ReportFrameAllocations(benchmark::State& state, AllocationWindow& window) {
    const long long n = window.close();
    state.counters["allocsPerFrame"] = double(n) / double(state.iterations());
    if (n > 0) state.SetLabel("first allocation: " + window.firstSite());
}

void RequireNoAllocations(benchmark::State& state, AllocationWindow& window) {
    const long long n = window.close();
    if (n == 0) return;
    const std::string error = std::to_string(n) + " allocations in steady play, the first from " + window.firstSite();
    state.SkipWithError(error.c_str());
}

void* operator new(std::size_t n) {
    count();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    count();
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
