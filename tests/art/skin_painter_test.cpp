/*
 * Paints each look of skins.json and checks the four images art::paintSkin returns for it: size,
 * outline, proportions, eye and horn placement, and colour. Most tests walk one shared list that
 * is filled on first use and only read afterwards, so they can run in any order or alone. The test
 * that varies a horn or eye style paints its own images from a changed copy of a look. Shape and
 * colour are judged by counting pixels against tolerances, not against stored pictures, so small
 * changes in the painting pass as long as these limits hold.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "art/image_checks.h"
#include "art/skin_painter.h"

namespace {

using art::SkinImages;
using art::SkinLook;
using art_test::countAlpha;

struct Painted {
    SkinLook look;
    SkinImages images;
};

// The whole catalogue painted once for all tests of this file.
const std::vector<Painted>& paintedCatalogue() {
    // The static local is filled by the first call, and later calls return the same vector.
    // References into it stay valid until the program ends, so tests may keep them.
    static const std::vector<Painted> all = [] {
        std::vector<Painted> out;
        for (const SkinLook& look : art::parseSkinCatalogue(art_test::readDataFile("skins.json")))
            out.push_back({look, art::paintSkin(look)});
        return out;
    }();
    return all;
}

struct Part {
    const char* name;
    // A pointer to member picks one image out of any SkinImages, as in p.images.*part.image, so a
    // single loop can cover all four sprites and still name the failing one.
    const engine::Image SkinImages::*image;
    int width, height;
};
// The order matters: the centre check below picks entries 0, 1 and 3 by index, so a new or moved
// row must keep the horn out of that choice.
const Part kParts[] = {
    {"Kafa", &SkinImages::Kafa, 64, 64},
    {"Govde", &SkinImages::Govde, 64, 64},
    {"Boynuz", &SkinImages::Boynuz, 32, 48},
    {"Kuyruk", &SkinImages::Kuyruk, 64, 64},
};

TEST(SkinPainter, EverySpriteIsASolidShapeWithClearCornersAndSoftEdges) {
    for (const Painted& p : paintedCatalogue()) {
        for (const Part& part : kParts) {
            const engine::Image& img = p.images.*part.image;
            SCOPED_TRACE(p.look.name + " " + part.name);
            ASSERT_EQ(img.width, part.width);
            ASSERT_EQ(img.height, part.height);
            for (auto [x, y] : {std::pair{0, 0}, {img.width - 1, 0}, {0, img.height - 1}, {img.width - 1, img.height - 1}})
                EXPECT_EQ(img.at(x, y).a, 0) << "corner " << x << "," << y;
            // More than a sixth of the image must be fully opaque: over 682 of the 4096 pixels of
            // a 64 by 64 sprite, over 256 of the 1536 of the horn.
            EXPECT_GT(countAlpha(img, 255), img.width * img.height / 6);
            int soft = countAlpha(img, 1, 254);
            EXPECT_GT(soft, 20) << "edges are not anti-aliased";
            // Bounded from above as well, since a blurred blob would have plenty of soft pixels
            // but hardly any solid ones.
            EXPECT_LT(soft, countAlpha(img, 255)) << "the shape is mostly fringe";
        }
        // The horn is left out because its image is 32 wide: its columns end at 31, so there is no
        // pixel at x 32.
        for (const Part& part : {kParts[0], kParts[1], kParts[3]})
            EXPECT_EQ((p.images.*part.image).at(32, 32).a, 255) << p.look.name << " " << part.name << " centre";
    }
}

TEST(SkinPainter, HeadIsLargerThanABodySegmentAndTheTailSmaller) {
    for (const Painted& p : paintedCatalogue()) {
        // Counting from alpha 128 lets edge pixels in when they are at least about half covered,
        // so the count comes close to the area of the shape.
        int head = countAlpha(p.images.Kafa, 128), body = countAlpha(p.images.Govde, 128),
            tail = countAlpha(p.images.Kuyruk, 128);
        // Integer arithmetic keeps the margins at a tenth: with a body of 2000 pixels the head
        // needs more than 2200 and the tail fewer than 1800.
        EXPECT_GT(head, body * 11 / 10) << p.look.name;
        EXPECT_LT(tail, body * 9 / 10) << p.look.name;
    }
}

// Sprites face up: the eyes sit in the front (top) half of the head and the tail narrows
// towards the bottom.
TEST(SkinPainter, HeadLooksForwardAndTailTapersBackwards) {
    // Only fully opaque pixels qualify, so a fringe pixel with a bright or dark colour is not
    // taken for part of an eye.
    auto isEyeWhite = [](engine::Rgba8 c) { return c.a == 255 && c.r > 240 && c.g > 240 && c.b > 240; };
    auto isPupil = [](engine::Rgba8 c) { return c.a == 255 && c.r < 40 && c.g < 40 && c.b < 45; };
    for (const Painted& p : paintedCatalogue()) {
        const engine::Image& head = p.images.Kafa;
        int whiteFront = 0, whiteBack = 0, pupils = 0, leftWhite = 0, rightWhite = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                engine::Rgba8 c = head.at(x, y);
                // Each white pixel is counted once by front or back and once by left or right, so
                // both pairs add up to the same total.
                if (isEyeWhite(c)) {
                    (y < 32 ? whiteFront : whiteBack)++;
                    (x < 32 ? leftWhite : rightWhite)++;
                }
                if (isPupil(c) && y < 32) ++pupils;
            }
        }
        SCOPED_TRACE(p.look.name);
        EXPECT_GT(whiteFront, 40);
        // The division drops the fraction: with 45 white pixels in front the limit is 4, so at
        // most 3 may lie in the back half.
        EXPECT_LT(whiteBack, whiteFront / 10);
        EXPECT_GT(pupils, 15);
        // The sides may differ by a fifth of all white pixels: 60 on the left and 40 on the right
        // just pass, with a difference of 20 and a tolerance of 20.
        EXPECT_NEAR(leftWhite, rightWhite, (leftWhite + rightWhite) / 5) << "two matching eyes";

        auto rowWidth = [](const engine::Image& img, int y) { int n = 0; for (int x = 0; x < img.width; ++x) n += img.at(x, y).a >= 128; return n; };
        const engine::Image& tail = p.images.Kuyruk;
        // Row 24 lies in the upper half and row 52 near the bottom; if the lower one is 10 pixels
        // wide, the upper one needs at least 21.
        EXPECT_GT(rowWidth(tail, 24), 2 * rowWidth(tail, 52));
    }
}

TEST(SkinPainter, HornGrowsFromTheBottomCentreToATipAtTheTop) {
    for (const Painted& p : paintedCatalogue()) {
        const engine::Image& horn = p.images.Boynuz;
        // Both rows start outside the image on the wrong side, so the first solid pixel sets them,
        // and a horn without one fails the checks on tip and base.
        int topRow = horn.height, bottomRow = -1, baseX = 0, baseN = 0;
        for (int y = 0; y < horn.height; ++y) {
            for (int x = 0; x < horn.width; ++x) {
                if (horn.at(x, y).a < 128) continue;
                topRow = std::min(topRow, y);
                bottomRow = std::max(bottomRow, y);
                if (y >= horn.height - 10) {
                    baseX += x;
                    ++baseN;
                }
            }
        }
        SCOPED_TRACE(p.look.name);
        EXPECT_LE(topRow, 14) << "tip reaches the top";
        EXPECT_GE(bottomRow, horn.height - 8) << "base sits at the bottom";
        // Must stop the test here, because the next check divides by this count.
        ASSERT_GT(baseN, 0);
        // 16 is the middle of the 32 pixel width, so an average column from 12 to 20 passes.
        EXPECT_NEAR(double(baseX) / baseN, 16.0, 4.0) << "base is centred for the pivot";
        // Thicker at the base than at the tip: compare the ends of the horn's height.
        int quarter = (bottomRow - topRow + 1) / 4, tipArea = 0, baseArea = 0;
        for (int x = 0; x < horn.width; ++x) {
            // k counts inwards from both ends. With the top at row 5 and the bottom at row 46 the
            // horn is 42 rows high and a quarter is 10, so rows 5 to 14 are compared with rows 46
            // to 37.
            for (int k = 0; k < quarter; ++k) {
                tipArea += horn.at(x, topRow + k).a >= 128;
                baseArea += horn.at(x, bottomRow - k).a >= 128;
            }
        }
        EXPECT_LT(tipArea, baseArea);
    }
}

TEST(SkinPainter, EverySkinLooksDifferent) {
    const std::vector<Painted>& all = paintedCatalogue();
    for (size_t i = 0; i < all.size(); ++i) {
        for (size_t j = i + 1; j < all.size(); ++j) {
            EXPECT_FALSE(art_test::sameImage(all[i].images.Govde, all[j].images.Govde))
                << all[i].look.name << " and " << all[j].look.name << " have the same body";
            EXPECT_FALSE(art_test::sameImage(all[i].images.Kafa, all[j].images.Kafa))
                << all[i].look.name << " and " << all[j].look.name << " have the same head";
        }
    }
}

// The look's own colours must show: the base on the body, the pattern's second colour
// wherever there is a pattern, and on average the horn colour on the horn.
TEST(SkinPainter, PaintsTheCataloguedColours) {
    // Gives the fraction of the fully opaque pixels that lie within a colour distance of 45 from
    // the target. An image without opaque pixels gives 0/0, which is not a number and fails the
    // comparisons below.
    auto share = [](const engine::Image& img, art::Color target) {
        engine::Rgba8 t = art::toRgba8(target);
        int near = 0, opaque = 0;
        for (const engine::Rgba8& c : img.pixels) {
            if (c.a < 255) continue;
            ++opaque;
            near += art_test::colourDistance(c, t) < 45.0;
        }
        return double(near) / double(opaque);
    };
    for (const Painted& p : paintedCatalogue()) {
        SCOPED_TRACE(p.look.name);
        EXPECT_GT(share(p.images.Govde, p.look.base), 0.10);
        if (p.look.pattern != art::Pattern::Solid) {
            EXPECT_GT(share(p.images.Govde, p.look.second), 0.04);
        }
        double r = 0, g = 0, b = 0, n = 0;
        for (const engine::Rgba8& c : p.images.Boynuz.pixels) {
            if (c.a < 255) continue;
            r += c.r;
            g += c.g;
            b += c.b;
            ++n;
        }
        // A mean of channel values stays within 0 to 255, so the cast only drops the fraction.
        engine::Rgba8 mean{uint8_t(r / n), uint8_t(g / n), uint8_t(b / n), 255};
        EXPECT_LT(art_test::colourDistance(mean, art::toRgba8(p.look.hornColor)), 60.0) << "horn colour";
    }
}

TEST(SkinPainter, ShapesAndStylesChangeTheSprites) {
    SkinLook base = art::parseSkinCatalogue(art_test::readDataFile("skins.json")).front();
    SkinImages reference = art::paintSkin(base);
    for (art::HornShape h : {art::HornShape::Curved, art::HornShape::Spike, art::HornShape::Hook, art::HornShape::Tusk,
                             art::HornShape::Pincer, art::HornShape::Antler}) {
        // The look's own shape is skipped, as painting it again should give the reference image
        // and fail the check for a difference.
        if (h == base.horn) continue;
        // A fresh copy each time, so the painted look differs from the reference in this one field
        // and not in those of earlier rounds.
        SkinLook look = base;
        look.horn = h;
        EXPECT_FALSE(art_test::sameImage(art::paintSkin(look).Boynuz, reference.Boynuz)) << art::hornShapeName(h);
    }
    for (art::EyeStyle e : {art::EyeStyle::Round, art::EyeStyle::Big, art::EyeStyle::Angry, art::EyeStyle::Sleepy,
                            art::EyeStyle::Slit, art::EyeStyle::Square}) {
        if (e == base.eyes) continue;
        SkinLook look = base;
        look.eyes = e;
        SkinImages painted = art::paintSkin(look);
        EXPECT_FALSE(art_test::sameImage(painted.Kafa, reference.Kafa)) << art::eyeStyleName(e);
        // This compares whole images, so the body has to come out the same on every call and must
        // not depend on what was painted for the head.
        EXPECT_TRUE(art_test::sameImage(painted.Govde, reference.Govde)) << "eyes belong to the head only";
    }
}

TEST(SkinPainter, MirroredHornIsTheLeftHandOne) {
    const engine::Image& horn = paintedCatalogue().front().images.Boynuz;
    engine::Image left = art::mirroredHorizontally(horn);
    // The widths must agree before the loop reads pixels: column 0 of the mirrored image is
    // compared with column 31 of the horn.
    ASSERT_EQ(left.width, horn.width);
    for (int y = 0; y < horn.height; ++y)
        for (int x = 0; x < horn.width; ++x) ASSERT_EQ(left.at(x, y), horn.at(horn.width - 1 - x, y));
    EXPECT_FALSE(art_test::sameImage(left, horn)) << "a horn that is its own mirror image cannot curve inwards";
}

}  // namespace
