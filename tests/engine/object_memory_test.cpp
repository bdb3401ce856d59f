// Scene objects, components and their lists live in object memory: freed blocks serve the
// next objects, and new memory is taken only at a new peak, in growing slabs.
#include "engine/core/block_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/world.h"
#include "engine/media/particles.h"
#include "engine/media/sprite_renderer.h"

using namespace engine;
using om = engine::object_memory;

namespace {

// Every size up to the largest class gets its own writable, 16-byte aligned block, and a freed
// block serves the next request of its class.
TEST(ObjectMemory, BlocksHoldWhatWasAskedForAndComeBackForTheirOwnClass) {
    const std::size_t sizes[] = {1, 15, 16, 17, 31, 32, 33, 200, 1000, om::kMaxBytes - 1, om::kMaxBytes};
    for (std::size_t n : sizes) {
        SCOPED_TRACE(n);
        void* a = om::allocate(n);
        void* b = om::allocate(n);
        ASSERT_NE(a, b);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 16, 0u);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 16, 0u);
        std::memset(a, 0x5a, n);
        std::memset(b, 0xa5, n);
        EXPECT_EQ(static_cast<unsigned char*>(a)[n - 1], 0x5a);
        const std::size_t free = om::freeBlocks(n);
        om::deallocate(b, n);
        EXPECT_EQ(om::freeBlocks(n), free + 1);
        void* again = om::allocate(n);
        EXPECT_EQ(again, b);
        om::deallocate(again, n);
        om::deallocate(a, n);
    }
}

// Larger requests go to the heap and back; they never join a list.
TEST(ObjectMemory, LargeRequestsGoToTheHeap) {
    const std::size_t n = om::kMaxBytes + 1;
    const std::size_t lastClass = om::freeBlocks(om::kMaxBytes);
    void* p = om::allocate(n);
    std::memset(p, 1, n);
    om::deallocate(p, n);
    EXPECT_EQ(om::freeBlocks(om::kMaxBytes), lastClass);
    EXPECT_EQ(om::freeBlocks(n), 0u);
}

// A class that runs dry gets as many blocks again as it has: 1000 live blocks of a class no
// one else uses lie in a handful of runs of neighbouring blocks (one run to a slab), and
// freeing and taking them again cuts none.
TEST(ObjectMemory, GrowsOnlyAtANewPeakAndGeometrically) {
    const std::size_t n = om::kMaxBytes - 8;  // the last class: nothing else asks for it
    std::vector<void*> blocks;
    for (int i = 0; i < 1000; ++i) blocks.push_back(om::allocate(n));
    const std::size_t spare = om::freeBlocks(n);
    EXPECT_LT(spare, 1000u);  // at most as many again
    std::vector<std::uintptr_t> at;
    for (void* b : blocks) at.push_back(reinterpret_cast<std::uintptr_t>(b));
    std::sort(at.begin(), at.end());
    ASSERT_EQ(std::adjacent_find(at.begin(), at.end()), at.end());
    std::uintptr_t stride = UINTPTR_MAX;
    for (std::size_t k = 1; k < at.size(); ++k) stride = std::min(stride, at[k] - at[k - 1]);
    EXPECT_GE(stride, n);
    std::size_t runs = 1;
    for (std::size_t k = 1; k < at.size(); ++k) runs += at[k] - at[k - 1] != stride;
    EXPECT_LE(runs, 6u);  // 32, 32, 64, 128, 256, 512
    for (void* b : blocks) om::deallocate(b, n);
    EXPECT_EQ(om::freeBlocks(n), spare + 1000);
    for (auto& b : blocks) b = om::allocate(n);
    EXPECT_EQ(om::freeBlocks(n), spare);
    for (void* b : blocks) om::deallocate(b, n);
}

