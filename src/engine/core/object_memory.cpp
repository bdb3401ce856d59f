#include "engine/core/object_memory.h"

#include <algorithm>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define HS_OBJECT_MEMORY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HS_OBJECT_MEMORY_ASAN 1
#endif
#endif
#ifdef HS_OBJECT_MEMORY_ASAN
#include <sanitizer/asan_interface.h>
#define HS_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define HS_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define HS_POISON(p, n) ((void)(p), (void)(n))
#define HS_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine::object_memory {
namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = kMaxBytes / kGrain;
constexpr std::size_t kFirstSlabBlocks = 32;
#ifdef HS_OBJECT_MEMORY_ASAN
constexpr std::size_t kRedZone = 16;  // after each block, so overruns into a neighbour show
#else
constexpr std::size_t kRedZone = 0;
#endif

struct Free {
    Free* next;
};

struct Pool {
    Free* lists[kClasses] = {};
    std::size_t free[kClasses] = {};
    std::size_t cut[kClasses] = {};  // blocks cut so far
    std::size_t slabs = 0;
    void* lastSlab = nullptr;  // each slab starts with a link to the one cut before it
};

// Never destroyed: objects freed during exit still find it.
Pool& pool() {
    thread_local Pool* p = new Pool;
    return *p;
}

std::size_t classOf(std::size_t bytes) { return (std::max<std::size_t>(bytes, 1) - 1) / kGrain; }

void push(Pool& p, std::size_t c, void* block) {
    auto* f = static_cast<Free*>(block);
    f->next = p.lists[c];
    p.lists[c] = f;
    ++p.free[c];
    HS_POISON(block, (c + 1) * kGrain);
}

void refill(Pool& p, std::size_t c) {
    const std::size_t size = (c + 1) * kGrain, stride = size + kRedZone;
    const std::size_t count = std::max(kFirstSlabBlocks, p.cut[c]);
    // The links keep every slab reachable, as leak checkers want of memory that is kept.
    auto* slab = static_cast<unsigned char*>(::operator new(kGrain + stride * count));
    *reinterpret_cast<void**>(slab) = p.lastSlab;
    p.lastSlab = slab;
    slab += kGrain;
    ++p.slabs;
    p.cut[c] += count;
    // Pushed from the end, so blocks are handed out in address order.
    for (std::size_t k = count; k-- > 0;) {
        unsigned char* block = slab + k * stride;
        HS_POISON(block + size, kRedZone);
        push(p, c, block);
    }
}

}  // namespace

void* allocate(std::size_t bytes) {
    if (bytes > kMaxBytes) return ::operator new(bytes);
    const std::size_t c = classOf(bytes);
    Pool& p = pool();
    if (!p.lists[c]) refill(p, c);
    Free* f = p.lists[c];
    HS_UNPOISON(f, (c + 1) * kGrain);
    p.lists[c] = f->next;
    --p.free[c];
    return f;
}

void deallocate(void* ptr, std::size_t bytes) noexcept {
    if (!ptr) return;
    if (bytes > kMaxBytes) {
        ::operator delete(ptr);
        return;
    }
    push(pool(), classOf(bytes), ptr);
}

std::size_t slabsCut() { return pool().slabs; }

std::size_t freeBlocks(std::size_t bytes) { return bytes > kMaxBytes ? 0 : pool().free[classOf(bytes)]; }

}  // namespace engine::object_memory
