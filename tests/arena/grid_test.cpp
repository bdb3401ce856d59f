// The collision grid, the ray casts, the body-contact and the eating passes;
// The food placement.
#include "arena_fixture.h"
#include "engine/core/log.h"

using namespace arena_test;
using engine::Vec2;
using engine::Vec3;

struct ArenaGrid : ArenaFixture {
    void SetUp() override {
        ArenaFixture::SetUp();
        Build();
    }
    // A bot whose head sits at pos heading along dir, its body stacked far away.
    BotSnake* Bot(int id, Vec3 pos, Vec3 dir, float len = 80) {
        BotSnake* b = SpawnBot(id, pos, len);
        b->_direction = dir;
        return b;
    }
    // Lays the parts after the head along +x from a point, 0.5 apart.
    static void LayOut(Player* p, Vec3 from) {
        for (size_t i = 0; i < p->bodyParts.size(); ++i)
            p->bodyParts[i]->SetPosition(from + Vec3(0.5f * float(i), 0, 0));
    }
    GameObj DeadPart(Vec3 pos, float scale) {
        engine::GameObject* go = pool->SpawnBodyPart(pos);
        GameObj rec(go->GetComponent<engine::SpriteRenderer>(), &go->transform, pos);
        rec.SetScale(scale);
        return rec;
    }
};

TEST_F(ArenaGrid, WritesClampIntoTheEdgeCellsAndKeepOrder) {
    grid->AddBodyPart(5, 1, 0, {-3, 120});
    EXPECT_EQ(grid->entryCount(0, 99), 1);
    grid->AddBodyPart(5, 1, 0, {10.9f, 10.2f});
    grid->AddBodyPart(6, 1, 0, {10.1f, 10.9f});
    grid->AddBodyPart(5, 1.2f, 0, {10.5f, 10.5f});
    grid->AddFood(world->instantiate(*eggTemplate, Vec3(10.5f, 10.5f, 0)));
    EXPECT_EQ(grid->entryCount(10, 10), 4);
    EXPECT_EQ(grid->_maxSize, 99);
    grid->RemoveBodyPart(5, {10, 10});
    auto e = grid->cellEntries(10, 10);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].playerID, 6);
    EXPECT_TRUE(e[1].isStatic);
    EXPECT_FLOAT_EQ(e[1].size, 0.5f);
    EXPECT_EQ(grid->foodCount(), 1);
    grid->ClearPlayer(6);
    EXPECT_EQ(grid->entryCount(10, 10), 1);
    EXPECT_EQ(grid->entryCount(0, 99), 1);
}

TEST_F(ArenaGrid, CastCheckReadsOnlyTheLatestEntry) {
    EXPECT_EQ(grid->castCheck(-1, 5, 1), 0);
    EXPECT_EQ(grid->castCheck(5, 150, 1), 0);
    EXPECT_TRUE(grid->BorderCheck(150, 0));
    EXPECT_FALSE(grid->BorderCheck(149, 149));
    EXPECT_EQ(grid->castCheck(5, 5, 1), -1);
    grid->AddBodyPart(3, 1, 0, {5.5f, 5.5f});
    EXPECT_EQ(grid->castCheck(5, 5, 1), 3);
    EXPECT_EQ(grid->castCheck(5, 5, 3), -1);  // the caster's own entry reads as empty
    grid->AddBodyPart(1, 1, 0, {5.5f, 5.5f});
    EXPECT_EQ(grid->castCheck(5, 5, 1), -1);  // own entry on top hides the other snake
    grid->AddBodyPart(3, 1, 0, {5.5f, 5.5f});
    grid->AddFood(world->instantiate(*eggTemplate, Vec3(5.5f, 5.5f, 0)));
    EXPECT_EQ(grid->castCheck(5, 5, 1), -1);  // an eatable on top reads as empty
}

TEST_F(ArenaGrid, RayProbesRoundHalfToEven) {
    BotSnake* caster = Bot(2, {2, 5, 0}, {1, 0, 0});
    grid->AddBodyPart(9, 1, 0, {4.2f, 5.2f});  // column 4: probe 3.5 rounds to 4
    ColResult r = grid->RayCastForPlayers({2, 5}, {1, 0}, 4, caster);
    EXPECT_EQ(r.playerID, 9);
    EXPECT_EQ(r.distance, 2);
    EXPECT_EQ(r.size, 0);
    EXPECT_EQ(r.index, 0);
    EXPECT_TRUE(caster->boynuz1Anim->isPlaying());
    EXPECT_TRUE(caster->boynuz2Anim->isPlaying());
    grid->AddBodyPart(8, 1, 0, {2.7f, 5.2f});  // column 2: probe 2.5 rounds to 2
    r = grid->RayCastForPlayers({2, 5}, {1, 0}, 4, caster);
    EXPECT_EQ(r.playerID, 8);
    EXPECT_EQ(r.distance, 0);
}

