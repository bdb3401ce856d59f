// The window's keys and game controller as the world sees them: held keys, the pad's stick and
// buttons, a pad plugged in and pulled out while playing (an SDL virtual pad stands in for one).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/backend/sdl/sdl_platform.h"
#include "engine/core/world.h"

using namespace engine;

namespace {
struct Window {
    Window() {
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        if (!driver) setenv("SDL_VIDEODRIVER", "dummy", 1);
        // The dummy window never has the focus, without which SDL holds a pad's input back.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        std::string error;
        platform = sdl::createWindowPlatform({}, error);
        if (!platform) why = error;
        if (!driver) unsetenv("SDL_VIDEODRIVER");
    }
    // Hands SDL's events to the world and lets it take them in.
    void pump() {
        platform->pumpEvents(world);
        world.step();
    }
    static void key(Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    World world;
    std::unique_ptr<Platform> platform;
    std::string why;
};

// A virtual pad that SDL maps as a game controller.
int AttachPad() {
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.name = "Test Pad";
    return SDL_JoystickAttachVirtualEx(&d);
}
}  // namespace

TEST(SdlKeys, HeldKeysLastFromPressToLiftAndLetGoWithTheFocus) {
    Window w;
    ASSERT_TRUE(w.platform) << w.why;
    Window::key(SDL_KEYDOWN, SDLK_LEFT);
    Window::key(SDL_KEYDOWN, SDLK_SPACE);
    w.pump();
    EXPECT_TRUE(w.world.keyDown("Left"));  // pressed in this frame
    EXPECT_TRUE(w.world.keyHeld("Left"));
    EXPECT_TRUE(w.world.keyHeld("Space"));
    w.pump();
    EXPECT_FALSE(w.world.keyDown("Left"));
    EXPECT_TRUE(w.world.keyHeld("Left"));  // still down
    Window::key(SDL_KEYUP, SDLK_LEFT);
    w.pump();
    EXPECT_FALSE(w.world.keyHeld("Left"));
    EXPECT_TRUE(w.world.keyHeld("Space"));
    // The window loses the keyboard: what was held is let go, since its lift goes elsewhere.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    w.pump();
    EXPECT_FALSE(w.world.keyHeld("Space"));
}

TEST(SdlPad, APadPluggedInWhilePlayingSteersAndPressesAndLetsGoWhenPulledOut) {
    Window w;
    ASSERT_TRUE(w.platform) << w.why;
    w.pump();
    const int index = AttachPad();
    ASSERT_GE(index, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(index));
    w.pump();  // the pad is found as it arrives
    SDL_Joystick* joy = SDL_JoystickOpen(index);
    ASSERT_NE(joy, nullptr);
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, 16384);
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed up
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_START, 1);
    w.pump();
    EXPECT_EQ(w.world.stick(), (Vec2{0.5f, 1.0f}));  // y up, in steps of 1/1000
    EXPECT_TRUE(w.world.keyHeld("Pad A"));
    EXPECT_TRUE(w.world.keyDown("Pad Start"));
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_START, 0);
    w.pump();
    EXPECT_FALSE(w.world.keyHeld("Pad Start"));
    EXPECT_TRUE(w.world.keyHeld("Pad A"));

    SDL_JoystickClose(joy);
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    w.pump();
    EXPECT_EQ(w.world.stick(), (Vec2{0, 0}));
    EXPECT_FALSE(w.world.keyHeld("Pad A"));

    // A second pad plugged in later is taken up the same way.
    const int again = AttachPad();
    ASSERT_GE(again, 0) << SDL_GetError();
    w.pump();
    joy = SDL_JoystickOpen(again);
    ASSERT_NE(joy, nullptr);
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    w.pump();
    EXPECT_EQ(w.world.stick(), (Vec2{-1.0f, 0.0f}));
    SDL_JoystickClose(joy);
    SDL_JoystickDetachVirtual(again);
}
