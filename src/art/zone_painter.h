#pragma once
// The closing walls of the battle royale.
#include "engine/media/image.h"

namespace art {

// A stretch of wall 8 units long and 1.5 thick at 64 pixels per unit: two courses of
// stone blocks, with a glowing rim along the bottom rows, the side that faces the arena.
inline constexpr int kZoneWallWidth = 512;
inline constexpr int kZoneWallHeight = 96;
engine::Image paintZoneWall();

}  // namespace art
