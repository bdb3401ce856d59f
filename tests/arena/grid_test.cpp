// The collision grid, the ray casts, the body-contact and the eating passes;
// The food placement.
#include <algorithm>
#include <map>
#include <random>
#include <string>

#include "arena_fixture.h"
#include "engine/core/log.h"
#include "engine/media/audio.h"
#include "match/game_manager.h"
#include "match/tournament_manager.h"
#include "progression/xp_manager.h"
#include "ui/audio_manager.h"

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
    // A match driver that only answers the mode (its frame step stays off).
    void Mode(GameMode mode) {
        if (!gm) {
            gm = world->createObject("GameManager")->AddComponent<GameManager>();
            gm->enabled = false;
        }
        gm->_GameMode = mode;
    }
    GameManager* gm = nullptr;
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
    EXPECT_TRUE(caster->boynuz1Anim->isPlaying());  // the border stops the ray like a snake
    grid->AddBodyPart(4, 1, 0, {21.5f, 20.5f});
    grid->AddFood(world->instantiate(*eggTemplate, Vec3(21.5f, 20.5f, 0)));
    grid->AddBodyPart(5, 1, 0, {23.5f, 20.5f});
    r = grid->RayCastForPlayers({20, 20}, {1, 0}, 4, caster);
    EXPECT_EQ(r.playerID, 5);
    // A zero direction probes the start cell once (instead of for ever).
    r = grid->RayCastForPlayers({40, 40}, {0, 0}, 4, caster);
    EXPECT_EQ(r.playerID, -1);
    EXPECT_EQ(r.distance, 4);
    grid->AddBodyPart(6, 1, 0, {40.2f, 40.2f});
    r = grid->RayCastForPlayers({40, 40}, {0.000007f, 0}, 4, caster);  // too short: zero
    EXPECT_EQ(r.playerID, 6);
    EXPECT_EQ(r.distance, 0);
}

TEST_F(ArenaGrid, RayStopsAtEntriesOfASnakeThatLeftTheList) {
    BotSnake* V = Bot(3, {60, 50.5f, 0}, {1, 0, 0});
    LayOut(V, {60, 50.5f, 0});
    BotSnake* S = Bot(2, {62.5f, 49.6f, 0}, {0, 1, 0});
    grid->AddBodyPart(3, 1, 0, {62.9f, 50.5f});
    grid->AddBodyPart(42, 1, 0, {62.2f, 50.1f});  // left by a snake that is gone
    ColResult r = grid->RayCastForPlayers({62.5f, 49.6f}, {0, 1}, 4, S);
    EXPECT_EQ(r.playerID, 42);
    EXPECT_EQ(r.distance, 0);
    S->boynuz1Anim->Stop();
    grid->CheckPlayerCollisions(List());
    EXPECT_EQ(V->partCount(), 9);  // V lies right there, but the ray reported 42
    EXPECT_TRUE(S->boynuz1Anim->isPlaying());
}

// The contact pass finds snakes only in its own list: one that was in an earlier pass's list
// and is left out of this one is not cut.
TEST_F(ArenaGrid, SnakeLeftOutOfThePassIsNotCut) {
    BotSnake* V = Bot(3, {60, 50.5f, 0}, {1, 0, 0});
    LayOut(V, {60, 50.5f, 0});
    BotSnake* S = Bot(2, {62.5f, 49.6f, 0}, {0, 1, 0});
    grid->AddBodyPart(3, 1, 0, {62.2f, 50.1f});  // V's entry right in front of S
    const int parts = V->partCount();
    V->isUsingGhostBooster = true;
    grid->CheckPlayerCollisions({S, V});
    EXPECT_EQ(V->partCount(), parts);
    V->isUsingGhostBooster = false;
    for (int pass = 0; pass < 3; ++pass) grid->CheckPlayerCollisions({S});
    EXPECT_EQ(V->partCount(), parts);
    grid->CheckPlayerCollisions({S, V});
    EXPECT_LT(V->partCount(), parts);
}