TEST_F(ArenaGrid, RayTestsOneProbeBeyondMaxDistance) {
    BotSnake* caster = Bot(2, {10.25f, 10, 0}, {1, 0, 0});
    grid->AddBodyPart(9, 1, 0, {16.5f, 10.5f});
    ColResult r = grid->RayCastForPlayers({10.25f, 10}, {2, 0}, 4, caster);
    EXPECT_EQ(r.playerID, -1);
    EXPECT_EQ(r.distance, 4);
    EXPECT_FALSE(caster->boynuz1Anim->isPlaying());
    grid->AddBodyPart(7, 1, 0, {15.5f, 10.5f});  // reached only by the 9th probe (14.75)
    r = grid->RayCastForPlayers({10.25f, 10}, {1, 0}, 4, caster);
    EXPECT_EQ(r.playerID, 7);
    EXPECT_EQ(r.distance, 8);
    // RayCast steps one unit at a time.
    r = grid->RayCast({10.25f, 10}, {1, 0}, 4, caster);
    EXPECT_EQ(r.playerID, 7);
    EXPECT_EQ(r.distance, 4);
}

TEST_F(ArenaGrid, RayStopsAtTheBorderAndPassesFood) {
    BotSnake* caster = Bot(2, {149.2f, 10, 0}, {1, 0, 0});
    ColResult r = grid->RayCastForPlayers({149.2f, 10}, {1, 0}, 4, caster);
    EXPECT_EQ(r.playerID, 0);
    EXPECT_EQ(r.distance, 0);
    grid->AddBodyPart(4, 1, 0, {21.5f, 20.5f});
    grid->AddFood(world->instantiate(*eggTemplate, Vec3(21.5f, 20.5f, 0)));
    grid->AddBodyPart(5, 1, 0, {23.5f, 20.5f});
    r = grid->RayCastForPlayers({20, 20}, {1, 0}, 4, caster);
    EXPECT_EQ(r.playerID, 5);
    // A zero direction probes the start cell once.
    r = grid->RayCastForPlayers({40, 40}, {0, 0}, 4, caster);
    EXPECT_EQ(r.playerID, -1);
}

TEST_F(ArenaGrid, HeadCutsTheFirstSmallerPartInReach) {
    BotSnake* V = Bot(3, {60, 50.5f, 0}, {1, 0, 0});
    LayOut(V, {60, 50.5f, 0});
    BotSnake* S = Bot(2, {62.5f, 49.6f, 0}, {0, 1, 0});
    grid->AddBodyPart(3, 1, 0, {62.9f, 50.5f});
    ASSERT_EQ(V->partCount(), 9);
    grid->CheckPlayerCollisions(List());
    EXPECT_FALSE(V->isDead);
    EXPECT_EQ(V->partCount(), 4);  // part 4 (x 62) is the first within reach
    EXPECT_FLOAT_EQ(V->length, 30);
    EXPECT_EQ(grid->deadBodyCount(), 5);
    EXPECT_EQ(S->partCount(), 9);
}

TEST_F(ArenaGrid, BiggerPartsAreNeverCut) {
    BotSnake* V = Bot(3, {60, 50.5f, 0}, {1, 0, 0});
    LayOut(V, {60, 50.5f, 0});
    BotSnake* S = Bot(2, {62.5f, 49.6f, 0}, {0, 1, 0});
    S->head->SetScale(0.9f);  // every part of V is larger
    grid->AddBodyPart(3, 1, 0, {62.9f, 50.5f});
    grid->CheckPlayerCollisions(List());
    EXPECT_EQ(V->partCount(), 9);
}

TEST_F(ArenaGrid, GhostCannotBeCutButCuts) {
    BotSnake* V = Bot(3, {60, 50.5f, 0}, {1, 0, 0});
    LayOut(V, {60, 50.5f, 0});
    BotSnake* S = Bot(2, {62.5f, 49.6f, 0}, {0, 1, 0});
    grid->AddBodyPart(3, 1, 0, {62.9f, 50.5f});
    V->isUsingGhostBooster = true;
    grid->CheckPlayerCollisions(List());
    EXPECT_EQ(V->partCount(), 9);
    V->isUsingGhostBooster = false;
    S->isUsingGhostBooster = true;
    grid->CheckPlayerCollisions(List());
    EXPECT_EQ(V->partCount(), 4);
}

