#include "engine/core/block_pool.h"

#include <bit>
#include <mutex>

namespace engine::block_pool {
namespace {

constexpr std::size_t kMinBytes = 16, kClasses = 28;  // 16 bytes to 2 GB

struct Free {
    Free* next;
};

struct Pool {
    std::mutex mutex;
    Free* lists[kClasses] = {};
};

// Never destroyed: containers freed during exit still find it.
Pool& pool() {
    static Pool* p = new Pool;
    return *p;
}

std::size_t classOf(std::size_t bytes) {
    std::size_t b = std::bit_ceil(bytes < kMinBytes ? kMinBytes : bytes);
    return std::size_t(std::countr_zero(b) - std::countr_zero(kMinBytes));
}

}  // namespace

void* allocate(std::size_t bytes) {
    const std::size_t c = classOf(bytes);
    if (c >= kClasses) throw std::bad_alloc();
    Pool& p = pool();
    {
        std::lock_guard lock(p.mutex);
        if (Free* f = p.lists[c]) {
            p.lists[c] = f->next;
            return f;
        }
    }
    return ::operator new(kMinBytes << c);
}

void deallocate(void* ptr, std::size_t bytes) noexcept {
    if (!ptr) return;
    const std::size_t c = classOf(bytes);
    Pool& p = pool();
    std::lock_guard lock(p.mutex);
    auto* f = static_cast<Free*>(ptr);
    f->next = p.lists[c];
    p.lists[c] = f;
}

}  // namespace engine::block_pool
