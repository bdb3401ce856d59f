/*
 * Paints square ground tiles by computing each pixel's colour from its position. Every painter
 * sets up its noise layers and palette once, then gives paintTile a function that starts from a
 * base blend and lays details over it, so later layers cover or tint earlier ones. The layers are
 * built for the tile's own size, which lets the pattern repeat without a seam. The public
 * functions pick a painter or a pair of arena colours by land number, with separate entries for
 * the boss and battle royale grounds.
 */
#include "art/terrain_painter.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "art/canvas.h"
#include "art/noise.h"

namespace art {

namespace {

constexpr float kSize = float(kTerrainTileSize);

Color hex(const char* text) { return parseHexColor(text); }

// Calls colourAt while it runs and does not keep it, so the painters' lambdas may capture their
// local layers by reference.
template <class Fn>
engine::Image paintTile(Fn colourAt) {
    engine::Image img(kTerrainTileSize, kTerrainTileSize);
    for (int y = 0; y < kTerrainTileSize; ++y) {
        for (int x = 0; x < kTerrainTileSize; ++x) {
            // Half a pixel is added to sample at pixel centres. Alpha is then forced to 1,
            // whatever the blending left there.
            Color c = colourAt(float(x) + 0.5f, float(y) + 0.5f);
            c.a = 1.0f;
            img.at(x, y) = toRgba8(c);
        }
    }
    return img;
}

// A soft dot of radius r around each point; 0 outside.
float speck(const TileDots& dots, float x, float y, float r) {
    return 1.0f - smoothstep(r * 0.5f, r, dots.nearest(x, y));
}

// Thin lines along the borders between cells; 1 on the line.
float crack(const TileCells& cells, float x, float y, float width) {
    TileCells::Hit h = cells.at(x, y);
    // The difference is smallest on a border: up to half of width counts as fully on the line, and
    // from width on it gives 0.
    return 1.0f - smoothstep(width * 0.5f, width, h.f2 - h.f1);
}

// The same id and salt give the same number for every pixel, so a whole cell shares one value. A
// different salt gives the cell a second, unrelated one.
float cellValue(uint32_t id, uint64_t salt) {
    Rng rng(uint64_t(id) * 2654435761u + salt);
    return rng.uniform();
}

engine::Image fields() {
    TileFbm patches(4, 4, kSize, 11);
    TileDots tufts(18, kSize, 12);
    TileDots flowers(7, kSize, 13);
    Color lo = hex("#62b843"), hi = hex("#78cb54"), flower = hex("#f4f1b8");
    return paintTile([&](float x, float y) {
        Color c = mix(lo, hi, smoothstep(0.3f, 0.7f, patches.at(x, y)));
        c = lighten(c, 0.07f * speck(tufts, x, y, 2.6f));
        // Flowers are mixed in last, so a tuft beneath cannot brighten them further.
        return mix(c, flower, 0.30f * speck(flowers, x, y, 2.2f));
    });
}

engine::Image desert() {
    TileFbm dunes(2, 4, kSize, 21);
    TileFbm warp(4, 3, kSize, 22);
    TileNoise grain(64, kSize, 23);
    Color lo = hex("#dfbb6c"), hi = hex("#efd38d");
    constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
    return paintTile([&](float x, float y) {
        Color c = mix(lo, hi, smoothstep(0.25f, 0.75f, dunes.at(x, y)));
        // Six ripples per tile plus a periodic warp, so the bands still wrap.
        float ripple = std::sin(kTau * (6.0f * y / kSize + 1.5f * warp.at(x, y)));
        // Crests lighten and troughs darken. In a trough ripple is negative, so the minus sign
        // makes the amount positive.
        c = ripple > 0 ? lighten(c, 0.05f * ripple) : darken(c, -0.04f * ripple);
        return darken(c, 0.04f * (grain.at(x, y) - 0.5f));
    });
}

engine::Image snowForest() {
    TileFbm drifts(4, 4, kSize, 31);
    TileCells trees(5, kSize, 32);
    TileDots needles(22, kSize, 33);
    Color snow = hex("#eef4f9"), shade = hex("#d9e6f1"), tree = hex("#d0deea"), needle = hex("#8faf9c");
    return paintTile([&](float x, float y) {
        Color c = mix(snow, shade, smoothstep(0.45f, 0.75f, drifts.at(x, y)));
        // Full shade up to 10 pixels, fading to none at 22.
        float treeShadow = 1.0f - smoothstep(10.0f, 22.0f, trees.at(x, y).f1);
        c = mix(c, tree, 0.7f * treeShadow);
        return mix(c, needle, 0.35f * speck(needles, x, y, 1.8f));
    });
}

engine::Image wasteland() {
    TileFbm patches(3, 4, kSize, 41);
    TileCells cracks(7, kSize, 42);
    TileDots pebbles(20, kSize, 43);
    Color dust = hex("#b39d74"), olive = hex("#a39b6c");
    return paintTile([&](float x, float y) {
        Color c = mix(dust, olive, smoothstep(0.4f, 0.7f, patches.at(x, y)));
        c = darken(c, 0.13f * crack(cracks, x, y, 2.2f));
        // Applied on top of the cracks, so a pebble lying on a crack comes out darker than either
        // alone.
        return darken(c, 0.10f * speck(pebbles, x, y, 2.0f));
    });
}

engine::Image rocks() {
    TileCells stones(6, kSize, 51);
    TileFbm grain(8, 3, kSize, 52);
    Color stone = hex("#8e9196"), warm = hex("#96918a"), gap = hex("#7c7f85");
    return paintTile([&](float x, float y) {
        TileCells::Hit h = stones.at(x, y);
        Color c = mix(stone, warm, cellValue(h.id, 53));
        // Salt 54 instead of 53 keeps a stone's brightness independent of its hue.
        c = lighten(c, 0.06f * (cellValue(h.id, 54) - 0.5f));
        // Comes after the per-stone variation so the gaps have one colour throughout; the grain
        // below then covers both.
        c = mix(c, gap, 1.0f - smoothstep(1.2f, 3.2f, h.f2 - h.f1));
        return darken(c, 0.06f * (grain.at(x, y) - 0.5f));
    });
}

engine::Image ice() {
    TileFbm sheen(3, 4, kSize, 61);
    TileCells bigCracks(4, kSize, 62);
    TileCells fineCracks(9, kSize, 63);
    Color lo = hex("#b7e2f2"), hi = hex("#d2f0fa"), white = hex("#f4fcff");
    return paintTile([&](float x, float y) {
        Color c = mix(lo, hi, smoothstep(0.3f, 0.7f, sheen.at(x, y)));
        c = mix(c, white, 0.5f * crack(bigCracks, x, y, 1.6f));
        // The finer net is thinner and less than half as strong, so the big cracks stay dominant.
        return mix(c, white, 0.22f * crack(fineCracks, x, y, 1.2f));
    });
}

engine::Image boss() {
    TileCells basalt(6, kSize, 71);
    TileFbm tint(4, 4, kSize, 72);
    Color rock = hex("#3b2f4a"), deep = hex("#32283f"), magma = hex("#6a2c48");
    return paintTile([&](float x, float y) {
        TileCells::Hit h = basalt.at(x, y);
        // The weights 0.8 and 0.2 add up to 1, so inputs between 0 and 1 keep the blend between
        // the two rock colours.
        Color c = mix(rock, deep, cellValue(h.id, 73) * 0.8f + 0.2f * tint.at(x, y));
        return mix(c, magma, 0.85f * (1.0f - smoothstep(1.0f, 3.0f, h.f2 - h.f1)));
    });
}

engine::Image battleRoyale() {
    TileFbm tint(4, 4, kSize, 81);
    Color turf = hex("#3f8f6f");
    return paintTile([&](float x, float y) {
        // Squares and floor lines are offset by half a square so none lies on the tile's edge.
        int cx = int(x + 16.0f) / 32, cy = int(y + 16.0f) / 32;
        // Odd and even squares alternate. The pattern meets itself at the edge as long as the tile
        // size is a multiple of 64, two squares.
        Color c = ((cx + cy) & 1) ? lighten(turf, 0.035f) : turf;
        c = darken(c, 0.07f * (tint.at(x, y) - 0.5f));
        // Distance to the nearest floor line; lines lie at 32, 96 and so on, through the middle of
        // every second square.
        float gx = std::abs(std::fmod(x, 64.0f) - 32.0f), gy = std::abs(std::fmod(y, 64.0f) - 32.0f);
        // Pixel centres 0.5 away get the full line and those 1.5 away get none, so each line is
        // two pixels wide.
        return lighten(c, 0.06f * (1.0f - smoothstep(0.5f, 1.5f, std::min(gx, gy))));
    });
}

engine::Rgba8 rgba(const char* text) { return toRgba8(hex(text)); }

}  // namespace

// Accepts 0 to 5 and throws for anything else. arenaColors uses the same numbering, so a new land
// needs a case in both.
engine::Image paintTerrainTile(int land) {
    switch (land) {
        case 0: return fields();
        case 1: return desert();
        case 2: return snowForest();
        case 3: return wasteland();
        case 4: return rocks();
        case 5: return ice();
        default: break;
    }
    throw std::out_of_range("no classic land " + std::to_string(land));
}

engine::Image paintBossTerrainTile() { return boss(); }

engine::Image paintBattleRoyaleTerrainTile() { return battleRoyale(); }

ArenaColors arenaColors(int land) {
    switch (land) {
        case 0: return {rgba("#d94f3d"), rgba("#3b6e2d")};
        case 1: return {rgba("#c0392b"), rgba("#9c7a3c")};
        case 2: return {rgba("#e05a6a"), rgba("#8aa3b8")};
        case 3: return {rgba("#c24a2a"), rgba("#6b5a3c")};
        case 4: return {rgba("#d9533b"), rgba("#4d5056")};
        case 5: return {rgba("#e0566b"), rgba("#5f93ad")};
        default: break;
    }
    throw std::out_of_range("no classic land " + std::to_string(land));
}

ArenaColors bossArenaColors() { return {rgba("#ff3b5c"), rgba("#1c1524")}; }

ArenaColors battleRoyaleArenaColors() { return {rgba("#ff4f6d"), rgba("#1d3f35")}; }

}  // namespace art
