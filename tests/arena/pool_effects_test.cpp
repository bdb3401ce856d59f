// Object pools and the effect stack.
#include <functional>

#include "arena_fixture.h"
#include "engine/core/block_pool.h"
#include "engine/core/sequence.h"
#include "engine/media/particles.h"

using namespace arena_test;
using engine::Vec3;

// Runs the object pools and the particle stack inside a built arena: each test spawns objects or
// plays effects, then checks which object came back and how large its list or stack has become. A
// pool is a list whose inactive objects are the free ones, so tests free an object with
// SetActive(false) and expect the earliest free one in list order. Effects come back by themselves
// after a delay, onto one stack that is drawn from the top. Seconds steps the world so that those
// returns can happen.
struct ArenaPool : ArenaFixture {
    void SetUp() override {
        ArenaFixture::SetUp();
        // Set after the base SetUp and before Build, which makes the pools; the counts of 1000 and
        // 1001 below rest on it.
        poolSize = 1000;
        Build();
    }
    // Counts 60 steps to a second, rounded to the nearest whole step: 3.1 s gives 186 steps and
    // 4.2 s gives 252.
    void Seconds(float s) {
        int frames = int(s * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i) world->step();
    }
};

TEST_F(ArenaPool, StartFillsThePoolsHidden) {
    EXPECT_EQ(poolManager::instance, pool);
    ASSERT_EQ(pool->bodyParts.size(), 1000u);
    EXPECT_EQ(pool->ejectedMasses.size(), 2u);
    EXPECT_EQ(pool->eatableObjects.size(), 2u);
    EXPECT_TRUE(pool->viruses.empty());
    for (auto* o : pool->bodyParts) EXPECT_FALSE(o->activeSelf());
}

TEST_F(ArenaPool, TheThousandAndFirstRequestGrowsThePool) {
    std::vector<engine::GameObject*> got;
    for (int i = 0; i < 1000; ++i) got.push_back(pool->SpawnBodyPart({1, 2, 0}));
    EXPECT_EQ(pool->bodyParts.size(), 1000u);
    EXPECT_EQ(got.front(), pool->bodyParts.front());
    EXPECT_EQ(got.back(), pool->bodyParts.back());
    // All 1000 objects are active by now, so this request must append a new one, already active
    // and placed.
    engine::GameObject* extra = pool->SpawnBodyPart({3, 4, 0});
    EXPECT_EQ(pool->bodyParts.size(), 1001u);
    EXPECT_EQ(pool->bodyParts.back(), extra);
    EXPECT_TRUE(extra->activeSelf());
    EXPECT_EQ(extra->transform.position(), Vec3(3, 4, 0));
}

TEST_F(ArenaPool, ReusesTheFirstFreeObjectInListOrder) {
    for (int i = 0; i < 10; ++i) pool->SpawnBodyPart({0, 0, 0});
    // Freed as 7, then 3, so handing out in order of freeing would give 7 first. With both taken
    // again, 10 is next because the loop used 0 to 9.
    pool->bodyParts[7]->SetActive(false);
    pool->bodyParts[3]->SetActive(false);
    EXPECT_EQ(pool->SpawnBodyPart({5, 5, 0}), pool->bodyParts[3]);
    EXPECT_EQ(pool->SpawnBodyPart({5, 5, 0}), pool->bodyParts[7]);
    EXPECT_EQ(pool->SpawnBodyPart({5, 5, 0}), pool->bodyParts[10]);
}

