#pragma once
// Keyboard and gamepad play. Held arrow keys or WASD, or the pad's left stick, steer (the
// heading follows what is held); Space or the pad's A dashes; Escape or the pad's Start
// opens and closes the pause menu. Everything goes through the on-screen controls that the finger uses:
// the move joystick's published direction and the dash control's press and lift.
#include "engine/core/world.h"

class KeyPadSteering : public engine::FrameSystem {
public:
    static KeyPadSteering& instance();
    void frameStart() override;
    void reset() { _steering = _dashHeld = false; }  // a new world starts with nothing held

    // Below this length the stick counts as centred (pads rest a little off the middle).
    static constexpr float kStickDeadZone = 0.25f;

private:
    bool _steering = false;  // the keys or the stick set the joystick's direction last frame
    bool _dashHeld = false;
};