TEST_F(ArenaGrid, OwnBodyIsIgnored) {
    BotSnake* S = Bot(2, {62.5f, 49.6f, 0}, {0, 1, 0});
    LayOut(S, {62, 50.2f, 0});  // its own body just ahead of the head
    S->head->SetPosition({62.5f, 49.6f, 0});
    grid->AddBodyPart(2, 1, 0, {62.9f, 50.5f});
    grid->CheckPlayerCollisions(List());
    EXPECT_EQ(S->partCount(), 9);
    EXPECT_FALSE(S->isDead);
}

TEST_F(ArenaGrid, EqualHeadsCanKillEachOtherInOneFrame) {
    BotSnake* S = Bot(2, {49.6f, 50.5f, 0}, {1, 0, 0});
    BotSnake* V = Bot(3, {50.4f, 50.5f, 0}, {-1, 0, 0});
    grid->AddBodyPart(2, 1, 0, {49.6f, 50.5f});
    grid->AddBodyPart(3, 1, 0, {50.4f, 50.5f});
    grid->CheckPlayerCollisions(List());
    EXPECT_TRUE(V->isDead);
    EXPECT_TRUE(S->isDead);
}

TEST_F(ArenaGrid, PlayerKillIsCreditedToThePlayerSnake) {
    PlayerSnake* S = SpawnPlayer({49.6f, 50.5f, 0}, 80);
    S->_direction = {1, 0, 0};
    BotSnake* V = Bot(3, {50.4f, 50.5f, 0}, {0, 1, 0});
    grid->AddBodyPart(3, 1, 0, {50.4f, 50.5f});
    grid->CheckPlayerCollisions(List());
    EXPECT_TRUE(V->isDead);
    EXPECT_FALSE(S->isDead);
    EXPECT_EQ(fx->createdCount(), 1);  // the kill effect at the victim's head
}

TEST_F(ArenaGrid, EatsPelletsWithinReach) {
    BotSnake* S = Bot(2, {30.5f, 30.5f, 0}, {1, 0, 0}, 60);
    engine::GameObject* near = Pellet({31.0f, 30.5f, 0});
    engine::GameObject* far = Pellet({31.4f, 30.5f, 0});    // 0.7 from the mouth
    engine::GameObject* diag = Pellet({30.0f, 29.9f, 0});   // another cell of the 3 x 3
    EXPECT_EQ(grid->foodCount(), 3);
    grid->PlayersToStaticCollision(List());
    EXPECT_FALSE(near->activeSelf());
    EXPECT_TRUE(far->activeSelf());
    EXPECT_TRUE(diag->activeSelf());  // 0.86 away: out of reach
    EXPECT_EQ(grid->foodCount(), 2);
    EXPECT_FLOAT_EQ(S->length, 64.5f);
    EXPECT_TRUE(S->boynuz1Anim->isPlaying());
}

TEST_F(ArenaGrid, PelletNeedsAHeadOfHalfAUnit) {
    BotSnake* S = Bot(2, {30.5f, 30.5f, 0}, {1, 0, 0}, 60);
    S->head->SetScale(0.45f);
    engine::GameObject* p = Pellet({30.7f, 30.5f, 0});
    grid->PlayersToStaticCollision(List());
    EXPECT_TRUE(p->activeSelf());
    S->head->SetScale(0.5f);
    grid->PlayersToStaticCollision(List());
    EXPECT_FALSE(p->activeSelf());
}

TEST_F(ArenaGrid, DeadBodiesAreWorthFourAndNeedAHeadAsLarge) {
    BotSnake* S = Bot(2, {30.5f, 30.5f, 0}, {1, 0, 0}, 60);
    GameObj dead = DeadPart({31.2f, 30.5f, 0}, 1.2f);
    grid->AddDeadBody(&dead);
    EXPECT_EQ(grid->deadBodyCount(), 1);
    S->head->SetScale(1.19f);
    grid->PlayersToStaticCollision(List());
    EXPECT_EQ(grid->deadBodyCount(), 1);
    S->head->SetScale(1.2f);
    grid->PlayersToStaticCollision(List());
    EXPECT_EQ(grid->deadBodyCount(), 0);
    EXPECT_FLOAT_EQ(S->length, 66);  // 1.5 x 4
    EXPECT_FALSE(dead.gameObject()->activeSelf());  // free for the pool again
}