// The contact pass works out every snake's probes before the first cut; its rays must be the
// ones cast one by one: halves, the probe beyond maxDistance, borders, starts outside the
// grid, zero and too-short directions, own entries and eatables on top, a missing snake.
TEST_F(ArenaGrid, ContactPassRaysAreTheRaysCastOneByOne) {
    Mode(GameMode::BattleRoyale);  // writes reach cell 149
    std::mt19937 gen(11);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(gen); };
    const struct {
        Vec2 at, dir;
    } fixed[] = {
        {{2, 5}, {1, 0}},           {{10.25f, 10}, {1, 0}},         {{149.2f, 10}, {1, 0}},
        {{40, 40}, {0, 0}},         {{40, 40}, {0.000007f, 0}},     {{-3, 50}, {1, 0}},
        {{50, 151}, {0, -1}},       {{0.2f, 0.2f}, {-1, -1}},       {{5e6f, 3}, {-1, 0}},
        {{99.7f, 99.7f}, {0.6f, 0.8f}}, {{147, 147}, {1, 1}},       {{20.5f, 30.5f}, {0, 2}},
        {{75, 20}, {-3, 4}},
    };
    std::vector<Player*> list;
    int id = 2;
    for (const auto& f : fixed) {
        list.push_back(Bot(id++, {f.at.x, f.at.y, 0}, {f.dir.x, f.dir.y, 0}, 20));
        list.back()->head->SetPosition({f.at.x, f.at.y, 0});
    }
    list.push_back(nullptr);
    while (list.size() < 43) {
        Vec2 at{uniform(-2, 152), uniform(-2, 152)};
        if (gen() % 4 == 0) at = {float(int(at.x)) + 0.5f, float(int(at.y))};  // on halves
        const float angle = uniform(0, 6.2831853f);
        list.push_back(Bot(id++, {at.x, at.y, 0}, {std::cos(angle), std::sin(angle), 0}, 20));
        list.back()->head->SetPosition({at.x, at.y, 0});
    }
    // Entries of the casters and of snakes that are gone, some under a pellet.
    for (int k = 0; k < 4000; ++k) {
        const Vec2 at{uniform(0, 150), uniform(0, 150)};
        if (gen() % 8 == 0)
            Pellet({at.x, at.y, 0});
        else
            grid->AddBodyPart(2 + int(gen() % uint32_t(id)), 1, 0, at);
    }
    const std::vector<ColResult> planned = grid->contactRays(list);
    ASSERT_EQ(planned.size(), list.size());
    int hits = 0, borders = 0;
    for (size_t k = 0; k < list.size(); ++k) {
        if (!list[k]) {
            EXPECT_EQ(planned[k].playerID, -1);
            continue;
        }
        const Player* S = list[k];
        const ColResult one = grid->RayCastForPlayers(S->head->Position().xy(), S->direction().xy(), 4, list[k]);
        EXPECT_EQ(planned[k].playerID, one.playerID) << "snake " << k;
        EXPECT_EQ(planned[k].distance, one.distance) << "snake " << k;
        EXPECT_EQ(planned[k].size, 0);
        EXPECT_EQ(planned[k].index, 0);
        hits += one.playerID > 0;
        borders += one.playerID == 0;
    }
    EXPECT_GT(hits, 10);
    EXPECT_GT(borders, 4);
}

// Rays whose eighth probe lies a hair beyond 4 units (in floats): it is their last, and the
// ninth, where another snake lies, is not read.
TEST_F(ArenaGrid, ContactRaysEndAtTheFirstProbeBeyondFourUnits) {
    const struct {
        Vec2 at, dir;
    } cases[] = {
        {{27.0724888f, 90.8147812f}, {-0.949495435f, -0.313780934f}},
        {{49.0904732f, 32.1328583f}, {0.535556793f, -0.844499171f}},
        {{65.6833191f, 65.3172302f}, {0.611067772f, 0.791578293f}},
    };
    int id = 2;
    for (const auto& c : cases) {
        grid->BuildGrid();
        BotSnake* S = Bot(id++, {c.at.x, c.at.y, 0}, {c.dir.x, c.dir.y, 0}, 20);
        S->head->SetPosition({c.at.x, c.at.y, 0});
        const Vec2 ninth = c.at + engine::normalized(c.dir) * 4.5f;
        grid->AddBodyPart(99, 1, 0, {std::round(ninth.x) + 0.5f, std::round(ninth.y) + 0.5f});
        ASSERT_EQ(grid->RayCastForPlayers(c.at, c.dir, 5, nullptr).distance, 8);  // it lies there
        const ColResult one = grid->RayCastForPlayers(c.at, c.dir, 4, nullptr);
        EXPECT_EQ(one.playerID, -1);
        const std::vector<ColResult> planned = grid->contactRays({S});
        EXPECT_EQ(planned[0].playerID, -1);
        EXPECT_EQ(planned[0].distance, 4);
    }
}