TEST_F(ArenaPool, FreeObjectsAreFoundInOrderWhoeverTurnsThemOnAndOff) {
    for (int i = 0; i < 12; ++i) pool->SpawnBodyPart({0, 0, 0});
    auto& parts = pool->bodyParts;
    parts[9]->SetActive(false);
    parts[2]->SetActive(false);
    parts[2]->SetActive(true);  // taken back by someone else: not free any more
    parts[5]->SetActive(false);
    parts[5]->SetActive(true);
    // Off, on and off again must leave one free slot, not two: 5 is handed out once, and later
    // requests move on to 1, 9 and 12.
    parts[5]->SetActive(false);
    EXPECT_EQ(pool->SpawnBodyPart({1, 1, 0}), parts[5]);
    // Freed last but lowest in the list, so it must come before 9, which has been free all along.
    parts[1]->SetActive(false);
    EXPECT_EQ(pool->SpawnBodyPart({1, 1, 0}), parts[1]);
    EXPECT_EQ(pool->SpawnBodyPart({1, 1, 0}), parts[9]);
    EXPECT_EQ(pool->SpawnBodyPart({1, 1, 0}), parts[12]);  // the first never-used one
    for (int i : {2, 5, 1, 9}) EXPECT_TRUE(parts[size_t(i)]->activeSelf());
}

TEST_F(ArenaPool, EatenDeadBodyIsFreeForTheNextSnake) {
    BotSnake* b = SpawnBot(2, {40.5f, 40.5f, 0}, 60);
    engine::GameObject* tail = b->bodyParts.back()->gameObject();
    // A length of 60 gives seven parts, so cutting at index 6 drops just the tail, which stays
    // active on the ground as food.
    b->Loose(6, false);
    BotSnake* eater = SpawnBot(3, {40.3f, 40.5f, 0}, 60);
    eater->_direction = {1, 0, 0};
    // The eater's head lies 0.2 from the dead part and in the same cell, so this pass eats it and
    // turns its object off.
    grid->PlayersToStaticCollision(List());
    EXPECT_FALSE(tail->activeSelf());
    // The next request takes the first free object: the one just eaten (earlier ones are in use).
    size_t idx = size_t(std::find(pool->bodyParts.begin(), pool->bodyParts.end(), tail) - pool->bodyParts.begin());
    bool earlierFree = false;
    for (size_t i = 0; i < idx; ++i) earlierFree |= !pool->bodyParts[i]->activeSelf();
    ASSERT_FALSE(earlierFree);
    EXPECT_EQ(pool->SpawnBodyPart({0, 0, 0}), tail);
}

TEST_F(ArenaPool, EatEffectsAreReusedAfterFourSeconds) {
    ASSERT_EQ(ParticleManager::instance, fx);
    EXPECT_TRUE(fx->particles.empty());
    EXPECT_GE(fx->particles.capacity(), 500u);
    fx->PlayParticle({10, 10, 0});
    EXPECT_EQ(fx->createdCount(), 1);
    Seconds(1);
    fx->PlayParticle({20, 20, 0});  // within 4 s, empty stack: a second object
    EXPECT_EQ(fx->createdCount(), 2);
    // Now 4.1 s after the first effect but only 3.1 s after the second, so just one is back on the
    // stack.
    Seconds(3.1f);
    EXPECT_EQ(fx->particles.size(), 1u);  // the first has come back
    // Fetched before the next play, which takes the object off the stack.
    engine::ParticleSystem* back = fx->particles.back();
    EXPECT_FALSE(back->isPlaying());
    fx->PlayParticle({30, 30, 0});
    EXPECT_EQ(fx->createdCount(), 2);
    EXPECT_EQ(back->transform().position(), Vec3(30, 30, 0));
    EXPECT_TRUE(back->isPlaying());
}

TEST_F(ArenaPool, KillEffectJoinsTheSharedStack) {
    fx->PlayParticleKill({50, 50, 0});
    EXPECT_EQ(fx->createdCount(), 1);
    fx->PlayParticleKill({50, 50, 0});
    EXPECT_EQ(fx->createdCount(), 2);  // every kill makes one
    Seconds(4.2f);
    ASSERT_EQ(fx->particles.size(), 2u);
    engine::ParticleSystem* top = fx->particles.back();
    EXPECT_EQ(top->burstCount, 30);  // a kill-effect object
    // A plain eat effect accepts whatever is on top, here a kill object, so nothing is created and
    // one object stays stacked.
    fx->PlayParticle({5, 5, 0});
    EXPECT_EQ(fx->createdCount(), 2);
    EXPECT_EQ(fx->particles.size(), 1u);
    EXPECT_TRUE(top->isPlaying());
}