TEST_F(ArenaGrid, BotEatEffectsAlternatePlayerAlwaysShows) {
    BotSnake* A = Bot(2, {30.5f, 30.5f, 0}, {1, 0, 0}, 60);
    BotSnake* B = Bot(3, {60.5f, 60.5f, 0}, {1, 0, 0}, 60);
    Pellet({30.8f, 30.5f, 0});
    Pellet({60.8f, 60.5f, 0});
    grid->PlayersToStaticCollision(List());
    EXPECT_EQ(fx->createdCount(), 1);  // only the first of the two
    EXPECT_TRUE(grid->particlePlay);
    (void)A;
    (void)B;
    PlayerSnake* P = SpawnPlayer({70.5f, 70.5f, 0}, 60);
    P->_direction = {1, 0, 0};
    grid->particlePlay = false;
    Pellet({70.8f, 70.5f, 0});
    grid->PlayersToStaticCollision(List());
    EXPECT_EQ(fx->createdCount(), 2);  // the player's always shows
    EXPECT_TRUE(grid->particlePlay);   // and still flips the switch
}

TEST_F(ArenaGrid, OneItemFeedsOnlyTheFirstSnakeInTheList) {
    BotSnake* A = Bot(2, {30.5f, 30.5f, 0}, {1, 0, 0}, 60);
    BotSnake* B = Bot(3, {30.6f, 30.5f, 0}, {1, 0, 0}, 60);
    Pellet({30.8f, 30.5f, 0});
    Pellet({30.9f, 30.6f, 0});
    grid->PlayersToStaticCollision(List());
    EXPECT_FLOAT_EQ(A->length, 69);  // both pellets
    EXPECT_FLOAT_EQ(B->length, 60);
}

TEST_F(ArenaGrid, SnakeCutToDeathStillEatsInTheSameFrame) {
    BotSnake* S = Bot(2, {49.6f, 50.5f, 0}, {1, 0, 0});
    BotSnake* V = Bot(3, {50.4f, 50.5f, 0}, {0, 1, 0});
    grid->AddBodyPart(3, 1, 0, {50.4f, 50.5f});
    Pellet({50.4f, 51.1f, 0});  // another cell: the ray must still see V
    grid->CheckPlayerCollisions(List());
    ASSERT_TRUE(V->isDead);
    float before = V->length;
    grid->PlayersToStaticCollision(List());
    EXPECT_FLOAT_EQ(V->length, before + 4.5f);
    (void)S;
}

TEST_F(ArenaGrid, SpawnFoodPlacesThreeHundredPellets) {
    grid->egg1 = eggTemplate;
    grid->egg4 = eggTemplate;
    engine::Log::clear();
    grid->SpawnFood();
    EXPECT_EQ(CollisionSystem::instance, grid);
    EXPECT_EQ(grid->foodCount(), 300);
    EXPECT_EQ(grid->cellCount(), 150 * 150);
    EXPECT_TRUE(engine::Log::contains("22500"));
    EXPECT_EQ(grid->_maxFoodCount, 300);
    EXPECT_FLOAT_EQ(grid->_maxSize, 100);
    int total = 0;
    for (int i = 0; i < 150; ++i)
        for (int j = 0; j < 150; ++j)
            for (const ColInfo& c : grid->cellEntries(i, j)) {
                ++total;
                EXPECT_TRUE(c.isStatic);
                EXPECT_FALSE(c.isDeadbody);
                Vec3 p = c.go->transform.position();
                EXPECT_GE(p.x, 1);
                EXPECT_LE(p.x, 99);
                EXPECT_GE(p.y, 1);
                EXPECT_LE(p.y, 99);
                EXPECT_EQ(int(p.x), i);
                EXPECT_EQ(int(p.y), j);
                EXPECT_EQ(c.go->tag, "Food");
            }
    EXPECT_EQ(total, 300);
    // Rebuilding drops every earlier entry.
    grid->AddBodyPart(2, 1, 0, {5, 5});
    grid->SpawnFood();
    EXPECT_EQ(grid->totalEntries(), 300);
}

TEST_F(ArenaGrid, SameSeedSameFood) {
    grid->egg1 = eggTemplate;
    grid->egg4 = eggTemplate;
    engine::Random::game().setSeed(99);
    grid->SpawnFood();
    std::vector<int> a;
    for (int c = 0; c < 100 * 100; ++c) a.push_back(grid->entryCount(c % 100, c / 100));
    engine::Random::game().setSeed(99);
    grid->SpawnFood();
    std::vector<int> b;
    for (int c = 0; c < 100 * 100; ++c) b.push_back(grid->entryCount(c % 100, c / 100));
    EXPECT_EQ(a, b);
}
