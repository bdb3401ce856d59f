/*
 * Puts an automatic player into a small match world and checks what it does with the on-screen
 * controls. The fixture builds the game manager, an empty food grid and both joysticks, and a case
 * then places its snakes and food by hand. Some cases run whole frames, in which the pilot acts
 * and the world steps, and read the outcome from the joystick or the snake; others ask the pilot
 * for a direction directly. The game manager and the grid are given raw pointers to snakes and
 * pellets that the fixture owns, so those lists must be emptied before the objects are freed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "arena/autopilot.h"
#include "arena/collision_system.h"
#include "arena/game_obj.h"
#include "arena/player_control.h"
#include "engine/core/random.h"
#include "match/game_manager.h"
#include "progression/params.h"
#include "steer_controls_fixture.h"

namespace steer {
namespace {

// A match in progress: the driver with the player's snake, the controls, and a grid with
// whatever food a case puts down. Other snakes are plain records that stand still.
struct SteerAutopilot : ControlsFixture {
    // The world owns the components behind the raw pointers here, while the snakes and pellets
    // belong to the fixture and go before the world does.
    GameManager* gm = nullptr;
    CollisionSystem* grid = nullptr;
    std::unique_ptr<PlayerControl> me;
    std::vector<std::unique_ptr<Player>> others;
    std::vector<std::unique_ptr<GameObj>> pellets;
    FireJoystick* fire = nullptr;
    Autopilot pilot{42};

    SteerAutopilot() {
        // The random generator and the Params values are shared by the whole process, so they are
        // set afresh for each case and no earlier one can leak in.
        engine::Random::game().setSeed(5);
        Params::isBossBattle = false;
        Params::maxSizeBR = 100;
        gm = world.createObject("GameManager")->AddComponent<GameManager>();
        gm->_MoveJoystick = stick;
        fire = addDashControl(true);
        auto* gridObj = world.createObject("Grid");
        grid = gridObj->AddComponent<CollisionSystem>();
        grid->enabled = false;  // no food of its own
        CollisionSystem::instance = grid;
        grid->BuildGrid();
        world.step();  // scene start
    }
    ~SteerAutopilot() override {
        // The list holds bare pointers to snakes that are freed right after this body, while the
        // manager itself lives on until the world goes.
        gm->allPlayers.clear();
        gm->myPlayer = nullptr;
        CollisionSystem::instance = nullptr;
    }

    // Replaces the previous snake and frees it, so a case that calls this twice must clear
    // gm->allPlayers first. The heading is written after both start calls, so it is the one that
    // stands.
    PlayerControl* play(Vec3 at, Vec3 heading, float length = 100) {
        me = std::make_unique<PlayerControl>();
        me->SetHead(nullptr);
        me->MyStart();
        me->MyStart(at, length);
        me->_direction = me->tempDirection = heading;
        me->isUsingGhostBooster = false;
        gm->myPlayer = me.get();
        gm->allPlayers.push_back(me.get());
        gm->gameState = GameState::InGame;
        return me.get();
    }
    // Only the head gets the given scale. A case that depends on the thickness of the body has to
    // scale the parts itself.
    Player* other(Vec3 at, float headScale, float length = 60) {
        auto p = std::make_unique<Player>();
        p->SetHead(nullptr);
        p->MyStart(at, length);
        p->head->SetScale(headScale);
        gm->allPlayers.push_back(p.get());
        others.push_back(std::move(p));
        return others.back().get();
    }
    // The world keeps the object with the position, the fixture keeps the GameObj made on its
    // transform, and the grid gets a bare pointer to that.
    void pellet(Vec3 at) {
        GameObject* o = world.createObject("Pellet");
        o->transform.setPosition(at);
        auto g = std::make_unique<GameObj>(nullptr, &o->transform, at);
        g->SetScale(0.5f);
        grid->AddDeadBody(g.get());
        pellets.push_back(std::move(g));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            pilot.step();
            world.step();
        }
    }
};

TEST_F(SteerAutopilot, KeepsItsFingerOffWhileNoMatchRuns) {
    Vec2 base = PivotPosition(*back);
    frames(10);
    EXPECT_FALSE(pilot.fingerDown());
    EXPECT_EQ(PivotPosition(*back), base);
}

TEST_F(SteerAutopilot, PressesTheMoveAreaAndSteersTowardsFood) {
    play({50, 50, 0}, {0, 1, 0});
    pellet({56, 50, 0});
    frames(2);
    ASSERT_TRUE(pilot.fingerDown());
    // The base floats to where the finger lands, so it shows the press: it was laid out at (200,
    // 800) and now sits at the middle of the left half, (480, 540).
    EXPECT_EQ(PivotPosition(*back), area->rect().center());
    EXPECT_NEAR(MoveJoystick::direction.x, 1.0f, 1e-4f);
    EXPECT_NEAR(MoveJoystick::direction.y, 0.0f, 1e-4f);
    // The stick points east at once, but the snake started out north and needs time to come round.
    frames(60);
    EXPECT_GT(me->direction().x, 0.9f);  // the snake itself turned east
}

TEST_F(SteerAutopilot, TurnsAwayFromABiggerHeadNearby) {
    play({50, 50, 0}, {1, 0, 0});
    other({53, 50, 0}, 1.5f);
    frames(2);
    // Below -0.9 means within about 26 degrees of due west, straight away from the head 3 units to
    // the east.
    EXPECT_LT(MoveJoystick::direction.x, -0.9f);
}

TEST_F(SteerAutopilot, IgnoresSmallerHeadsAndKeepsOffTheEdge) {
    play({1.5f, 50, 0}, {0, 1, 0});
    other({4, 50, 0}, 0.5f);
    frames(2);
    // One number covers both rules: the edge 1.5 units to the west pushes east, and a feared head
    // 2.5 units to the east would have pushed back.
    EXPECT_GT(MoveJoystick::direction.x, 0.9f);
}

TEST_F(SteerAutopilot, DashesAtASmallerBodyJustAhead) {
    PlayerControl* p = play({50, 50, 0}, {1, 0, 0});
    p->head->SetScale(1.3f);
    other({52.5f, 50, 0}, 0.9f);
    // Counted before the first frame, because the dash is paid for with one body part.
    int parts = p->partCount();
    frames(2);
    EXPECT_TRUE(p->isOnAttack);
    EXPECT_EQ(p->partCount(), parts - 1);
    // The finger stays past the dash's end and the release brings the speed back to normal.
    frames(80);
    EXPECT_FALSE(p->isOnAttack);
    EXPECT_EQ(p->speedScale, 1.0f);
    EXPECT_FALSE(FireJoystick::isDown);
}

TEST_F(SteerAutopilot, DashesAwayFromABigHeadCloseBehind) {
    PlayerControl* p = play({50, 50, 0}, {1, 0, 0});
    other({48.5f, 50, 0}, 1.2f);
    frames(2);
    EXPECT_TRUE(p->isOnAttack);
}

TEST_F(SteerAutopilot, NoDashWithoutAReason) {
    PlayerControl* p = play({50, 50, 0}, {1, 0, 0});
    other({52.5f, 50, 0}, 1.2f);  // ahead but bigger: nothing to cut
    other({30, 30, 0}, 0.8f);     // smaller but far away
    frames(30);
    EXPECT_FALSE(p->isOnAttack);
}

TEST_F(SteerAutopilot, LiftsTheFingerWhenTheSnakeDies) {
    PlayerControl* p = play({50, 50, 0}, {1, 0, 0});
    pellet({50, 56, 0});
    frames(3);
    ASSERT_TRUE(pilot.fingerDown());
    // gm->myPlayer still points at the snake, so the pilot has to notice the death from the list
    // or the flag.
    gm->allPlayers.clear();  // the driver takes the dead snake out
    p->isDead = true;
    frames(1);
    EXPECT_FALSE(pilot.fingerDown());
    EXPECT_EQ(MoveJoystick::direction, (Vec2{0, 0}));
}

TEST_F(SteerAutopilot, LiftsTheFingerWhileTheControlsAreHidden) {
    play({50, 50, 0}, {1, 0, 0});
    frames(2);
    ASSERT_TRUE(pilot.fingerDown());
    // Hidden with the finger still down: one frame must be enough to lift it, and one more to
    // press again once the area is back.
    stick->gameObject()->SetActive(false);
    frames(1);
    EXPECT_FALSE(pilot.fingerDown());
    stick->gameObject()->SetActive(true);
    frames(1);
    EXPECT_TRUE(pilot.fingerDown());
}

}  // namespace
}  // namespace steer

namespace steer {
namespace {

TEST_F(SteerAutopilot, InTheBattleRoyaleLeavesFoodByTheClosingEdgesAlone) {
    // A zero in wantSign leaves that axis unchecked. At x = 78.5 the snake is 1.5 from a bound of
    // 80 and the pellet at 79.6 only 0.4, whereas a bound of 100 leaves both well inside.
    struct Case {
        const char* what;
        GameMode mode;
        float bound;
        Vec3 at, pellet;
        Vec2 wantSign;  // the signs the pilot's heading must have
    } cases[] = {
        {"right edge closing", GameMode::BattleRoyale, 80, {78.5f, 40, 0}, {79.6f, 40.5f, 0}, {-1, 0}},
        {"top edge closing", GameMode::BattleRoyale, 80, {40, 78.5f, 0}, {40.5f, 79.6f, 0}, {0, -1}},
        {"quick match, same place", GameMode::FastGame, 100, {78.5f, 40, 0}, {79.6f, 40.5f, 0}, {1, 0}},
        // The fixed edges at 0 stay as they were: food there is fair game.
        {"bottom edge", GameMode::BattleRoyale, 80, {40, 1.5f, 0}, {40.5f, 0.4f, 0}, {0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gm->_GameMode = c.mode;
        Params::maxSizeBR = c.bound;
        PlayerControl* p = play(c.at, {0, 1, 0});
        Params::maxSizeBR = c.bound;  // the start step opened the arena
        pellet(c.pellet);
        Vec2 d = pilot.chooseDirection(*p);
        if (c.wantSign.x != 0) {
            // Multiplying by the wanted sign lets one comparison serve both ways: a heading of
            // -0.9 with a wanted -1 gives 0.9, which passes.
            EXPECT_GT(d.x * c.wantSign.x, 0.5f) << d.x;
        }
        if (c.wantSign.y != 0) {
            EXPECT_GT(d.y * c.wantSign.y, 0.5f) << d.y;
        }
        // Order matters: the list is emptied before the next play() frees this snake, and the grid
        // is rebuilt before the pellets it points to are freed.
        gm->allPlayers.clear();
        grid->BuildGrid();
        pellets.clear();
    }
}

TEST_F(SteerAutopilot, WithFewOpponentsLeftGoesForOneItCanCut) {
    struct Case {
        const char* what;
        GameMode mode;
        int left;
        float preyScale;
        bool hunts;
    } cases[] = {
        {"two left", GameMode::BattleRoyale, 2, 0.9f, true},
        {"many left", GameMode::BattleRoyale, 20, 0.9f, false},
        {"too thick to cut", GameMode::BattleRoyale, 2, 2.0f, false},
        {"quick match", GameMode::FastGame, 2, 0.9f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gm->_GameMode = c.mode;
        gm->playersBRLeftCount = c.left;
        PlayerControl* p = play({50, 50, 0}, {0, 1, 0});
        Params::maxSizeBR = 100;
        p->head->SetScale(1.3f);
        Player* prey = other({62, 50, 0}, c.preyScale);
        // other() scaled the head alone, and the cut is made on the body, so the parts must match
        // for the table's thickness to count.
        for (GameObj* part : prey->bodyParts) part->SetScale(c.preyScale);
        pellet({44, 50, 0});  // nearer, the other way
        Vec2 d = pilot.chooseDirection(*p);
        // The prey is 12 units east and the pellet 6 units west, so the sign of x alone tells
        // which one was chosen.
        EXPECT_GT(c.hunts ? d.x : -d.x, 0.5f) << d.x;
        gm->allPlayers.clear();
        others.clear();
        grid->BuildGrid();
        pellets.clear();
    }
}

}  // namespace
}  // namespace steer

namespace steer {
namespace {

// The boss battle: a boss whose body runs west from its head at (30, 20), thinning from
// 1.8 at the head by 0.02 a part; our head of 1.3 can first cut part 27, at (16.5, 20).
struct BossHunt : SteerAutopilot {
    Player* boss = nullptr;
    // The base constructor runs first and clears the flag, so it can only be raised here.
    BossHunt() { Params::isBossBattle = true; }
    ~BossHunt() override { Params::isBossBattle = false; }
    PlayerControl* meAt(Vec3 at, Vec3 heading) {
        PlayerControl* p = play(at, heading);
        p->head->SetScale(1.3f);
        return p;
    }
    // Lays the body out by hand after the start call, 0.5 apart. Part 27, for example, lands at 30
    // - 13.5 = 16.5 with a scale of 1.8 - 0.54 = 1.26.
    void bossHeading(Vec3 heading, float thinning = 0.02f) {
        boss = other({30, 20, 0}, 1.8f, 600);
        boss->_direction = heading;
        for (size_t i = 0; i < boss->bodyParts.size(); ++i) {
            boss->bodyParts[i]->SetPosition({30 - 0.5f * float(i), 20, 0});
            boss->bodyParts[i]->SetScale(1.8f - thinning * float(i));
        }
    }
};

TEST_F(BossHunt, GoesForTheFirstPartThinEnoughToBiteAndLeavesTheFoodAlone) {
    PlayerControl* p = meAt({16.5f, 12, 0}, {1, 0, 0});
    bossHeading({1, 0, 0});
    pellet({18, 12, 0});  // nearer, straight ahead
    Vec2 d = pilot.chooseDirection(*p);
    // Part 27 is 8 units straight up. The limit of 0.99 allows about 8 degrees, so aiming two
    // parts to the side would still pass and three would not.
    EXPECT_GT(d.y, 0.99f) << d.x;
    // Out of the boss battle the same place means the food.
    Params::isBossBattle = false;
    EXPECT_GT(pilot.chooseDirection(*p).x, 0.9f);
}

TEST_F(BossHunt, KeepsOutOfTheBossMouthUnlessItCanBiteTheHead) {
    struct Case {
        const char* what;
        Vec3 at;
        float thinning;  // 0.3: a head already thin enough to bite
        Vec2 wantSign;
    } cases[] = {
        // Just in front of the head, a little north of its heading: out to the north, not
        // back across its mouth towards the thin part.
        {"north of its heading", {33, 20.5f, 0}, 0.02f, {0, 1}},
        {"south of its heading", {33, 19.5f, 0}, 0.02f, {0, -1}},
        // Well behind the head the mouth is no danger.
        {"behind the head", {25, 23, 0}, 0.02f, {-1, -1}},
        {"a head it can bite", {33, 20.5f, 0}, 0.3f, {-1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerControl* p = meAt(c.at, {0, 1, 0});
        // The boss's head is part 0 and stays at 1.8 whatever the thinning; it is our head of 2.0
        // that makes it biteable in the last case.
        p->head->SetScale(c.thinning > 0.1f ? 2.0f : 1.3f);
        bossHeading({1, 0, 0}, c.thinning);
        Vec2 d = pilot.chooseDirection(*p);
        if (c.wantSign.x != 0) {
            EXPECT_GT(d.x * c.wantSign.x, 0.3f) << d.x << "," << d.y;
        }
        if (c.wantSign.y != 0) {
            // The limit is as low as 0.3 for the case behind the head: from (25, 23) to the thin
            // part at (16.5, 20) the heading is about (-0.94, -0.33).
            EXPECT_GT(d.y * c.wantSign.y, 0.3f) << d.x << "," << d.y;
        }
        gm->allPlayers.clear();
        others.clear();
    }
}

TEST_F(BossHunt, DashesAtAThinPartJustAheadButNotAtTheThickOnes) {
    PlayerControl* p = meAt({16.5f, 18, 0}, {0, 1, 0});
    bossHeading({1, 0, 0});
    // Extra length to spend, since a dash uses up body.
    for (int i = 0; i < 12; ++i) p->addBodyPart();
    frames(2);
    EXPECT_TRUE(p->isOnAttack);

    gm->allPlayers.clear();
    others.clear();
    PlayerControl* q = meAt({26, 18, 0}, {0, 1, 0});  // under part 8, of 1.64
    bossHeading({1, 0, 0});
    // The same extra length as before, so that a short body cannot be the reason for not dashing.
    for (int i = 0; i < 12; ++i) q->addBodyPart();
    frames(2);
    EXPECT_FALSE(q->isOnAttack);
}

TEST_F(BossHunt, OutOfPatienceMeetsTheBossHeadOn) {
    PlayerControl* p = meAt({5, 35, 0}, {0, -1, 0});
    // With no thinning each part stays at 1.8, against our head of 1.3.
    bossHeading({1, 0, 0}, 0);  // nothing it could ever bite
    frames(60);
    Vec2 before = pilot.chooseDirection(*p);
    frames(Autopilot::kBossPatienceFrames);
    // Exactly the patience limit has run since the first reading, so the count can exceed it only
    // if some of the 60 earlier frames were counted too.
    EXPECT_GT(pilot.bossFrames(), Autopilot::kBossPatienceFrames);
    // Taken from the present positions, because both snakes may have moved during the wait.
    Vec2 toHead = engine::normalized(boss->head->Position().xy() - p->head->Position().xy());
    Vec2 d = pilot.chooseDirection(*p);
    EXPECT_GT(engine::dot(d, toHead), 0.99f);
    EXPECT_LT(engine::dot(before, engine::normalized(Vec2(30, 20) - Vec2(5, 35))), 0.99f);
}

}  // namespace
}  // namespace steer
