#include "engine/core/block_pool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define HS_BLOCK_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HS_BLOCK_POOL_ASAN 1
#endif
#endif
#ifdef HS_BLOCK_POOL_ASAN
#include <sanitizer/asan_interface.h>
#define HS_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define HS_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define HS_POISON(p, n) ((void)(p), (void)(n))
#define HS_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine {
namespace {

#ifdef HS_BLOCK_POOL_ASAN
constexpr std::size_t kRedZone = 16;  // after each block, so overruns into a neighbour show
#else
constexpr std::size_t kRedZone = 0;
#endif

constexpr std::size_t kHeader = 16;  // the slab link, keeping blocks 16-byte aligned

struct Free {
    Free* next;
};

template <class Sizes>
struct Lists {
    Free* heads[Sizes::kClasses] = {};
    std::size_t free[Sizes::kClasses] = {};
    std::size_t cut[Sizes::kClasses] = {};  // blocks cut so far
    void* lastSlab = nullptr;  // each slab starts with a link to the one cut before it
};

// One set per thread, so the main thread takes no lock; a block freed on another thread than
// the one that took it simply joins that thread's lists. Never destroyed: objects and
// containers freed during exit still find it.
template <class Sizes>
Lists<Sizes>& lists() {
    thread_local auto* l = new Lists<Sizes>;
    return *l;
}

template <class Sizes>
void push(Lists<Sizes>& l, std::size_t c, void* block) {
    auto* f = static_cast<Free*>(block);
    f->next = l.heads[c];
    l.heads[c] = f;
    ++l.free[c];
    HS_POISON(block, Sizes::bytesOf(c));
}

// Puts `count` new blocks of class c on the list, cut from one allocation.
template <class Sizes>
void cut(Lists<Sizes>& l, std::size_t c, std::size_t count) {
    const std::size_t size = Sizes::bytesOf(c), stride = size + kRedZone;
    // The links keep every slab reachable, as leak checkers want of memory that is kept: a slab
    // whose blocks all hold live objects is otherwise reported.
    auto* slab = static_cast<unsigned char*>(::operator new(kHeader + stride * count));
    *reinterpret_cast<void**>(slab) = l.lastSlab;
    l.lastSlab = slab;
    slab += kHeader;
    l.cut[c] += count;
    // Pushed from the end, so blocks are handed out in address order.
    for (std::size_t k = count; k-- > 0;) {
        unsigned char* block = slab + k * stride;
        HS_POISON(block + size, kRedZone);
        push(l, c, block);
    }
}

}  // namespace

template <class Sizes>
void* BlockPool<Sizes>::allocate(std::size_t bytes) {
    if (bytes > kMaxBytes) return ::operator new(bytes);
    const std::size_t c = Sizes::classOf(bytes);
    auto& l = lists<Sizes>();
    if (!l.heads[c]) cut(l, c, std::max(Sizes::firstSlab(c), l.cut[c]));
    Free* f = l.heads[c];
    HS_UNPOISON(f, Sizes::bytesOf(c));
    l.heads[c] = f->next;
    --l.free[c];
    return f;
}

template <class Sizes>
void BlockPool<Sizes>::deallocate(void* p, std::size_t bytes) noexcept {
    if (!p) return;
    if (bytes > kMaxBytes) {
        ::operator delete(p);
        return;
    }
    push(lists<Sizes>(), Sizes::classOf(bytes), p);
}

template <class Sizes>
void BlockPool<Sizes>::reserve(std::size_t bytes, std::size_t count) {
    if (bytes > kMaxBytes) return;
    const std::size_t c = Sizes::classOf(bytes);
    auto& l = lists<Sizes>();
    if (l.free[c] < count) cut(l, c, count - l.free[c]);
}

template <class Sizes>
std::size_t BlockPool<Sizes>::freeBlocks(std::size_t bytes) {
    return bytes > kMaxBytes ? 0 : lists<Sizes>().free[Sizes::classOf(bytes)];
}

template struct BlockPool<PowerOfTwoSizes>;
template struct BlockPool<SixteenByteSizes>;

}  // namespace engine
