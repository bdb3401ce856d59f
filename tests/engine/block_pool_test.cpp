#include "engine/core/block_pool.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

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

}  // namespace
