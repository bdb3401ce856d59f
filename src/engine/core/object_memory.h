#pragma once
// Memory of scene objects, their components and their small lists. Blocks come from free
// lists by 16-byte size class and go back to them when an object is freed, so that effects and
// pooled objects made during play reuse what earlier objects (an unloaded scene's) gave back.
// When a list runs dry it gets as many new blocks as were cut for it so far: memory grows only
// at a new peak, geometrically, and is kept. Per thread; never given back to the heap. In
// address-sanitized builds free blocks are poisoned and every block has a poisoned red zone.
#include <cstddef>

namespace engine {

namespace object_memory {
constexpr std::size_t kMaxBytes = 4096;  // larger requests go to the heap
void* allocate(std::size_t bytes);
void deallocate(void* p, std::size_t bytes) noexcept;
// For tests and benchmarks: slabs taken from the heap so far on this thread, and the free
// blocks waiting for requests of `bytes`.
std::size_t slabsCut();
std::size_t freeBlocks(std::size_t bytes);
}  // namespace object_memory

template <class T>
struct ObjectAllocator {
    using value_type = T;
    ObjectAllocator() noexcept = default;
    template <class U>
    ObjectAllocator(const ObjectAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(object_memory::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { object_memory::deallocate(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const ObjectAllocator<U>&) const noexcept {
        return true;
    }
};

// Gives a class (and every class derived from it) its storage from object_memory.
struct InObjectMemory {
    static void* operator new(std::size_t bytes) { return object_memory::allocate(bytes); }
    static void operator delete(void* p, std::size_t bytes) noexcept { object_memory::deallocate(p, bytes); }
};

}  // namespace engine
