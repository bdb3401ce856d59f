// Keyboard and gamepad play in a running match: they reach the snake through the on-screen
// controls, as the finger does.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "arena/key_pad_steering.h"
#include "arena/move_joystick.h"
#include "engine/backend/sdl/sdl_platform.h"
#include "match/match_fixture.h"

using namespace match_test;
using engine::Vec2;

namespace {
// Plays a running match from held keys, a stick and finally a virtual SDL pad, and checks what
// reaches the snake. Input is written to the world, the next step turns it into the static
// MoveJoystick and FireJoystick state, and the snake follows that state over the frames after.
// Playing brings a match to that point, with the player kept alive so that a collision can't end a
// long run of steps. Input therefore has to be set before the step that should see it.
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
    // Opposite keys add up to nothing: Right, Down and A give x = 1 - 1 = 0 and y = -1, so the
    // snake heads straight down. Two keys at right angles are scaled to length 1, hence 0.7071 on
    // both axes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.front());
        Playing p;
        p.hold(c.keys, true);
        // The joystick direction changes within a frame, but the snake's own heading needs time to
        // come round.
        p.m.step(45);
        EXPECT_NEAR(MoveJoystick::direction.x, c.heading.x, 1e-6f);
        EXPECT_NEAR(MoveJoystick::direction.y, c.heading.y, 1e-6f);
        const engine::Vec3 d = p.me().direction();
        // The dot product of two unit vectors is the cosine of the angle between them, so above
        // 0.999 means within about 2.6 degrees.
        EXPECT_GT(d.x * c.heading.x + d.y * c.heading.y, 0.999f) << d.x << " " << d.y;
    }
}

TEST(KeyPad, LettingGoIsALiftedFingerAndTheSnakeGoesOnStraight) {
    Playing p;
    p.hold({"Right"}, true);
    p.m.step(45);
    p.hold({"Right"}, false);
    p.m.step(1);
    // Zero means that no direction is given, not that the snake stops; the heading below must stay
    // as it was.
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
    // This offset has a length of about 0.22 and counts as no input, so the direction set by hand
    // survives. The later {-0.6, 0.8} has length 1 and passes through unchanged.
    p.m.world->setStick({0.2f, 0.1f});  // resting a little off the middle
    p.m.step(2);
    EXPECT_EQ(MoveJoystick::direction, (Vec2{1, 0}));
    p.m.world->setStick({-0.6f, 0.8f});
    p.m.step(45);
    EXPECT_NEAR(MoveJoystick::direction.x, -0.6f, 1e-6f);
    EXPECT_NEAR(MoveJoystick::direction.y, 0.8f, 1e-6f);
    EXPECT_GT(p.me().direction().x * -0.6f + p.me().direction().y * 0.8f, 0.999f);
    p.m.world->setStick({0, 0});
    // Returning to the middle after steering clears the direction, unlike a stick that never left
    // its dead zone.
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
        // The dash belongs to the moment of pressing. If the held state triggered it, 120 frames
        // would cost more parts.
        p.m.step(120);  // held on: no second dash
        EXPECT_EQ(p.me().partCount(), parts - 1);
        p.m.world->holdKey(key, false);
        p.m.step(1);
        EXPECT_FALSE(FireJoystick::isDown);
    }
}

TEST(KeyPad, EscapeAndStartOpenAndCloseThePauseMenuInAMatchOnly) {
    {
        // The inner scope ends this world before the loop below builds others.
        MatchWorld menu;
        menu.step(2);
        menu.world->pressKey("Escape");
        menu.step(1);
        EXPECT_EQ(menu.world->timeScale(), 1.0f);
        EXPECT_FALSE(menu.shown("Canvas/HUD/PauseMenu"));
    }
    for (const char* key : {"Escape", "Pad Start"}) {
        SCOPED_TRACE(key);
        Playing p;
        p.m.world->pressKey(key);
        p.m.step(1);
        EXPECT_EQ(p.m.world->timeScale(), 0.0f);
        EXPECT_TRUE(p.m.shown("Canvas/HUD/PauseMenu"));
        const engine::Vec3 at = p.me().head->Position();
        // Frames still run while the time scale is 0, but the head must not move. The second press
        // has to be noticed in that state too, or the pause could not be left by key.
        p.m.step(30);
        EXPECT_EQ(p.me().head->Position(), at);
        p.m.world->pressKey(key);
        p.m.step(2);
        EXPECT_EQ(p.m.world->timeScale(), 1.0f);
        EXPECT_FALSE(p.m.shown("Canvas/HUD/PauseMenu"));
        EXPECT_NE(p.me().head->Position(), at);
    }
}

// The whole way from a pad to the snake: SDL's game controller events in the window (a virtual
// pad plugged in during the match), the world's stick and keys, the on-screen controls.
TEST(KeyPad, AVirtualPadPlaysAMatchInTheWindow) {
    Playing p;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // The dummy driver is used if the environment names none, and the variable is removed again
    // once the window exists, so later tests see the environment unchanged.
    if (!driver) setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");  // the dummy window has no focus
    std::string error;
    std::unique_ptr<engine::Platform> window = engine::sdl::createWindowPlatform({}, error);
    if (!driver) unsetenv("SDL_VIDEODRIVER");
    ASSERT_TRUE(window) << error;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            // Events are pumped before the step, so that the step already works with the new
            // input.
            window->pumpEvents(*p.m.world);
            p.m.step();
        }
    };
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    const int index = SDL_JoystickAttachVirtualEx(&d);
    ASSERT_GE(index, 0) << SDL_GetError();
    // Gives the window a frame to notice the newly attached pad before its axes move.
    frames(1);
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_NE(pad, nullptr);

    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -32768);  // full left
    frames(45);
    EXPECT_LT(p.me().direction().x, -0.999f);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
    // SDL's vertical axis grows downwards while the game's y grows upwards, so 32767 must give a
    // heading near y = -1.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 32767);  // full down
    frames(45);
    EXPECT_LT(p.me().direction().y, -0.999f);

    p.me().isUsingGhostBooster = false;
    const int parts = p.me().partCount();
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    frames(2);
    EXPECT_TRUE(p.me().isOnAttack);
    EXPECT_EQ(p.me().partCount(), parts - 1);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 1);
    frames(2);
    EXPECT_EQ(p.m.world->timeScale(), 0.0f);
    // The process id keeps test runs at the same time from writing to one file.
    const std::string shot =
        (std::filesystem::temp_directory_path() / ("hs_pad_match_" + std::to_string(getpid()) + ".png")).string();
    EXPECT_TRUE(window->screenshot(*p.m.world, shot, error)) << error;
    std::printf("paused match played with the pad: %s\n", shot.c_str());
    // The release needs a frame of its own. Without it the button would never be seen going up,
    // and setting it to 1 again would be no new press.
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 0);
    frames(1);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 1);
    frames(2);
    EXPECT_EQ(p.m.world->timeScale(), 1.0f);

    SDL_JoystickClose(pad);
    // The stick is still full down at this point, so the zero direction below comes from the
    // unplugging and not from a centred axis.
    SDL_JoystickDetachVirtual(index);
    frames(2);
    EXPECT_EQ(MoveJoystick::direction, (Vec2{0, 0}));  // pulled out: let go, as a lifted finger
    window.reset();
}
