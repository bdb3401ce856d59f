/*
 * Runs the player's snake in a small engine world and checks how joystick input, keys, pause and
 * quit change its heading, speed, position and life. A test calls `start`, writes the joystick
 * direction, a key or a flag, steps the world, and reads the snake; the driver turns each step
 * into one `MyUpdate`. The joystick direction and the values in `Params` are static and outlive a
 * test, so the fixture resets those that would change the next one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "arena/move_joystick.h"
#include "arena/player_control.h"
#include "engine/core/behaviour.h"
#include "engine/core/random.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "match/game_manager.h"
#include "match/game_mode.h"
#include "progression/params.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// The expected distances, angles and timers below are built from this, so it has to equal the time
// one `world.step` advances.
constexpr float kDt = 1.0f / 60.0f;

// Calls the snake's step once per frame, as the match driver does while the match runs.
struct Driver : engine::ComponentOf<Driver, engine::Behaviour> {
    Player* snake = nullptr;
    void Update() override {
        // The pointer stays null until `start` runs, so a snake that a test builds itself is not
        // stepped. A dead snake gets no further updates.
        if (snake && !snake->isDead) snake->MyUpdate();
    }
};

struct SteerPlayer : ::testing::Test {
    engine::World world;
    // Declared after the world, so the snake is destroyed while the world still exists.
    std::unique_ptr<PlayerControl> me;
    Driver* driver = nullptr;

    SteerPlayer() {
        // A fixed seed makes each run draw the same random numbers.
        engine::Random::game().setSeed(99);
        Params::isBossBattle = false;
        Params::isQuit = false;
        MoveJoystick::direction = {};
        driver = world.createObject("Driver")->AddComponent<Driver>();
    }
    ~SteerPlayer() override {
        // The speed cases raise this level up to 15; the tests that follow expect level 1 again.
        Params::setCurrentLevelUpgrade_3(1);
        Params::isQuit = false;
        MoveJoystick::direction = {};
    }

    // The player's snake of a match started at `at` with `length`, heading +x.
    PlayerControl* start(Vec3 at = {50, 50, 0}, float length = 80) {
        me = std::make_unique<PlayerControl>();
        me->SetHead(nullptr);
        // The call without arguments resets the match state, and the overload then places the
        // snake. Both run before the heading is set, so that neither can replace it.
        me->MyStart();
        me->MyStart(at, length);
        me->_direction = me->tempDirection = {1, 0, 0};
        driver->snake = me.get();
        return me.get();
    }
};

TEST_F(SteerPlayer, ThePlayersSnakeIsNumberOne) {
    EXPECT_EQ(PlayerControl().playerID, 1);
    EXPECT_TRUE(PlayerControl().IsPlayer());
}

// The fields are filled with leftovers of an earlier match, and each must be back at its start
// value. No game manager is created here, and the arena still goes from 150 to 100.
TEST_F(SteerPlayer, StartResetsTheMatchStateAndTakesTheArenaOfTheMode) {
    Params::maxSizeBR = 150;
    PlayerControl p;
    p.score = 55;
    p.maxScore = 70;
    p.isDead = true;
    p.bodySize = 1.7f;
    p.MyStart();
    EXPECT_EQ(p.score, 0);
    EXPECT_EQ(p.maxScore, 0);
    EXPECT_FALSE(p.isDead);
    EXPECT_EQ(p.bodySize, 1.0f);
    EXPECT_EQ(Params::maxSizeBR, 100.0f);
}

TEST_F(SteerPlayer, StartInBattleRoyaleOpensTheLargeArena) {
    auto* gm = world.createObject("GameManager")->AddComponent<GameManager>();
    gm->_GameMode = GameMode::BattleRoyale;
    Params::maxSizeBR = 60;  // what a closed zone left behind
    PlayerControl p;
    p.MyStart();
    EXPECT_EQ(Params::maxSizeBR, 150.0f);
    // The same snake starts again in another mode, so the large arena must not carry over.
    gm->_GameMode = GameMode::FastGame;
    p.MyStart();
    EXPECT_EQ(Params::maxSizeBR, 100.0f);
}

// The listed factors follow 1 + level / 7: level 4 gives 1.571429 and level 7 gives 2.
struct SpeedCase {
    int level;
    float factor;
};

class SteerPlayerSpeed : public SteerPlayer, public ::testing::WithParamInterface<SpeedCase> {};

// At level 7 one frame moves the head 5 / 60 + 0.01 * 2 = 0.1033, from 50 to about 50.1033. The
// factor scales only the small second term.
TEST_P(SteerPlayerSpeed, PerFrameAdvanceGrowsWithTheSpeedTrack) {
    Params::setCurrentLevelUpgrade_3(GetParam().level);
    PlayerControl* p = start();
    EXPECT_NEAR(p->SpeedFactor(), GetParam().factor, 1e-5f);
    MoveJoystick::direction = {1, 0};
    world.step();
    // Base speed along the trail plus the once-per-frame term.
    EXPECT_NEAR(p->head->Position().x, 50 + 5 * kDt + 0.01f * GetParam().factor, 1e-4f);
    EXPECT_NEAR(p->head->Position().y, 50, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Levels, SteerPlayerSpeed,
                         ::testing::Values(SpeedCase{1, 1.142857f}, SpeedCase{4, 1.571429f}, SpeedCase{7, 2.0f},
                                           SpeedCase{15, 3.142857f}));

TEST_F(SteerPlayer, SteersTowardsTheJoystickAndTurnsTheHead) {
    PlayerControl* p = start();
    MoveJoystick::direction = {-1, 0};  // straight back: the heading cannot swing
    world.step();
    EXPECT_EQ(p->direction(), (Vec3{1, 0, 0}));
    EXPECT_NEAR(p->TargetForward, 90.0f, 1e-4f);
    // The head turns at 750 degrees a second, so it covers 12.5 of the 90 degrees in the first
    // frame.
    EXPECT_NEAR(p->ForwardAngle, 750 * kDt, 1e-3f);

    MoveJoystick::direction = {0, 1};
    float prevY = p->direction().y;
    for (int i = 0; i < 20; ++i) {
        world.step();
        // The heading swings a little in each frame, so y must keep rising and may neither jump
        // nor stall.
        EXPECT_GT(p->direction().y, prevY);
        prevY = p->direction().y;
    }
    // Head angles are measured from +y: up is 0, left is 90 and right is -90.
    EXPECT_NEAR(p->TargetForward, 0.0f, 1e-4f);
    EXPECT_NEAR(p->inputVectorForMove.y, 1.0f, 1e-6f);
}

TEST_F(SteerPlayer, LiftedFingerKeepsHeadingAndHeadTarget) {
    PlayerControl* p = start();
    MoveJoystick::direction = {0, 1};
    for (int i = 0; i < 10; ++i) world.step();
    Vec3 heading = p->direction();
    float target = p->TargetForward;
    // A zero direction is what the stick publishes after a lift. It must not be taken for a
    // heading, or the snake would stop turning true.
    MoveJoystick::direction = {};
    for (int i = 0; i < 10; ++i) world.step();
    EXPECT_NEAR(p->direction().x, heading.x, 1e-6f);
    EXPECT_NEAR(p->direction().y, heading.y, 1e-6f);
    EXPECT_EQ(p->TargetForward, target);
}

// The first input gives 0.0009 + 0.0001 = 0.001, which is not enough; 0.0317 squared is about
// 0.001005, which is. The limit lies between the two.
TEST_F(SteerPlayer, TinyInputDoesNotMoveTheHeadTarget) {
    PlayerControl* p = start();
    p->TargetForward = 33;
    MoveJoystick::direction = {0.03f, 0.01f};  // squared length 0.001
    world.step();
    EXPECT_EQ(p->TargetForward, 33.0f);
    MoveJoystick::direction = {0.0317f, 0};
    world.step();
    EXPECT_NEAR(p->TargetForward, -90.0f, 1e-4f);
}

// The step itself still runs for a paused snake, with only moving and turning left out, so five
// frames take 5 / 60 of a second off the booster timer.
TEST_F(SteerPlayer, PausedSnakeNeitherMovesNorTurnsButItsTimersRun) {
    PlayerControl* p = start();
    p->isPause = true;
    p->TargetForward = 90;
    MoveJoystick::direction = {0, 1};
    float ghost = p->timeForGhostBooster;
    Vec3 at = p->head->Position();
    for (int i = 0; i < 5; ++i) world.step();
    EXPECT_EQ(p->head->Position(), at);
    EXPECT_EQ(p->ForwardAngle, 0.0f);
    EXPECT_EQ(p->direction(), (Vec3{1, 0, 0}));
    EXPECT_NEAR(p->timeForGhostBooster, ghost - 5 * kDt, 1e-5f);
}

TEST_F(SteerPlayer, HeadIsHeldInsideTheArena) {
    PlayerControl* p = start({99.99f, 0.01f, 0});
    p->_direction = p->tempDirection = Vec3{1, -1, 0}.normalized();
    MoveJoystick::direction = {0.70710678f, -0.70710678f};
    for (int i = 0; i < 5; ++i) world.step();
    EXPECT_EQ(p->head->Position().x, 100.0f);
    EXPECT_EQ(p->head->Position().y, 0.0f);
}

TEST_F(SteerPlayer, KeyHStartsTheDash) {
    PlayerControl* p = start();
    // Taken before the key press, so the test does not depend on how many parts a length of 80
    // gives.
    int parts = p->partCount();
    world.pressKey("H");
    world.step();
    EXPECT_TRUE(p->isOnAttack);
    EXPECT_GT(p->speedScale, 12.0f);
    EXPECT_EQ(p->partCount(), parts - 1);  // the dash costs the last part
    world.pressKey("H");
    world.step();
    EXPECT_EQ(p->partCount(), parts - 1);  // no second dash while one runs
}

TEST_F(SteerPlayer, KeyQKillsTheSnakeWithTheDeveloperKeysOn) {
    // Q works only with this setting on. Settings are shared between tests, so it is reset before
    // the checks.
    engine::Settings::set("dev_shortcuts", "on");
    PlayerControl* p = start();
    world.pressKey("Q");
    world.step();
    engine::Settings::reset();
    EXPECT_TRUE(p->isDead);
    EXPECT_EQ(p->partCount(), 0);
}

TEST_F(SteerPlayer, QuitFromThePauseMenuKillsTheSnakeAtItsNextStep) {
    PlayerControl* p = start();
    engine::Time::setTimeScale(0.0f);  // paused in the menu; the step still runs
    Params::isQuit = true;
    world.step();
    // Dying here also uses up the quit flag and sets time running again; otherwise the next match
    // would start frozen or end at once.
    EXPECT_TRUE(p->isDead);
    EXPECT_FALSE(Params::isQuit);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(SteerPlayer, OtherKeysDoNothing) {
    PlayerControl* p = start();
    world.pressKey("M");
    world.pressKey("W");
    world.pressKey("Q");  // a developer key only
    world.step();
    EXPECT_FALSE(p->isDead);
    EXPECT_FALSE(p->isOnAttack);
}

}  // namespace
