#pragma once
// Haptic taps. The program installs what the device offers (a game controller's rumble on
// desktop); without it taps are only counted.
#include <functional>

namespace engine {

class Haptics {
public:
    enum class Strength { Light, Medium };
    static void tap(Strength s);
    static void setHandler(std::function<void(Strength)> handler);
    static int taps(Strength s);  // how many were asked for since start
    static void resetCounts();
};

}  // namespace engine
