/*
 * Paints the ground tile of each land, classic, boss and battle royale, and checks that it is
 * opaque, wraps without a seam, has quiet texture and differs in colour from the others. The tiles
 * and their arena colours are made once in a shared list that the tests only read. Nearly all
 * checks rest on colour distance: between neighbouring columns and rows for the seams, and from a
 * tile's mean colour for contrast with pellets, edge and outside.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "art/effect_painter.h"
#include "art/image_checks.h"
#include "art/terrain_painter.h"

namespace {

using art_test::colourDistance;

struct Land {
    std::string name;
    engine::Image tile;
    art::ArenaColors colours;
};

const std::vector<Land>& allLands() {
    static const std::vector<Land> lands = [] {
        // The names only label failures, but the loop below indexes them by land, so there must be
        // at least kClassicLandCount of them.
        const char* names[] = {"Fields", "Desert", "Snow Forest", "Wasteland", "Rocks", "Ice"};
        std::vector<Land> out;
        for (int i = 0; i < art::kClassicLandCount; ++i)
            out.push_back({names[i], art::paintTerrainTile(i), art::arenaColors(i)});
        out.push_back({"boss", art::paintBossTerrainTile(), art::bossArenaColors()});
        out.push_back({"battle royale", art::paintBattleRoyaleTerrainTile(), art::battleRoyaleArenaColors()});
        return out;
    }();
    return lands;
}

// Averages the colour distance between two columns, row by row. The columns need not be
// neighbours: the seam test also passes the last with the first, and the first with the middle.
double meanColumnStep(const engine::Image& img, int x0, int x1) {
    double sum = 0;
    for (int y = 0; y < img.height; ++y) sum += colourDistance(img.at(x0, y), img.at(x1, y));
    return sum / img.height;
}

double meanRowStep(const engine::Image& img, int y0, int y1) {
    double sum = 0;
    for (int x = 0; x < img.width; ++x) sum += colourDistance(img.at(x, y0), img.at(x, y1));
    return sum / img.width;
}

TEST(TerrainPainter, TilesAreOpaqueSquares) {
    for (const Land& land : allLands()) {
        ASSERT_EQ(land.tile.width, art::kTerrainTileSize) << land.name;
        ASSERT_EQ(land.tile.height, art::kTerrainTileSize) << land.name;
        EXPECT_EQ(art_test::countAlpha(land.tile, 255), land.tile.width * land.tile.height) << land.name;
    }
}

// Across the wrap the step between the last and the first column (row) must look like any
// step between neighbours inside the tile; a tile that does not wrap jumps there.
TEST(TerrainPainter, TilesWrapWithoutSeams) {
    for (const Land& land : allLands()) {
        const engine::Image& t = land.tile;
        const int n = t.width;
        double insideX = 0, insideY = 0;
        // n columns have n - 1 steps between them. The same loop serves the rows because the tiles
        // are square.
        for (int i = 0; i + 1 < n; ++i) {
            insideX += meanColumnStep(t, i, i + 1);
            insideY += meanRowStep(t, i, i + 1);
        }
        insideX /= n - 1;
        insideY /= n - 1;
        // The limit follows the tile's own texture: if neighbouring columns differ by 3 on
        // average, the step across the wrap may be up to 7. The added 1 leaves some room on very
        // smooth tiles.
        EXPECT_LE(meanColumnStep(t, n - 1, 0), 2.0 * insideX + 1.0) << land.name << " left/right";
        EXPECT_LE(meanRowStep(t, n - 1, 0), 2.0 * insideY + 1.0) << land.name << " top/bottom";
        // And it is not seamless merely by being flat.
        EXPECT_GT(meanColumnStep(t, 0, n / 2), 1.0) << land.name;
    }
}

TEST(TerrainPainter, EveryLandHasItsOwnColour) {
    const std::vector<Land>& lands = allLands();
    // Each pair is compared once, by mean colour alone, so two lands that differ only in their
    // pattern would fail.
    for (size_t i = 0; i < lands.size(); ++i)
        for (size_t j = i + 1; j < lands.size(); ++j)
            EXPECT_GT(colourDistance(art_test::meanColour(lands[i].tile).rgba(), art_test::meanColour(lands[j].tile).rgba()),
                      25.0)
                << lands[i].name << " vs " << lands[j].name;
}

// Ground detail stays quiet so pellets and snakes read on top of it.
TEST(TerrainPainter, DetailIsLowInContrast) {
    for (const Land& land : allLands()) {
        art_test::MeanColour mean = art_test::meanColour(land.tile);
        double sum = 0;
        for (const engine::Rgba8& p : land.tile.pixels) {
            double d = colourDistance(p, mean.rgba());
            sum += d * d;
        }
        // The root of the mean square weighs strong specks more than a plain average would: if
        // half the pixels are 0 away from the mean and half 20 away, the spread is about 14, not
        // 10.
        double spread = std::sqrt(sum / double(land.tile.pixels.size()));
        EXPECT_GT(spread, 2.0) << land.name << " has no texture at all";
        EXPECT_LT(spread, 22.0) << land.name << " is too busy";
    }
}

TEST(TerrainPainter, PelletsStandOutOnEveryLand) {
    // The pellet's coloured core, just off its white-hot centre.
    const engine::Rgba8 cores[] = {art::paintEgg1().at(20, 16), art::paintEgg4().at(20, 16)};
    for (const Land& land : allLands()) {
        engine::Rgba8 ground = art_test::meanColour(land.tile).rgba();
        for (engine::Rgba8 core : cores) EXPECT_GT(colourDistance(core, ground), 110.0) << land.name;
    }
}

TEST(TerrainPainter, ArenaEdgeAndOutsideAreSetOffFromTheGround) {
    for (const Land& land : allLands()) {
        engine::Rgba8 ground = art_test::meanColour(land.tile).rgba();
        // The edge has to stand out more than the outside does, 80 against 35, both measured from
        // the average ground colour.
        EXPECT_GT(colourDistance(land.colours.edge, ground), 80.0) << land.name << " edge";
        EXPECT_GT(colourDistance(land.colours.outside, ground), 35.0) << land.name << " outside";
        EXPECT_EQ(land.colours.edge.a, 255);
        EXPECT_EQ(land.colours.outside.a, 255);
    }
}

TEST(TerrainPainter, PaintingIsRepeatable) {
    // Index 3 is land 3 only because allLands stores the classic lands first and in order.
    EXPECT_TRUE(art_test::sameImage(art::paintTerrainTile(3), allLands()[3].tile));
}

TEST(TerrainPainter, OnlySixClassicLandsExist) {
    // Takes the values just below and just above the valid range 0 to 5, and one far beyond it.
    // Both functions have to reject them by throwing.
    for (int bad : {-1, 6, 99}) {
        EXPECT_THROW(art::paintTerrainTile(bad), std::out_of_range) << bad;
        EXPECT_THROW(art::arenaColors(bad), std::out_of_range) << bad;
    }
}

}  // namespace
