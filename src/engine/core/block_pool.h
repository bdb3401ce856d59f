#pragma once
// Memory that the frame loop takes and gives back all the time (grid cell containers, sequence
// frames): blocks come from per-thread free lists by power-of-two size and go back to them, so
// that once the lists hold enough blocks, play allocates nothing (and takes no lock). An empty
// list is refilled with a slab of blocks at once. Blocks are never given back to the heap.
#include <cstddef>
#include <new>

namespace engine {

namespace block_pool {
void* allocate(std::size_t bytes);
void deallocate(void* p, std::size_t bytes) noexcept;
// Makes sure that at least `count` free blocks for requests of `bytes` wait on this thread's
// list, cutting the missing ones from one allocation: what a match needs, taken at its start.
void reserve(std::size_t bytes, std::size_t count);
// Free blocks waiting on this thread's list for requests of `bytes`.
std::size_t freeBlocks(std::size_t bytes);
}  // namespace block_pool

template <class T>
struct BlockAllocator {
    using value_type = T;
    BlockAllocator() noexcept = default;
    template <class U>
    BlockAllocator(const BlockAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(block_pool::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { block_pool::deallocate(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const BlockAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace engine