// The storage of objects, their components, their lists and a particle burst: a scene's worth
// of effects made, destroyed and made again takes no new memory the second time.
TEST(ObjectMemory, ObjectsMadeAgainReuseTheMemoryOfDestroyedOnes) {
    World world;
    GameObject* tmpl = world.createTemplate("Effect");
    tmpl->AddComponent<SpriteRenderer>();
    auto* ps = tmpl->AddComponent<ParticleSystem>();
    ps->burstCount = 40;
    world.createObject("Child", &tmpl->transform)->AddComponent<SpriteRenderer>();
    auto makeAll = [&] {
        std::vector<GameObject*> made;
        for (int i = 0; i < 300; ++i) made.push_back(world.instantiate(*tmpl, Vec3{float(i), 0, 0}));
        world.step();
        return made;
    };
    for (GameObject* o : makeAll()) world.destroy(o);
    world.step();
    const std::size_t freeObjects = om::freeBlocks(sizeof(GameObject));
    const std::size_t freeBursts = om::freeBlocks(ParticleSystem::burstBytes(40));
    std::vector<GameObject*> again = makeAll();
    EXPECT_EQ(om::freeBlocks(sizeof(GameObject)), freeObjects - 600);  // the copies and their children
    EXPECT_LE(om::freeBlocks(ParticleSystem::burstBytes(40)), freeBursts - 300);
    ASSERT_EQ(again.size(), 300u);
    auto* copy = again.back()->GetComponent<ParticleSystem>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->particleCount(), 40u);  // each a whole object that plays
    EXPECT_EQ(again.back()->children().size(), 1u);
    EXPECT_EQ(again.back()->transform.position().x, 299.0f);
}

// Room taken for copies of a tree before they are made: making them cuts no memory, so once
// they are gone every list holds exactly the free blocks it held before.
TEST(ObjectMemory, CopiesWithinTheRoomTakenForThemCutNoNewMemory) {
    World world;
    GameObject* tmpl = world.createTemplate("Effect");
    tmpl->AddComponent<SpriteRenderer>();
    tmpl->AddComponent<ParticleSystem>()->burstCount = 45;
    GameObject* child = world.createObject("Child", &tmpl->transform);
    child->AddComponent<SpriteRenderer>();
    child->AddComponent<SpriteRenderer>();
    child->AddComponent<SpriteRenderer>();
    world.createObject("Grandchild", &child->transform)->AddComponent<SpriteRenderer>();
    world.createObject("Second", &tmpl->transform);
    const std::size_t copies = 500;
    world.reserveRoom(world.roots().size() + copies, world.behaviourCount() + copies);
    CopyRoom room;
    room.add(*tmpl, copies);
    room.add(ParticleSystem::burstBytes(45), copies);  // the burst each copy takes as it wakes
    room.reserve();
    auto freeLists = [] {
        std::vector<std::size_t> free;
        for (std::size_t c = 0; c < SixteenByteSizes::kClasses; ++c) free.push_back(om::freeBlocks(SixteenByteSizes::bytesOf(c)));
        return free;
    };
    const std::vector<std::size_t> before = freeLists();
    std::vector<GameObject*> made;
    for (std::size_t i = 0; i < copies; ++i) made.push_back(world.instantiate(*tmpl, Vec3{float(i % 90), 5, 0}));
    EXPECT_NE(freeLists(), before);
    ASSERT_EQ(made.back()->GetComponent<ParticleSystem>()->particleCount(), 45u);
    for (GameObject* o : made) world.destroyImmediate(o);
    EXPECT_EQ(freeLists(), before);
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer still sees a freed block, and a write past the end of a live one, in both pools.
template <class Pool>
void expectMisuseCaught() {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            auto* p = static_cast<volatile char*>(Pool::allocate(64));
            Pool::deallocate(const_cast<char*>(p), 64);
            p[0] = 1;
        },
        "use-after-poison");
    EXPECT_DEATH(
        {
            auto* p = static_cast<volatile char*>(Pool::allocate(64));
            p[64] = 1;
        },
        "use-after-poison");
}
TEST(ObjectMemoryDeathTest, FreedBlocksAndRunOffEndsAreCaught) { expectMisuseCaught<om>(); }
TEST(BlockPoolDeathTest, FreedBlocksAndRunOffEndsAreCaught) { expectMisuseCaught<engine::block_pool>(); }
#endif

}  // namespace
