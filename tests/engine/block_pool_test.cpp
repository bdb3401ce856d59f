#include "engine/core/block_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Every size, at and around the size-class edges, gets a block it may fill to the last byte
// (the sanitizers see a short one).
TEST(BlockPool, BlocksHoldWhatWasAskedForAndComeBackForTheirOwnClass) {
    const std::size_t sizes[] = {1, 15, 16, 17, 63, 64, 65, 200, 1023, 1024, 1025, 4096, 70000};
    for (std::size_t n : sizes) {
        SCOPED_TRACE(n);
        void* a = engine::block_pool::allocate(n);
        void* b = engine::block_pool::allocate(n);
        ASSERT_NE(a, b);
        std::memset(a, 0x5a, n);
        std::memset(b, 0xa5, n);
        EXPECT_EQ(static_cast<unsigned char*>(a)[n - 1], 0x5a);
        engine::block_pool::deallocate(b, n);
        // A freed block serves the next request of its class.
        void* again = engine::block_pool::allocate(n);
        EXPECT_EQ(again, b);
        std::memset(again, 0, n);
        engine::block_pool::deallocate(again, n);
        engine::block_pool::deallocate(a, n);
    }
}

// Reserved blocks wait on the list and serve the next requests, each its own writable block.
TEST(BlockPool, ReservedBlocksServeTheNextRequests) {
    const std::size_t n = 48;  // the 64-byte class
    const std::size_t before = engine::block_pool::freeBlocks(n);
    engine::block_pool::reserve(n, before + 300);
    EXPECT_EQ(engine::block_pool::freeBlocks(n), before + 300);
    engine::block_pool::reserve(n, 10);  // already there: nothing changes
    EXPECT_EQ(engine::block_pool::freeBlocks(n), before + 300);
    EXPECT_EQ(engine::block_pool::freeBlocks(20), engine::block_pool::freeBlocks(32));  // same class

    std::vector<void*> taken;
    for (std::size_t k = 0; k < 300; ++k) {
        taken.push_back(engine::block_pool::allocate(n));
        std::memset(taken.back(), int(k & 0xff), 64);
    }
    EXPECT_EQ(engine::block_pool::freeBlocks(n), before);
    for (std::size_t k = 0; k < taken.size(); ++k) {
        EXPECT_EQ(static_cast<unsigned char*>(taken[k])[63], k & 0xff);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(taken[k]) % 16, 0u);
    }
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(std::adjacent_find(taken.begin(), taken.end()), taken.end());
    for (void* p : taken) engine::block_pool::deallocate(p, n);
    EXPECT_EQ(engine::block_pool::freeBlocks(n), before + 300);
}

// A class whose list runs empty gets a slab of blocks at once, at least a first slab's worth
// and as many again as it has had: the requests that follow are served from it, each its own
// block.
TEST(BlockPool, AnEmptyListIsRefilledWithASlab) {
    const std::size_t n = 100;  // the 128-byte class: 32 blocks to a first slab
    std::vector<void*> taken;
    while (engine::block_pool::freeBlocks(n) > 0) taken.push_back(engine::block_pool::allocate(n));
    const std::size_t had = taken.size();
    taken.push_back(engine::block_pool::allocate(n));
    const std::size_t refill = engine::block_pool::freeBlocks(n) + 1;
    EXPECT_GE(refill, std::max<std::size_t>(32, had));
    while (engine::block_pool::freeBlocks(n) > 0) taken.push_back(engine::block_pool::allocate(n));
    EXPECT_EQ(taken.size(), had + refill);
    for (void* p : taken) std::memset(p, 0x77, 128);
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(std::adjacent_find(taken.begin(), taken.end()), taken.end());
    for (void* p : taken) engine::block_pool::deallocate(p, n);
    // A class of a first slab's size or more starts with one block and then doubles.
    const std::size_t big = 600000;  // the 1 MB class: nothing else asks for it
    std::vector<void*> large;
    std::size_t spare[4];
    for (std::size_t& s : spare) {
        large.push_back(engine::block_pool::allocate(big));
        s = engine::block_pool::freeBlocks(big);
    }
    EXPECT_EQ(spare[0], 0u);  // 1
    EXPECT_EQ(spare[1], 0u);  // 1
    EXPECT_EQ(spare[2], 1u);  // 2
    EXPECT_EQ(spare[3], 0u);
    for (void* p : large) engine::block_pool::deallocate(p, big);
    EXPECT_EQ(engine::block_pool::freeBlocks(big), 4u);
}

}  // namespace
