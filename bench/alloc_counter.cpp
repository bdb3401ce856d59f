// Counts heap allocations of the whole benchmark program, so that frame benchmarks can report
// how many a steady frame makes, and on request records where they come from.
#include "alloc_counter.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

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

__attribute__((noinline)) void record() {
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
    if (_recording) {
        void* warm[2];
        backtrace(warm, 2);  // the first call loads the unwinder, which allocates
        g_stackCount = 0;
        g_unrecorded = 0;
        g_recording = true;
    }
    _start = allocationCount();
}

AllocationWindow::~AllocationWindow() { close(); }

long long AllocationWindow::close() {
    if (_closed) return count();
    _end = allocationCount();
    _closed = true;
    if (_recording) {
        g_recording = false;
        while (g_busy.test_and_set(std::memory_order_acquire)) {}  // a record still under way ends
        printStacks(_name);
        g_busy.clear(std::memory_order_release);
    }
    return count();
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
