#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class PointerPhase { Down, Drag, Up };

// Positions in canvas units: 1920 by 1080 reference, origin at the top left.
struct PointerEvent {
    PointerPhase phase;
    int finger = 0;
    Vec2 position;
};

// Keys are named as SDL names them ("M", "Return", "Escape", "F11", "Backspace", "Left" ...).
class Input {
public:
    static bool GetKeyDown(const std::string& key);
    static bool GetKey(const std::string& key);  // held down now
    // A game controller's left stick, y up, each axis in [-1, 1]; (0, 0) without one. Its
    // buttons are keys named "Pad A", "Pad Start" and so on.
    static Vec2 GetStick();
    static const std::vector<PointerEvent>& pointerEvents();
    static const std::string& textInput();  // text typed in this frame
};

}  // namespace engine
