#pragma once
// Memory that is taken and given back all the time (scene objects and their lists, grid cell
// containers, sequence frames): blocks come from per-thread free lists by size class and go back
// to them, so that once the lists hold enough blocks, play allocates nothing (and takes no lock).
// When a list runs dry it gets at least as many new blocks as were cut for it so far: memory
// grows only at a new peak, geometrically, and is kept; never given back to the heap. Requests
// above a pool's largest class go to the heap. In address-sanitized builds free blocks are
// poisoned and every block has a poisoned red zone.
#include <algorithm>
#include <bit>
#include <cstddef>

namespace engine {

// Powers of two from 16 bytes to 2 GB; an empty list first takes 4 KB of blocks (one block for
// the larger classes). The grid's reserve is measured on these classes.
struct PowerOfTwoSizes {
    static constexpr std::size_t kClasses = 28, kMaxBytes = std::size_t(16) << (kClasses - 1);
    static std::size_t classOf(std::size_t bytes) {
        return std::size_t(std::countr_zero(std::bit_ceil(std::max<std::size_t>(bytes, 16))) - 4);
    }
    static constexpr std::size_t bytesOf(std::size_t c) { return std::size_t(16) << c; }
    static constexpr std::size_t firstSlab(std::size_t c) { return std::max<std::size_t>(1, 4096 / bytesOf(c)); }
};

// Steps of 16 bytes up to 4 KB, 32 blocks to a first slab: objects of many sizes waste little.
struct SixteenByteSizes {
    static constexpr std::size_t kClasses = 256, kMaxBytes = 4096;
    static std::size_t classOf(std::size_t bytes) { return (std::max<std::size_t>(bytes, 1) - 1) / 16; }
    static constexpr std::size_t bytesOf(std::size_t c) { return (c + 1) * 16; }
    static constexpr std::size_t firstSlab(std::size_t) { return 32; }
};

template <class Sizes>
struct BlockPool {
    static constexpr std::size_t kMaxBytes = Sizes::kMaxBytes;
    static void* allocate(std::size_t bytes);
    static void deallocate(void* p, std::size_t bytes) noexcept;
    // Makes sure that at least `count` free blocks for requests of `bytes` wait on this thread's
    // list, cutting the missing ones from one allocation: what a match needs, taken at its start.
    static void reserve(std::size_t bytes, std::size_t count);
    // Free blocks waiting on this thread's list for requests of `bytes`.
    static std::size_t freeBlocks(std::size_t bytes);
};
extern template struct BlockPool<PowerOfTwoSizes>;
extern template struct BlockPool<SixteenByteSizes>;

using block_pool = BlockPool<PowerOfTwoSizes>;        // grid cell lists, sequence frames
using object_memory = BlockPool<SixteenByteSizes>;    // scene objects, components, their lists

template <class T, class Pool>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() noexcept = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U, Pool>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(Pool::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { Pool::deallocate(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U, Pool>&) const noexcept {
        return true;
    }
};
template <class T>
using BlockAllocator = PoolAllocator<T, block_pool>;
template <class T>
using ObjectAllocator = PoolAllocator<T, object_memory>;

// Gives a class (and every class derived from it) its storage from object memory.
struct InObjectMemory {
    static void* operator new(std::size_t bytes) { return object_memory::allocate(bytes); }
    static void operator delete(void* p, std::size_t bytes) noexcept { object_memory::deallocate(p, bytes); }
};

}  // namespace engine