// A cut lays the lost parts on their cells, which then read as empty: a snake later in the
// same pass looks through them.
TEST_F(ArenaGrid, LaterRaysOfThePassSeeTheCutsBeforeThem) {
    BotSnake* S1 = Bot(2, {62.5f, 49.6f, 0}, {0, 1, 0});
    BotSnake* S2 = Bot(5, {61.2f, 50.2f, 0}, {1, 0, 0});
    BotSnake* V = Bot(3, {60, 50.5f, 0}, {1, 0, 0});
    LayOut(V, {60, 50.5f, 0});
    BotSnake* W = Bot(4, {61.5f, 50.2f, 0}, {0, -1, 0});
    grid->AddBodyPart(3, 1, 0, {62.9f, 50.5f});  // V in cell (62, 50), the first probe of S1 and S2
    grid->AddBodyPart(4, 1, 0, {65.5f, 50.5f});  // W three cells further along the ray of S2
    grid->CheckPlayerCollisions({S1, S2, V, W});
    EXPECT_EQ(V->partCount(), 4);  // cut once, by S1, at part 4 (x 62, in cell 62)
    EXPECT_FALSE(V->isDead);
    EXPECT_TRUE(W->isDead);  // S2's ray passed the parts S1 cut off and met W
    EXPECT_TRUE(S2->boynuz1Anim->isPlaying());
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

// The head is bitten where it is now, not where the snake was built: it keeps its pose apart
// from the parts behind it.
TEST_F(ArenaGrid, HeadIsBittenWhereItHasMoved) {
    BotSnake* V = Bot(3, {20, 20.5f, 0}, {0, 1, 0});
    V->head->SetPosition({50.4f, 50.5f, 0});
    BotSnake* S = Bot(2, {49.6f, 50.5f, 0}, {1, 0, 0});
    grid->AddBodyPart(3, 1, 0, {50.4f, 50.5f});
    grid->CheckPlayerCollisions({S, V});
    EXPECT_TRUE(V->isDead);
    EXPECT_FALSE(S->isDead);

    // Nor is a snake bitten where it was built, once all of it has moved away.
    BotSnake* W = Bot(4, {20, 30.5f, 0}, {0, 1, 0});
    LayOut(W, {70, 40.5f, 0});
    BotSnake* T = Bot(5, {19.2f, 30.5f, 0}, {1, 0, 0});
    grid->AddBodyPart(4, 1, 0, {20, 30.5f});
    grid->CheckPlayerCollisions({T, W});
    EXPECT_FALSE(W->isDead);
    EXPECT_EQ(W->partCount(), 9);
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

TEST_F(ArenaGrid, EatenPelletUncoversTheSnakeBelowIt) {
    Bot(2, {30.5f, 30.5f, 0}, {1, 0, 0}, 60);
    grid->AddBodyPart(7, 1, 0, {30.9f, 30.1f});
    Pellet({30.8f, 30.5f, 0});
    EXPECT_EQ(grid->castCheck(30, 30, 2), -1);
    grid->PlayersToStaticCollision(List());
    EXPECT_EQ(grid->foodCount(), 0);
    EXPECT_EQ(grid->castCheck(30, 30, 2), 7);
}

// A head that stays in a cell adds one entry per frame; an eatable between them keeps its
// place in the order, and the snake's entries still leave all at once.
TEST_F(ArenaGrid, LingeringHeadKeepsOneEntryPerFrame) {
    for (int f = 0; f < 3; ++f) grid->AddBodyPart(7, 1, 0, {40.2f, 40.2f});
    engine::GameObject* pellet = Pellet({40.5f, 40.5f, 0});
    EXPECT_EQ(grid->castCheck(40, 40, 2), -1);  // the pellet is the latest entry
    for (int f = 0; f < 2; ++f) grid->AddBodyPart(7, 1, 0, {40.6f, 40.7f});
    grid->AddBodyPart(7, 1.2f, 0, {40.9f, 40.9f});
    grid->AddBodyPart(8, 1, 0, {40.9f, 40.9f});
    grid->AddBodyPart(7, 1.2f, 0, {40.9f, 40.9f});
    EXPECT_EQ(grid->entryCount(40, 40), 9);
    EXPECT_EQ(grid->totalEntries(), 9);
    const auto e = grid->cellEntries(40, 40);
    ASSERT_EQ(e.size(), 9u);
    const int ids[] = {7, 7, 7, -1, 7, 7, 7, 8, 7};
    const float sizes[] = {1, 1, 1, 0.5f, 1, 1, 1.2f, 1, 1.2f};
    for (size_t k = 0; k < 9; ++k) {
        EXPECT_EQ(e[k].playerID, ids[k]) << k;
        EXPECT_EQ(e[k].size, sizes[k]) << k;
    }
    EXPECT_EQ(e[3].go, pellet);
    EXPECT_EQ(grid->castCheck(40, 40, 2), 7);
    EXPECT_EQ(grid->castCheck(40, 40, 7), -1);
    grid->RemoveBodyPart(7, {40.1f, 40.1f});
    EXPECT_EQ(grid->entryCount(40, 40), 2);
    EXPECT_EQ(grid->totalEntries(), 2);
    EXPECT_EQ(grid->castCheck(40, 40, 2), 8);
    grid->RemoveBodyPart(8, {40.1f, 40.1f});
    EXPECT_EQ(grid->castCheck(40, 40, 2), -1);
    // The cell can be filled again after it emptied.
    grid->AddBodyPart(9, 1, 0, {40.5f, 40.5f});
    EXPECT_EQ(grid->castCheck(40, 40, 2), 9);
    EXPECT_EQ(grid->entryCount(40, 40), 2);
}

// A head that never leaves its cell: every frame's entry is counted, however long it stays.
TEST_F(ArenaGrid, HeadLingeringForTensOfThousandsOfFramesKeepsEveryEntry) {
    const Vec2 at{10.5f, 10.5f};
    int n = 0;
    for (int want : {65535, 65536, 65537, 140000}) {
        for (; n < want; ++n) grid->AddBodyPart(7, 1, 0, at);
        EXPECT_EQ(grid->entryCount(10, 10), want);
        EXPECT_EQ(grid->totalEntries(), want);
    }
    EXPECT_EQ(grid->cellEntries(10, 10).size(), 140000u);
    grid->AddBodyPart(8, 1, 0, at);
    for (int f = 0; f < 65536; ++f) grid->AddBodyPart(7, 1, 0, at);
    EXPECT_EQ(grid->entryCount(10, 10), 140000 + 1 + 65536);
    grid->RemoveBodyPart(7, at);
    EXPECT_EQ(grid->entryCount(10, 10), 1);
    EXPECT_EQ(grid->totalEntries(), 1);
    EXPECT_EQ(grid->castCheck(10, 10, 2), 8);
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
    Bot(2, {30.5f, 30.5f, 0}, {1, 0, 0}, 60);
    Bot(3, {60.5f, 60.5f, 0}, {1, 0, 0}, 60);
    Pellet({30.8f, 30.5f, 0});
    Pellet({60.8f, 60.5f, 0});
    grid->PlayersToStaticCollision(List());
    EXPECT_EQ(fx->createdCount(), 1);  // only the first of the two
    EXPECT_TRUE(grid->particlePlay);
    PlayerSnake* P = SpawnPlayer({70.5f, 70.5f, 0}, 60);
    P->_direction = {1, 0, 0};
    grid->particlePlay = false;
    Pellet({70.8f, 70.5f, 0});
    grid->PlayersToStaticCollision(List());
    EXPECT_EQ(fx->createdCount(), 2);  // the player's always shows
    EXPECT_TRUE(grid->particlePlay);   // and still flips the switch
}

TEST_F(ArenaGrid, PlayerEatingCountsMassPlaysAnEatSoundAndShowsTheEffectThere) {
    XpManager* xp = world->createObject("XpManager")->AddComponent<XpManager>();
    world->createObject("AudioManager")->AddComponent<AudioManager>();
    engine::Audio::clearHistory();
    PlayerSnake* P = SpawnPlayer({30.5f, 30.5f, 0}, 60);
    P->_direction = {1, 0, 0};
    std::vector<Vec3> spots;
    for (int k = 0; k < 40; ++k) {
        spots.push_back({30.5f + 0.01f * float(k), 30.3f + 0.01f * float(k), 0});
        Pellet(spots.back());
    }
    BotSnake* B = Bot(2, {60.5f, 60.5f, 0}, {1, 0, 0}, 60);
    for (int k = 0; k < 6; ++k) Pellet({60.6f + 0.02f * float(k), 60.5f, 0});
    grid->PlayersToStaticCollision(List());
    ASSERT_EQ(grid->foodCount(), 0);
    EXPECT_GT(B->length, 60);

    EXPECT_EQ(xp->EatableCount(), 40);  // the bot's six do not count
    std::map<std::string, int> plays;
    for (const auto& e : engine::Audio::history())
        if (e.play) ++plays[e.clip];
    EXPECT_EQ(plays.size(), 4u);
    int eatSounds = 0;
    for (const char* n : {"eat_1", "eat_2", "eat_3", "eat_4"}) {
        EXPECT_GT(plays[n], 0) << n;
        eatSounds += plays[n];
    }
    EXPECT_EQ(eatSounds, 40);

    // Every item the player's snake eats shows the effect where it lay; the bot's six show three.
    EXPECT_EQ(fx->createdCount(), 43);
    for (Vec3 q : spots) {
        bool shown = false;
        for (engine::ParticleSystem* ps : engine::ParticleSystem::all())
            shown |= ps->gameObject()->activeInHierarchy() && ps->transform().position() == q;
        EXPECT_TRUE(shown) << q.x << ", " << q.y;
    }
}

TEST_F(ArenaGrid, EatingWalksTheCellsColumnByColumn) {
    Bot(2, {29.8f, 30.0f, 0}, {1, 0, 0}, 60);  // mouth at (30, 30)
    const Vec3 westNorth{29.8f, 30.2f, 0};       // cell (29, 30)
    const Vec3 eastSouth{30.2f, 29.8f, 0};       // cell (30, 29)
    Pellet(eastSouth);
    Pellet(westNorth);
    grid->PlayersToStaticCollision(List());
    ASSERT_EQ(grid->foodCount(), 0);
    // Only the first item a bot eats shows the effect: column 29 comes before column 30.
    ASSERT_EQ(fx->createdCount(), 1);
    int at = 0;
    for (engine::ParticleSystem* ps : engine::ParticleSystem::all())
        if (ps->gameObject()->activeInHierarchy()) at += ps->transform().position() == westNorth ? 1 : 100;
    EXPECT_EQ(at, 1);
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
    Bot(2, {49.6f, 50.5f, 0}, {1, 0, 0});
    BotSnake* V = Bot(3, {50.4f, 50.5f, 0}, {0, 1, 0});
    grid->AddBodyPart(3, 1, 0, {50.4f, 50.5f});
    Pellet({50.4f, 51.1f, 0});  // another cell: the ray must still see V
    grid->CheckPlayerCollisions(List());
    ASSERT_TRUE(V->isDead);
    float before = V->length;
    grid->PlayersToStaticCollision(List());
    EXPECT_FLOAT_EQ(V->length, before + 4.5f);
}

// The player's kill that ends a tournament round takes the player's snake out of the list in
// the middle of the contact pass. Every other snake still casts its own ray and eats at its
// own mouth, the one listed right after the player included.
TEST_F(ArenaGrid, KillThatEndsATournamentRoundLeavesTheOthersTheirTurns) {
    Mode(GameMode::FastGame);
    world->createObject("XpManager")->AddComponent<XpManager>();
    auto* tournament = world->createObject("Tournament")->AddComponent<TournamentManager>();
    gm->_TournamentManager = tournament;
    tournament->maxKills = 1;
    Params::isTournament = true;
    PlayerSnake* S = SpawnPlayer({49.6f, 50.5f, 0}, 80);
    S->_direction = {1, 0, 0};
    BotSnake* V = Bot(3, {50.4f, 50.5f, 0}, {0, 1, 0});
    grid->AddBodyPart(3, 1, 0, {50.4f, 50.5f});
    // A bites W head-on (and then eats W's parts too); B meets nothing. Each has a pellet at
    // its mouth.
    BotSnake* A = Bot(4, {20.5f, 20.5f, 0}, {1, 0, 0}, 60);
    BotSnake* W = Bot(5, {21.25f, 20.5f, 0}, {0, -1, 0}, 60);
    grid->AddBodyPart(5, 1, 0, {21.25f, 20.5f});
    BotSnake* B = Bot(6, {30.5f, 70.5f, 0}, {1, 0, 0}, 60);
    engine::GameObject* ofA = Pellet({20.75f, 20.75f, 0});
    engine::GameObject* ofB = Pellet({30.75f, 70.5f, 0});
    gm->myPlayer = S;
    gm->allPlayers = {S, A, V, B, W};
    grid->CheckPlayerCollisions(gm->allPlayers);
    grid->PlayersToStaticCollision(gm->allPlayers);
    Params::isTournament = false;
    ASSERT_EQ(gm->gameState, GameState::TournamentRoundOver);
    ASSERT_EQ(gm->allPlayers, (std::vector<Player*>{A, V, B, W}));
    EXPECT_TRUE(V->isDead);
    EXPECT_TRUE(W->isDead);
    EXPECT_FALSE(ofA->activeSelf());
    EXPECT_FALSE(ofB->activeSelf());
    EXPECT_FLOAT_EQ(B->length, 64.5f);
    EXPECT_FLOAT_EQ(S->length, 80);  // out of the list: it eats nothing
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

TEST_F(ArenaGrid, SpawnFoodTakesAQuarterFromEgg1AndTheRestFromEgg4) {
    engine::GameObject* eggs[4];
    for (int k = 0; k < 4; ++k) {
        eggs[k] = world->createTemplate("egg" + std::to_string(k + 1));
        eggs[k]->tag = "Food";
        eggs[k]->AddComponent<engine::SpriteRenderer>()->sortingOrder = k + 1;
    }
    grid->egg1 = eggs[0];
    grid->egg2 = eggs[1];
    grid->egg3 = eggs[2];
    grid->egg4 = eggs[3];
    // Per pellet: x, then y, then the template, all from the game generator.
    engine::Random::game().setSeed(2024);
    struct Draw {
        float x, y;
        int r;
    };
    std::vector<Draw> draws;
    for (int n = 0; n < 300; ++n) {
        float x = engine::Random::game().range(1.0f, 99.0f);
        float y = engine::Random::game().range(1.0f, 99.0f);
        draws.push_back({x, y, engine::Random::game().range(0, 4)});
    }
    engine::Random::game().setSeed(2024);
    grid->SpawnFood();
    int fromEgg1 = 0;
    for (const Draw& d : draws) {
        int found = 0;
        for (const ColInfo& c : grid->cellEntries(int(d.x), int(d.y)))
            if (c.go->transform.position() == Vec3(d.x, d.y, 0))
                found = c.go->GetComponent<engine::SpriteRenderer>()->sortingOrder;
        EXPECT_EQ(found, d.r == 0 ? 1 : 4) << d.x << ", " << d.y;
        fromEgg1 += d.r == 0;
    }
    EXPECT_GT(fromEgg1, 40);   // about 75 of 300
    EXPECT_LT(fromEgg1, 110);
}

TEST_F(ArenaGrid, BattleRoyaleWidensWritesAndEating) {
    struct Case {
        GameMode mode;
        Vec2 at;
        int i, j;
    };
    const Case cases[] = {
        {GameMode::FastGame, {120, 5.5f}, 99, 5},
        {GameMode::FastGame, {-3, 149.5f}, 0, 99},
        {GameMode::Boss, {45.2f, 41.7f}, 45, 41},
        {GameMode::BattleRoyale, {120, 5.5f}, 120, 5},
        {GameMode::BattleRoyale, {160.2f, 149.9f}, 149, 149},
        {GameMode::BattleRoyale, {-0.5f, 130.7f}, 0, 130},
    };
    for (const Case& c : cases) {
        Mode(c.mode);
        grid->BuildGrid();
        grid->AddBodyPart(5, 1, 0, c.at);
        EXPECT_EQ(grid->entryCount(c.i, c.j), 1) << c.at.x << ", " << c.at.y;
        EXPECT_EQ(grid->totalEntries(), 1);
        EXPECT_FLOAT_EQ(grid->_maxSize, c.mode == GameMode::BattleRoyale ? 149 : 99);
    }
    // Beyond cell 99 only a battle-royale eating pass looks.
    Bot(2, {140.5f, 140.5f, 0}, {1, 0, 0}, 60);
    for (GameMode mode : {GameMode::FastGame, GameMode::BattleRoyale}) {
        Mode(mode);
        grid->BuildGrid();
        Pellet({140.8f, 140.5f, 0});
        grid->PlayersToStaticCollision(List());
        EXPECT_EQ(grid->foodCount(), mode == GameMode::BattleRoyale ? 0 : 1);
    }
}

// Mouths beyond the written cells: the 3 by 3 cells are clamped to [0, M], and a large head
// reaches into them from outside.
TEST_F(ArenaGrid, MouthsOutsideTheArenaEatFromTheEdgeCells) {
    const struct {
        GameMode mode;
        Vec3 head, dir;
        float scale;
        Vec3 pellet;
        bool eaten;
    } cases[] = {
        {GameMode::FastGame, {99.95f, 50.5f, 0}, {1, 0, 0}, 1, {99.9f, 50.5f, 0}, true},
        {GameMode::FastGame, {0.1f, 50.5f, 0}, {-1, 0, 0}, 1, {0.2f, 50.5f, 0}, true},
        {GameMode::FastGame, {-0.9f, 50.5f, 0}, {-1, 0, 0}, 3, {0.05f, 50.5f, 0}, true},
        {GameMode::FastGame, {100.9f, 50.5f, 0}, {1, 0, 0}, 3, {99.95f, 50.5f, 0}, true},
        {GameMode::FastGame, {101.2f, 50.5f, 0}, {1, 0, 0}, 3, {99.95f, 50.5f, 0}, false},
        {GameMode::FastGame, {50.5f, 101.3f, 0}, {0, -1, 0}, 3, {50.5f, 99.9f, 0}, true},
        // Cells beyond 99 are never read outside the battle royale, even with food in them.
        {GameMode::FastGame, {99.5f, 50.5f, 0}, {-1, 0, 0}, 3, {100.2f, 50.5f, 0}, false},
        {GameMode::FastGame, {50.5f, 99.5f, 0}, {0, -1, 0}, 3, {50.5f, 100.2f, 0}, false},
        {GameMode::BattleRoyale, {99.5f, 50.5f, 0}, {-1, 0, 0}, 3, {100.2f, 50.5f, 0}, true},
        {GameMode::BattleRoyale, {149.9f, 149.9f, 0}, {1, 0, 0}, 1, {149.8f, 149.5f, 0}, true},
        {GameMode::BattleRoyale, {150.8f, 20.5f, 0}, {1, 0, 0}, 3, {149.95f, 20.5f, 0}, true},
    };
    BotSnake* S = Bot(2, {50, 50, 0}, {1, 0, 0}, 60);
    for (const auto& c : cases) {
        Mode(c.mode);
        grid->BuildGrid();
        S->head->SetPosition(c.head);
        S->head->SetScale(c.scale);
        S->_direction = c.dir;
        engine::GameObject* p = Pellet(c.pellet);
        grid->PlayersToStaticCollision(List());
        EXPECT_EQ(!p->activeSelf(), c.eaten) << c.head.x << ", " << c.head.y;
    }
}

// Cells fill and empty again and again, their neighbourhoods overlapping, snake entries among
// them: a snake whose mouth lies on an eatable eats it every time.
TEST_F(ArenaGrid, EatablesAreFoundAfterTheirCellsEmptyAndFillAgain) {
    std::mt19937 gen(5);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(gen); };
    BotSnake* S = Bot(2, {50, 50, 0}, {1, 0, 0}, 60);
    std::vector<GameObj> dead;
    dead.reserve(300);
    std::vector<engine::GameObject*> lying;
    for (int round = 0; round < 300; ++round) {
        for (int n = int(gen() % 3); n >= 0; --n) {
            const Vec3 at{uniform(10, 14), uniform(10, 14), 0};
            if (gen() % 3) {
                lying.push_back(Pellet(at));
            } else {
                dead.push_back(DeadPart(at, 0.6f));
                grid->AddDeadBody(&dead.back());
                lying.push_back(dead.back().gameObject());
            }
        }
        // Snake entries come and go in the same cells.
        const Vec2 passing{uniform(9, 15), uniform(9, 15)};
        grid->AddBodyPart(7, 1, 0, passing);
        if (gen() % 2) grid->RemoveBodyPart(7, passing);
        std::erase_if(lying, [](engine::GameObject* o) { return !o->activeSelf(); });
        ASSERT_FALSE(lying.empty());
        engine::GameObject* target = lying[gen() % lying.size()];
        const float angle = uniform(0, 6.2831853f);
        S->_direction = {std::cos(angle), std::sin(angle), 0};
        S->head->SetPosition(target->transform.position() - S->_direction / 5.0f);
        S->head->SetScale(1);
        S->length = 0;  // no growth: the snake takes no part from the pool
        grid->PlayersToStaticCollision(List());
        ASSERT_FALSE(target->activeSelf()) << "round " << round;
    }
}

TEST_F(ArenaGrid, BattleRoyaleFoodReplacesTheEarlierPellets) {
    grid->egg1 = eggTemplate;
    grid->egg4 = eggTemplate;
    grid->SpawnFood();
    ASSERT_EQ(grid->foodCount(), 300);
    std::vector<engine::GameObject*> old;
    for (int i = 0; i < 100; ++i)
        for (int j = 0; j < 100; ++j)
            for (const ColInfo& c : grid->cellEntries(i, j)) old.push_back(c.go);
    old[0]->SetActive(false);  // eaten earlier: only hidden
    grid->AddBodyPart(2, 1, 0, {5, 5});

    Mode(GameMode::BattleRoyale);
    engine::Log::clear();
    grid->SpawnFood();
    EXPECT_EQ(grid->foodCount(), 500);
    EXPECT_EQ(grid->totalEntries(), 500);  // the rebuilt grid holds only the new pellets
    EXPECT_EQ(grid->_maxFoodCount, 500);
    EXPECT_FLOAT_EQ(grid->_maxSize, 150);
    EXPECT_TRUE(engine::Log::contains("22500"));
    EXPECT_FALSE(old[0]->isDestroyed());
    for (size_t k = 1; k < old.size(); ++k) EXPECT_TRUE(old[k]->isDestroyed());
    float highest = 0;
    for (int i = 0; i < 150; ++i)
        for (int j = 0; j < 150; ++j)
            for (const ColInfo& c : grid->cellEntries(i, j)) {
                Vec3 p = c.go->transform.position();
                EXPECT_TRUE(p.x >= 1 && p.x <= 149 && p.y >= 1 && p.y <= 149) << p.x << ", " << p.y;
                EXPECT_FALSE(c.go->isDestroyed());
                highest = std::max({highest, p.x, p.y});
            }
    EXPECT_GT(highest, 140);
    world->step();
    EXPECT_EQ(world->findGameObjectsWithTag("Food").size(), 500u);
}

// The cells against plain lists kept the simple way: every entry appended to its cell's
// list, removals in place, the latest entry read by castCheck.
TEST_F(ArenaGrid, CellsBehaveAsPlainListsUnderMixedWrites) {
    std::mt19937 gen(7);
    const float xs[] = {-0.7f, 0.3f, 1.9f, 2.2f, 99.1f, 100.5f};
    auto cellOf = [](float v) { return std::clamp(int(v), 0, 99); };
    std::map<std::pair<int, int>, std::vector<ColInfo>> model;
    std::vector<GameObj> dead;
    dead.reserve(400);
    // A head lingers: the same write again, several frames in a row.
    struct {
        int id;
        float size;
        Vec2 at;
    } last{1, 1.0f, {0.3f, 0.3f}};
    for (int op = 0; op < 400; ++op) {
        Vec2 at{xs[gen() % 6], xs[gen() % 6]};
        int id = 1 + int(gen() % 3);
        float size = gen() % 4 ? 1.0f : 1.25f;
        unsigned kind = gen() % 24;
        if (kind >= 20) {
            id = last.id;
            size = last.size;
            at = last.at;
            kind = 0;
        }
        auto& cell = model[{cellOf(at.x), cellOf(at.y)}];
        if (kind < 10) {
            grid->AddBodyPart(id, size, 0, at);
            cell.emplace_back(id, size, 0);
            last = {id, size, at};
        } else if (kind < 14) {
            grid->RemoveBodyPart(id, at);
            std::erase_if(cell, [id](const ColInfo& c) { return c.playerID == id; });
        } else if (kind < 17) {
            engine::GameObject* p = Pellet({at.x, at.y, 0});
            auto& own = model[{std::clamp(int(at.x), 0, 149), std::clamp(int(at.y), 0, 149)}];
            own.emplace_back(0.5f, p, false);
        } else if (kind < 19) {
            dead.push_back(DeadPart({at.x, at.y, 0}, 0.8f));
            grid->AddDeadBody(&dead.back());
            cell.emplace_back(0.8f, dead.back().gameObject(), true);
        } else {
            grid->ClearPlayer(id);
            for (auto& [key, list] : model)
                std::erase_if(list, [id](const ColInfo& c) { return c.playerID == id; });
        }
        size_t total = 0;
        for (auto& [key, list] : model) total += list.size();
        ASSERT_EQ(grid->totalEntries(), int(total)) << "op " << op;
        for (auto& [key, list] : model) {
            auto got = grid->cellEntries(key.first, key.second);
            ASSERT_EQ(got.size(), list.size()) << "op " << op;
            ASSERT_EQ(grid->entryCount(key.first, key.second), int(list.size())) << "op " << op;
            for (size_t k = 0; k < list.size(); ++k) {
                EXPECT_EQ(got[k].playerID, list[k].playerID);
                EXPECT_EQ(got[k].size, list[k].size);
                EXPECT_EQ(got[k].isStatic, list[k].isStatic);
                EXPECT_EQ(got[k].isDeadbody, list[k].isDeadbody);
                EXPECT_EQ(got[k].go, list[k].go);
            }
            for (int caster : {1, 2, 3, 9}) {
                int want = list.empty() || list.back().playerID == caster ? -1 : list.back().playerID;
                ASSERT_EQ(grid->castCheck(key.first, key.second, caster), want) << "op " << op;
            }
        }
    }
}
