#pragma once
// Seamless ground tiles for the arenas, with the colours around them.
//
// Classic lands by index: 0 Fields, 1 Desert, 2 Snow Forest, 3 Wasteland, 4 Rocks, 5 Ice
// (the order of the locations). The detail is kept low in contrast so that pellets and
// snakes stand out. Tiles are kTerrainTileSize square and wrap on both axes.
#include "engine/media/image.h"

namespace art {

inline constexpr int kTerrainTileSize = 256;
inline constexpr int kClassicLandCount = 6;

struct ArenaColors {
    engine::Rgba8 edge;     // the border line of the playing field
    engine::Rgba8 outside;  // everything beyond the border
};

// land outside 0..5 throws std::out_of_range.
engine::Image paintTerrainTile(int land);
engine::Image paintBossTerrainTile();
engine::Image paintBattleRoyaleTerrainTile();

ArenaColors arenaColors(int land);
ArenaColors bossArenaColors();
ArenaColors battleRoyaleArenaColors();

}  // namespace art
