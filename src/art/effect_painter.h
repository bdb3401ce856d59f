#pragma once
// Pellets, particles, signs, widgets and the splash logo.
//
// Widget shapes (particle, panel, circle, joystick, dash icon) are white so the engine can
// tint them; pellets, the skull, the crown, the medals and the logo carry their own colours.
#include <string>
#include <vector>

#include "engine/media/image.h"

namespace art {

// Corner size of paintPanel() in pixels: the nine-slice border on every side.
inline constexpr int kPanelSliceBorder = 20;

engine::Image paintEgg1();           // 32 x 32 glowing pink-red pellet
engine::Image paintEgg4();           // 32 x 32 glowing sky-blue pellet
engine::Image paintParticleDot();    // 32 x 32 soft white dot
engine::Image paintSkull();          // 96 x 96 kill sign
engine::Image paintPanel();          // 64 x 64 rounded rectangle, nine-slice border kPanelSliceBorder
engine::Image paintCircle();         // 64 x 64 filled circle
engine::Image paintJoystickRing();   // 192 x 192 ring with a faint fill
engine::Image paintJoystickKnob();   // 96 x 96 knob
engine::Image paintDashIcon();       // 96 x 96 forward chevrons with speed lines
engine::Image paintSplashLogo();     // 512 x 256 horned snake, transparent background
engine::Image paintStar();           // 64 x 64 gold star of the level-reached popup
engine::Image paintCheck();          // 64 x 64 green round check mark of a won round
engine::Image paintCrown();          // 64 x 64 gold crown for the leaderboard's first place
engine::Image paintMedal(int place); // 64 x 64 medal; 1 gold, 2 silver, 3 bronze; others throw std::out_of_range

struct NamedImage {
    std::string name;
    engine::Image image;
};

// Every effect sprite under the name the resources look it up by:
// "egg1", "egg4", "particle", "skull", "panel", "circle", "joystick_ring", "joystick_knob",
// "dash_icon", "crown", "star", "check", "medal_1", "medal_2", "medal_3". The splash logo is not among them:
// only the loading screen shows it.
std::vector<NamedImage> paintEffectSprites();

}  // namespace art