TEST_F(ArenaPool, RoomKeptForARosterServesItsEffectsInFlightWithoutNewMemory) {
    // Eat effects at the densest rate and a kill per snake, all in flight at once: their
    // returns' frames and the kill bursts come from blocks already waiting, none newly cut.
    const size_t snakes = 60, eats = 8 * snakes;
    fx->KeepRoomFor(snakes);
    const size_t frameBytes = engine::Sequence::promise_type::lastFrameBytes();
    const size_t burstBytes = engine::ParticleSystem::burstBytes(30);
    // The free counts are read after the room is kept and before any effect plays, so the later
    // differences show only what the effects took.
    const size_t frames = engine::block_pool::freeBlocks(frameBytes);
    const size_t bursts = engine::object_memory::freeBlocks(burstBytes);
    for (size_t i = 0; i < eats; ++i) fx->PlayParticle({float(i % 90) + 1, 10, 0});
    for (size_t i = 0; i < snakes; ++i) fx->PlayParticleKill({50, 50, 0});
    EXPECT_EQ(fx->createdCount(), int(eats + snakes));
    // One frame per effect: 480 eats and 60 kills lower the free count by 540. A frame from
    // anywhere else would leave the fall short.
    EXPECT_EQ(frames - engine::block_pool::freeBlocks(frameBytes), eats + snakes);
    // Only the kills draw on blocks of this size, one each, so the count falls by 60.
    EXPECT_EQ(bursts - engine::object_memory::freeBlocks(burstBytes), snakes);
}

TEST_F(ArenaPool, EachPoolHandsOutAndGrowsItsOwnList) {
    engine::GameObject* eatable = world->createTemplate("Eatable");
    eatable->tag = "Eatable";
    engine::GameObject* ejected = world->createTemplate("Ejected");
    ejected->tag = "Ejected";
    // Swapped in after the pools were filled, so only objects grown from here on come from these
    // templates; the tag check on the grown object relies on that.
    pool->eatableObject = eatable;
    pool->ejectedMass = ejected;
    poolManager* pm = pool;
    // One row per pool, so both go through the same steps with their own list, spawn call and tag.
    struct Case {
        std::vector<engine::GameObject*>* list;
        std::function<engine::GameObject*(Vec3)> spawn;
        const char* tag;
    };
    const Case cases[] = {{&pm->eatableObjects, [pm](Vec3 at) { return pm->SpawnEatableObject(at); }, "Eatable"},
                          {&pm->ejectedMasses, [pm](Vec3 at) { return pm->SpawnEjectedMass(at); }, "Ejected"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        auto& list = *c.list;
        const size_t bodies = pm->bodyParts.size();
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(c.spawn({1, 1, 0}), list[0]);
        EXPECT_EQ(c.spawn({2, 2, 0}), list[1]);
        // Both initial objects are in use, so the third request has to grow the list.
        engine::GameObject* grown = c.spawn({3, 3, 0});
        ASSERT_EQ(list.size(), 3u);
        EXPECT_EQ(grown, list[2]);
        EXPECT_EQ(grown->tag, c.tag);
        EXPECT_TRUE(grown->activeSelf());
        EXPECT_EQ(grown->transform.position(), Vec3(3, 3, 0));
        list[1]->SetActive(false);
        EXPECT_EQ(c.spawn({4, 4, 0}), list[1]);
        EXPECT_EQ(list[1]->transform.position(), Vec3(4, 4, 0));
        EXPECT_EQ(pm->bodyParts.size(), bodies);
    }
    // Freeing an object of one pool does not hand it out from another.
    pm->eatableObjects[0]->SetActive(false);
    // All three ejected masses are active, so this grows that list to four even though an eatable
    // object is free.
    engine::GameObject* mass = pm->SpawnEjectedMass({0, 0, 0});
    EXPECT_EQ(mass, pm->ejectedMasses.back());
    EXPECT_EQ(pm->ejectedMasses.size(), 4u);
    EXPECT_EQ(pm->SpawnEatableObject({0, 0, 0}), pm->eatableObjects[0]);
}
