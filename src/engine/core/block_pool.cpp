#include "engine/core/block_pool.h"

#include <algorithm>
#include <bit>

namespace engine::block_pool {
namespace {

constexpr std::size_t kMinBytes = 16, kClasses = 28;  // 16 bytes to 2 GB
constexpr std::size_t kSlabBytes = 4096;

struct Free {
    Free* next;
};

struct Pool {
    Free* lists[kClasses] = {};
    std::size_t free[kClasses] = {};
};

// One pool per thread, so the main thread takes no lock; a block freed on another thread than
// the one that took it simply joins that thread's lists. Never destroyed: containers freed
// during exit still find it.
Pool& pool() {
    thread_local Pool* p = new Pool;
    return *p;
}

std::size_t classOf(std::size_t bytes) {
    std::size_t b = std::bit_ceil(bytes < kMinBytes ? kMinBytes : bytes);
    return std::size_t(std::countr_zero(b) - std::countr_zero(kMinBytes));
}

// Puts `count` new blocks of class c on the list, cut from one allocation.
void cut(Pool& p, std::size_t c, std::size_t count) {
    const std::size_t size = kMinBytes << c;
    auto* slab = static_cast<unsigned char*>(::operator new(size * count));
    for (std::size_t k = 0; k < count; ++k) {
        auto* f = reinterpret_cast<Free*>(slab + k * size);
        f->next = p.lists[c];
        p.lists[c] = f;
    }
    p.free[c] += count;
}

}  // namespace

void* allocate(std::size_t bytes) {
    const std::size_t c = classOf(bytes);
    if (c >= kClasses) throw std::bad_alloc();
    Pool& p = pool();
    // An empty list takes a slab of kSlabBytes (one block for the larger classes), so that a
    // grid or a set of sequences that outgrows its reserve allocates seldom.
    if (!p.lists[c]) cut(p, c, std::max<std::size_t>(1, kSlabBytes >> (c + 4)));
    Free* f = p.lists[c];
    p.lists[c] = f->next;
    --p.free[c];
    return f;
}

void deallocate(void* ptr, std::size_t bytes) noexcept {
    if (!ptr) return;
    const std::size_t c = classOf(bytes);
    Pool& p = pool();
    auto* f = static_cast<Free*>(ptr);
    f->next = p.lists[c];
    p.lists[c] = f;
    ++p.free[c];
}

void reserve(std::size_t bytes, std::size_t count) {
    const std::size_t c = classOf(bytes);
    if (c >= kClasses) throw std::bad_alloc();
    Pool& p = pool();
    if (p.free[c] < count) cut(p, c, count - p.free[c]);
}

std::size_t freeBlocks(std::size_t bytes) {
    const std::size_t c = classOf(bytes);
    return c < kClasses ? pool().free[c] : 0;
}

}  // namespace engine::block_pool
