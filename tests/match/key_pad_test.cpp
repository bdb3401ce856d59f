// Keyboard and gamepad play in a running match: they reach the snake through the on-screen
// controls, as the finger does.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "arena/key_pad_steering.h"
#include "arena/move_joystick.h"
#include "match/match_fixture.h"

using namespace match_test;
using engine::Vec2;

namespace {
struct Playing {
    MatchWorld m;
    Playing() {
        m.keepPlayerAlive();
        m.step(2);
        m.startQuickMatch();
    }
    Player& me() { return *m.gm().myPlayer; }
    void hold(const std::vector<std::string>& keys, bool down) {
        for (const auto& k : keys) m.world->holdKey(k, down);
    }
};
}  // namespace

TEST(KeyPad, HeldKeysSteerAndTheHeadingFollowsThem) {
    struct Case {
        std::vector<std::string> keys;
        Vec2 heading;
    } cases[] = {
        {{"Up"}, {0, 1}},
        {{"S"}, {0, -1}},
        {{"Left", "Up"}, {-0.70710677f, 0.70710677f}},
        {{"D", "W"}, {0.70710677f, 0.70710677f}},
        {{"Right", "Down", "A"}, {0, -1}},  // left and right cancel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.front());
        Playing p;
        p.hold(c.keys, true);
        p.m.step(45);
        EXPECT_NEAR(MoveJoystick::direction.x, c.heading.x, 1e-6f);
        EXPECT_NEAR(MoveJoystick::direction.y, c.heading.y, 1e-6f);
        const engine::Vec3 d = p.me().direction();
        EXPECT_GT(d.x * c.heading.x + d.y * c.heading.y, 0.999f) << d.x << " " << d.y;
    }
}

TEST(KeyPad, LettingGoIsALiftedFingerAndTheSnakeGoesOnStraight) {
    Playing p;
    p.hold({"Right"}, true);
    p.m.step(45);
    p.hold({"Right"}, false);
    p.m.step(1);
    EXPECT_EQ(MoveJoystick::direction, (Vec2{0, 0}));
    const engine::Vec3 before = p.me().direction();
    p.m.step(30);
    EXPECT_NEAR(p.me().direction().x, before.x, 1e-6f);
    EXPECT_NEAR(p.me().direction().y, before.y, 1e-6f);
    // Nothing held: the keys leave the finger's direction alone.
    MoveJoystick::direction = {0.6f, 0.8f};
    p.m.step(3);
    EXPECT_EQ(MoveJoystick::direction, (Vec2{0.6f, 0.8f}));
}

TEST(KeyPad, StickSteersBeyondItsDeadZone) {
    Playing p;
    MoveJoystick::direction = {1, 0};
    p.m.world->setStick({0.2f, 0.1f});  // resting a little off the middle
    p.m.step(2);
    EXPECT_EQ(MoveJoystick::direction, (Vec2{1, 0}));
    p.m.world->setStick({-0.6f, 0.8f});
    p.m.step(45);
    EXPECT_NEAR(MoveJoystick::direction.x, -0.6f, 1e-6f);
    EXPECT_NEAR(MoveJoystick::direction.y, 0.8f, 1e-6f);
    EXPECT_GT(p.me().direction().x * -0.6f + p.me().direction().y * 0.8f, 0.999f);
    p.m.world->setStick({0, 0});
    p.m.step(1);
    EXPECT_EQ(MoveJoystick::direction, (Vec2{0, 0}));
}

TEST(KeyPad, SpaceAndPadADashOnceAHold) {
    for (const char* key : {"Space", "Pad A"}) {
        SCOPED_TRACE(key);
        Playing p;
        p.me().isUsingGhostBooster = false;  // the ghost's colour is not what is measured here
        const int parts = p.me().partCount();
        p.m.world->holdKey(key, true);
        p.m.step(1);
        EXPECT_TRUE(p.me().isOnAttack);
        EXPECT_EQ(p.me().partCount(), parts - 1);  // the dash costs the last part
        EXPECT_TRUE(FireJoystick::isDown);
        p.m.step(120);  // held on: no second dash
        EXPECT_EQ(p.me().partCount(), parts - 1);
        p.m.world->holdKey(key, false);
        p.m.step(1);
        EXPECT_FALSE(FireJoystick::isDown);
    }
}

TEST(KeyPad, EscapeAndStartPauseAndResumeAMatchOnly) {
    {
        MatchWorld menu;
        menu.step(2);
        menu.world->pressKey("Escape");
        menu.step(1);
        EXPECT_EQ(menu.world->timeScale(), 1.0f);
    }
    for (const char* key : {"Escape", "Pad Start"}) {
        SCOPED_TRACE(key);
        Playing p;
        p.m.world->pressKey(key);
        p.m.step(1);
        EXPECT_EQ(p.m.world->timeScale(), 0.0f);
        const engine::Vec3 at = p.me().head->Position();
        p.m.step(30);
        EXPECT_EQ(p.me().head->Position(), at);
        p.m.world->pressKey(key);
        p.m.step(2);
        EXPECT_EQ(p.m.world->timeScale(), 1.0f);
        EXPECT_NE(p.me().head->Position(), at);
    }
}
