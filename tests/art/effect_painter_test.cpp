/*
 * Paints the effect sprites and checks the pixels for what the engine needs from them: clear
 * corners, soft edges, neutral colour for tinting, and stretchable middles. Most tests read one
 * cached set through `sprites`, looked up by name. The name and medal tests call the painters
 * directly, since they check the list and the argument range themselves.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "art/effect_painter.h"
#include "art/image_checks.h"

namespace {

using art_test::countAlpha;

// Painted on the first call and kept for the whole run, so references to the images stay valid
// across tests. `emplace` keeps the first image under a repeated name, so this map cannot reveal
// duplicates. The `at` lookups throw when a name is missing.
const std::map<std::string, engine::Image>& sprites() {
    static const std::map<std::string, engine::Image> byName = [] {
        std::map<std::string, engine::Image> out;
        for (art::NamedImage& n : art::paintEffectSprites()) out.emplace(n.name, std::move(n.image));
        out.emplace("logo", art::paintSplashLogo());
        return out;
    }();
    return byName;
}

TEST(EffectPainter, ProvidesEveryNamedSpriteOnce) {
    // Uses the raw list, where a repeated name is still visible. The logo is added only to the
    // map, so it is not expected here.
    std::vector<art::NamedImage> list = art::paintEffectSprites();
    std::set<std::string> names;
    for (const art::NamedImage& n : list) EXPECT_TRUE(names.insert(n.name).second) << "duplicate " << n.name;
    EXPECT_EQ(names, (std::set<std::string>{"egg1", "egg4", "particle", "skull", "panel", "circle", "joystick_ring",
                                            "joystick_knob", "dash_icon", "crown", "star", "check", "medal_1", "medal_2",
                                            "medal_3"}));
}

TEST(EffectPainter, SpritesHaveClearCornersAndSomethingInside) {
    for (const auto& [name, img] : sprites()) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(img.empty());
        for (auto [x, y] : {std::pair{0, 0}, {img.width - 1, 0}, {0, img.height - 1}, {img.width - 1, img.height - 1}})
            EXPECT_EQ(img.at(x, y).a, 0);
        // One fortieth of the area, 2.5 percent, must be nearly opaque; thin shapes pass and blank
        // ones do not.
        EXPECT_GT(countAlpha(img, 200), img.width * img.height / 40);
        EXPECT_GT(countAlpha(img, 1, 199), 0) << "no soft edge";
    }
    // Only shapes that are filled in the middle are listed; the ring, for one, is meant to be
    // hollow.
    for (const char* solid : {"egg1", "egg4", "particle", "skull", "panel", "circle", "joystick_knob", "medal_1"}) {
        const engine::Image& img = sprites().at(solid);
        EXPECT_GE(img.at(img.width / 2, img.height / 2).a, 250) << solid << " centre";
    }
}

TEST(EffectPainter, TintableShapesArePureWhite) {
    // The engine tints these; any colour in them would shift every tint.
    for (const char* name : {"particle", "panel", "circle", "joystick_ring", "joystick_knob", "dash_icon"}) {
        const engine::Image& img = sprites().at(name);
        for (const engine::Rgba8& p : img.pixels) {
            if (p.a == 0) continue;
            // Slight grey shading is allowed but no hue: (230, 225, 220) passes with a spread of
            // 10, while (255, 255, 235) fails with 20.
            ASSERT_GE(std::min({p.r, p.g, p.b}), 215) << name;
            ASSERT_LE(std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}), 12) << name;
        }
    }
}

// Filtering mixes in the colour of transparent neighbours, so those must carry the shape's
// colour rather than black.
TEST(EffectPainter, TransparentPixelsAlongEdgesCarryTheEdgeColour) {
    for (const char* name : {"circle", "panel", "particle"}) {
        const engine::Image& img = sprites().at(name);
        int edgeNeighbours = 0;
        // The outermost rows and columns are left out so that all four neighbours exist.
        for (int y = 1; y + 1 < img.height; ++y) {
            for (int x = 1; x + 1 < img.width; ++x) {
                const engine::Rgba8& p = img.at(x, y);
                if (p.a != 0) continue;
                bool nextToShape = img.at(x - 1, y).a > 0 || img.at(x + 1, y).a > 0 || img.at(x, y - 1).a > 0 ||
                                   img.at(x, y + 1).a > 0;
                if (!nextToShape) continue;
                ++edgeNeighbours;
                EXPECT_GE(int(std::min({p.r, p.g, p.b})), 200) << name << " at " << x << "," << y;
            }
        }
        // Without this, a sprite with no transparent pixel beside its shape would pass unchecked.
        EXPECT_GT(edgeNeighbours, 0) << name;
    }
}

TEST(EffectPainter, PanelStretchesByNineSlicing) {
    // Between the slice borders every row equals every other, and so do the columns.
    const engine::Image& panel = sprites().at("panel");
    const int b = art::kPanelSliceBorder;
    // The two borders must leave a middle to stretch, or the loops below would compare nothing.
    ASSERT_LT(2 * b, panel.width);
    // Each row between the borders must match row `b` over the full width, so the side strips can
    // be stretched in height as well as the middle. The next loop asks the same of the columns.
    for (int y = b; y < panel.height - b; ++y)
        for (int x = 0; x < panel.width; ++x) ASSERT_EQ(panel.at(x, y), panel.at(x, b)) << x << "," << y;
    for (int x = b; x < panel.width - b; ++x)
        for (int y = 0; y < panel.height; ++y) ASSERT_EQ(panel.at(x, y), panel.at(b, y)) << x << "," << y;
    EXPECT_EQ(panel.at(0, 0).a, 0) << "corners are rounded";
}

TEST(EffectPainter, PelletsAreDistinctBrightDots) {
    const engine::Image& a = sprites().at("egg1");
    const engine::Image& b = sprites().at("egg4");
    // Sampled four pixels right of the centre, because both centres are close to white and would
    // look alike.
    EXPECT_GT(art_test::colourDistance(a.at(20, 16), b.at(20, 16)), 150.0);
    for (const engine::Image* egg : {&a, &b}) {
        engine::Rgba8 centre = egg->at(16, 16);
        EXPECT_GT(int(centre.r) + centre.g + centre.b, 3 * 225) << "a hot centre";
        // This point is 14 pixels above the centre, where only the faint outer glow should remain.
        EXPECT_GT(egg->at(16, 2).a, 0) << "a glow around the dot";
        EXPECT_LT(egg->at(16, 2).a, 100);
    }
}

TEST(EffectPainter, JoystickRingIsHollow) {
    const engine::Image& ring = sprites().at("joystick_ring");
    int c = ring.width / 2;
    // The rim is sampled 88 pixels straight above the centre.
    EXPECT_GE(ring.at(c, c - 88).a, 200) << "the rim";
    EXPECT_LT(ring.at(c, c).a, 80) << "a see-through middle";
}

TEST(EffectPainter, MedalsComeInThreeMetals) {
    // All three are read at the same point, so only the metal can make the colours differ. Medal
    // numbers run from 1 to 3, and the values just outside must throw.
    engine::Rgba8 gold = art::paintMedal(1).at(32, 50), silver = art::paintMedal(2).at(32, 50),
                  bronze = art::paintMedal(3).at(32, 50);
    EXPECT_GT(art_test::colourDistance(gold, silver), 40.0);
    EXPECT_GT(art_test::colourDistance(silver, bronze), 40.0);
    EXPECT_GT(art_test::colourDistance(gold, bronze), 40.0);
    for (int bad : {0, 4}) EXPECT_THROW(art::paintMedal(bad), std::out_of_range);
}

}  // namespace
