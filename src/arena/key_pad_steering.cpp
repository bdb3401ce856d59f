#include "arena/key_pad_steering.h"

#include <cmath>

#include "arena/move_joystick.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "match/game_manager.h"
#include "ui/gui_manager.h"

namespace {
bool Held(const char* a, const char* b) { return engine::Input::GetKey(a) || engine::Input::GetKey(b); }
}  // namespace

KeyPadSteering& KeyPadSteering::instance() {
    static KeyPadSteering s;
    return s;
}

void KeyPadSteering::frameStart() {
    engine::World& w = engine::World::get();
    const bool keys = w.anyKeyHeld();  // most frames: none, and no key needs looking up
    // Steering: the sum of the held directions and the stick.
    engine::Vec2 v{};
    if (keys && Held("Up", "W")) v.y += 1;
    if (keys && Held("Down", "S")) v.y -= 1;
    if (keys && Held("Left", "A")) v.x -= 1;
    if (keys && Held("Right", "D")) v.x += 1;
    const engine::Vec2 stick = engine::Input::GetStick();
    if (stick.sqrMagnitude() > kStickDeadZone * kStickDeadZone) v += stick;
    if (v.sqrMagnitude() > 1e-6f) {
        const engine::Vec2 dir = engine::normalized(v);
        MoveJoystick::direction = dir;
        MoveJoystick::angle = std::atan2(dir.y, dir.x) * engine::kRad2Deg;
        _steering = true;
    } else if (_steering) {
        MoveJoystick::direction = {};  // let go, as a lifted finger
        _steering = false;
    }

    // The dash control, pressed and lifted as by a finger on it.
    const bool dash = keys && Held("Space", "Pad A");
    if (dash != _dashHeld) {
        _dashHeld = dash;
        auto* fire = w.findObjectOfType<FireJoystick>();
        if (fire && fire->acceptsPointer()) {
            engine::ui::PointerEventData data;
            data.position = fire->buttonBack ? PivotPosition(*fire->buttonBack) : engine::Vec2{};
            if (dash)
                fire->OnPointerDown(data);
            else
                fire->OnPointerUp(data);
        }
    }

    // The pause menu, opened and closed as by the HUD's pause and the menu's resume.
    if (engine::Input::GetKeyDown("Escape") || engine::Input::GetKeyDown("Pad Start")) {
        GameManager* gm = GameManager::instance;
        if (gm && gm->guiManager) gm->guiManager->TogglePause();
    }
}
