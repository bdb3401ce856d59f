// The icons of the pause button and the switches: white shapes the widgets tint, each its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "art/control_icons.h"
#include "art/image_checks.h"

using art_test::countAlpha;

TEST(ControlIcons, EachIsAWhiteShapeWithClearCornersAndASoftEdge) {
    std::vector<art::NamedImage> icons = art::paintControlIcons();
    std::set<std::string> names;
    for (const art::NamedImage& n : icons) {
        SCOPED_TRACE(n.name);
        // `insert` reports false for a name already present, so a repeat is caught before the set
        // hides it.
        EXPECT_TRUE(names.insert(n.name).second) << "twice";
        const engine::Image& img = n.image;
        // Fatal checks, because the corner reads below rely on indices up to 95 being valid.
        ASSERT_EQ(img.width, 96);
        ASSERT_EQ(img.height, 96);
        for (auto [x, y] : {std::pair{0, 0}, {95, 0}, {0, 95}, {95, 95}}) EXPECT_EQ(img.at(x, y).a, 0);
        // At least 369 of the 9216 pixels must be nearly opaque, so an almost empty icon fails.
        EXPECT_GT(countAlpha(img, 200), 96 * 96 / 25);
        EXPECT_GT(countAlpha(img, 1, 199), 0) << "no soft edge";
        for (const engine::Rgba8& p : img.pixels)
            if (p.a > 0) {
                ASSERT_GE(std::min({p.r, p.g, p.b}), 250) << "tinted by the widgets, so white";
            }
    }
    EXPECT_EQ(names, (std::set<std::string>{"icon_pause", "icon_sound", "icon_music", "icon_vibration", "icon_slash"}));
}

// Only alpha is compared, since all the icons are white. A pixel counts when its alphas are more
// than 128 apart, and over 300 such pixels, about 3 percent of the icon, make a pair distinct.
TEST(ControlIcons, NoTwoIconsLookAlike) {
    std::vector<art::NamedImage> icons = art::paintControlIcons();
    for (size_t i = 0; i < icons.size(); ++i)
        for (size_t j = i + 1; j < icons.size(); ++j) {
            int differ = 0;
            for (size_t k = 0; k < icons[i].image.pixels.size(); ++k)
                differ += std::abs(int(icons[i].image.pixels[k].a) - int(icons[j].image.pixels[k].a)) > 128;
            EXPECT_GT(differ, 300) << icons[i].name << " and " << icons[j].name;
        }
}
