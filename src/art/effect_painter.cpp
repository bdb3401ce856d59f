/*
 * Builds the game's sprites and the splash logo from layered shapes. A painter starts from a
 * transparent image and composites from back to front: usually a dark, slightly enlarged
 * silhouette, then the body, then details and highlights, so swapping two fills changes the
 * picture. Soft glows go through paintRadial(), curved horns through sdPath(), the rest through
 * fillShape(). paintEffectSprites() collects the named sprites, while paintSplashLogo() is called
 * separately.
 */
#include "art/effect_painter.h"

#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "art/canvas.h"

namespace art {

namespace {

const Color kWhite{1, 1, 1, 1};
const Color kInk{0.10f, 0.10f, 0.15f, 1};

Color hex(const char* text) { return parseHexColor(text); }

// Per-pixel radial painter for glows and soft dots: alphaAt(r) with r in pixels, zero
// beyond reach.
template <class Fn>
void paintRadial(engine::Image& img, Vec2 c, float reach, Color colour, Fn alphaAt) {
    // The extra 1.5 pixels make room for the colour tint just outside the glow.
    Box box = around(c, reach + 1.5f);
    for (int y = std::max(box.y0, 0); y < std::min(box.y1, img.height); ++y) {
        for (int x = std::max(box.x0, 0); x < std::min(box.x1, img.width); ++x) {
            float r = length(Vec2{float(x) + 0.5f, float(y) + 0.5f} - c);
            float a = alphaAt(r);
            // Pixels with no alpha get just the tint, and only while they are still empty, so a
            // glow never erases what was painted before it.
            if (a > 0.0f)
                blendPixel(img, x, y, colour, a);
            else if (r < reach + 1.5f && img.at(x, y).a == 0)
                tintTransparent(img, x, y, colour);
        }
    }
}

// Three layers, from back to front: a faint glow out to 15 pixels, the dark rim of radius 7.8 and
// the bright core of radius 6.4, which leaves 1.4 pixels of rim showing.
engine::Image paintPellet(Color colour) {
    engine::Image img(32, 32);
    const Vec2 c{16, 16};
    paintRadial(img, c, 15.0f, colour, [](float r) {
        float t = clamp01(1.0f - r / 15.0f);
        // Squaring makes the glow fade quickly: alpha is 0.5 at the centre, 0.125 at 7.5 pixels
        // and 0 at 15.
        return 0.5f * t * t;
    });
    // A dark rim keeps the pellet readable on the bright lands (snow, ice).
    fillShape(img, [&](Vec2 p) { return sdCircle(p, c, 7.8f); }, darken(colour, 0.55f));
    fillShape(img, 0, 0, 32, 32, [&](Vec2 p) { return sdCircle(p, c, 6.4f); }, [&](Vec2 p, float) {
        // White up to 1 pixel from the centre, blending into the full colour at 5.
        return mix(kWhite, colour, smoothstep(1.0f, 5.0f, length(p - c)));
    });
    return img;
}

// A cubic Bezier stroke whose radius runs evenly from r0 at the first control point to r1 at the
// last.
struct TaperedPath {
    std::array<Vec2, 4> ctrl;
    float r0, r1;
};

// A Bezier curve never leaves the hull of its control points, so a box around those, widened by
// the larger radius, holds the whole stroke. The margin must cover whatever the caller adds around
// the path, such as an outline.
Box pathBox(const TaperedPath& path, float margin) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (Vec2 c : path.ctrl) {
        x0 = std::min(x0, c.x);
        y0 = std::min(y0, c.y);
        x1 = std::max(x1, c.x);
        y1 = std::max(y1, c.y);
    }
    float r = std::max(path.r0, path.r1) + margin;
    return {int(x0 - r) - 1, int(y0 - r) - 1, int(x1 + r) + 2, int(y1 + r) + 2};
}

// Approximates the curve by 12 tapered pieces and keeps the smallest distance. Neighbouring pieces
// share both the joint and its radius, so the stroke has no steps: going from 9 to 2, the first
// piece ends and the second begins at about 8.42.
float sdPath(Vec2 p, const TaperedPath& path) {
    constexpr int kSteps = 12;
    float best = 1e9f;
    Vec2 prev = path.ctrl[0];
    for (int i = 1; i <= kSteps; ++i) {
        float t0 = float(i - 1) / kSteps, t1 = float(i) / kSteps;
        Vec2 cur = bezier(path.ctrl, t1);
        best = std::min(best, sdTaperedSegment(p, prev, cur, path.r0 + (path.r1 - path.r0) * t0,
                                               path.r0 + (path.r1 - path.r0) * t1));
        prev = cur;
    }
    return best;
}

}  // namespace

engine::Image paintEgg1() { return paintPellet(hex("#ff3d7f")); }

engine::Image paintEgg4() { return paintPellet(hex("#33a8ff")); }

engine::Image paintParticleDot() {
    engine::Image img(32, 32);
    paintRadial(img, {16, 16}, 15.0f, kWhite, [](float r) {
        // Falls off from the squared distance, which keeps the middle fuller than the pellet glow:
        // halfway out the alpha is still 0.5625.
        float t = clamp01(1.0f - (r / 15.0f) * (r / 15.0f));
        return t * t;
    });
    return img;
}

engine::Image paintSkull() {
    engine::Image img(96, 96);
    // Cranium and jaw as one shape, used for both the outline and the fill so that the two always
    // match.
    auto head = [](Vec2 p) {
        return std::min(sdCircle(p, {48, 41}, 30.0f), sdRoundBox(p, {48, 70}, {17.0f, 13.0f}, 6.0f));
    };
    // Subtracting 3 from the distance grows the shape by 3 pixels. Painted first, it remains
    // visible as an outline around the white head.
    fillShape(img, [&](Vec2 p) { return head(p) - 3.0f; }, kInk);
    fillShape(img, 0, 0, 96, 96, head, [](Vec2 p, float) {
        // Shades by height: white down to y = 40, then gradually greyer towards the chin.
        return mix(kWhite, hex("#d9dde6"), smoothstep(40.0f, 84.0f, p.y));
    });
    for (float side : {-1.0f, 1.0f})
        fillShape(img, [&](Vec2 p) { return sdEllipse(p, {48 + 12.5f * side, 44}, 8.5f, 9.5f); }, kInk);
    // The nose; the subtracted half pixel enlarges the triangle a little and rounds its corners.
    fillShape(img, [](Vec2 p) { return sdTriangle(p, {48, 53}, {43.5f, 62}, {52.5f, 62}) - 0.5f; }, kInk);
    for (float tx : {41.0f, 48.0f, 55.0f})
        fillShape(img, [&](Vec2 p) { return sdSegment(p, {tx, 71}, {tx, 81}, 1.2f); }, kInk);
    return img;
}

engine::Image paintPanel() {
    engine::Image img(64, 64);
    // The corners curve over the first 18.5 pixels from each side, which stays within
    // kPanelSliceBorder (20). A larger radius would push the curve into the parts that nine-slice
    // scaling stretches.
    fillShape(img, [](Vec2 p) { return sdRoundBox(p, {32, 32}, {31.5f, 31.5f}, 18.0f); }, kWhite);
    return img;
}

engine::Image paintCircle() {
    engine::Image img(64, 64);
    // A radius of 31.5 in a 64 pixel image leaves half a pixel on each side for the soft edge.
    fillShape(img, [](Vec2 p) { return sdCircle(p, {32, 32}, 31.5f); }, kWhite);
    return img;
}

engine::Image paintJoystickRing() {
    engine::Image img(192, 192);
    const Vec2 c{96, 96};
    fillShape(img, [&](Vec2 p) { return sdCircle(p, c, 86.0f); }, withAlpha(kWhite, 0.16f));
    // A band from radius 83.5 to 92.5. It is painted after the faint disc and covers that disc's
    // edge at 86, so no second outline shows inside the ring.
    fillShape(img, [&](Vec2 p) { return std::abs(length(p - c) - 88.0f) - 4.5f; }, withAlpha(kWhite, 0.9f));
    return img;
}

engine::Image paintJoystickKnob() {
    engine::Image img(96, 96);
    const Vec2 c{48, 48};
    fillShape(img, 0, 0, 96, 96, [&](Vec2 p) { return sdCircle(p, c, 44.0f); }, [&](Vec2, float d) {
        // d is negative inside, so -d is the depth below the edge: grey at the rim, pure white
        // from 6 pixels inwards.
        return mix(kWhite, hex("#dfe3ea"), 1.0f - smoothstep(0.0f, 6.0f, -d));
    });
    return img;
}

engine::Image paintDashIcon() {
    engine::Image img(96, 96);
    // Both arms form a single shape, so a translucent fill does not come out stronger where they
    // meet at the tip. dy moves the whole chevron down.
    auto chevron = [](Vec2 p, float dy) {
        return std::min(sdSegment(p, {25, 44 + dy}, {48, 21 + dy}, 6.5f), sdSegment(p, {48, 21 + dy}, {71, 44 + dy}, 6.5f));
    };
    fillShape(img, [&](Vec2 p) { return chevron(p, 22.0f); }, withAlpha(kWhite, 0.6f));
    fillShape(img, [&](Vec2 p) { return chevron(p, 0.0f); }, kWhite);
    // Speed lines trailing behind.
    for (float x : {36.0f, 48.0f, 60.0f}) {
        // The middle line starts 4 pixels lower than the outer two; all three are 14 long.
        float top = x == 48.0f ? 74.0f : 70.0f;
        fillShape(img, [&](Vec2 p) { return sdSegment(p, {x, top}, {x, top + 14.0f}, 2.6f); }, withAlpha(kWhite, 0.5f));
    }
    return img;
}

engine::Image paintCrown() {
    engine::Image img(64, 64);
    // Band, three spikes, base and the balls on the tips merged into one shape, so the outline
    // runs around the whole crown instead of around its parts.
    auto crown = [](Vec2 p) {
        float d = sdRoundBox(p, {32, 38}, {22, 8}, 1.5f);
        d = std::min(d, sdTriangle(p, {10, 44}, {10, 17}, {25, 44}));
        d = std::min(d, sdTriangle(p, {18, 44}, {32, 12}, {46, 44}));
        d = std::min(d, sdTriangle(p, {39, 44}, {54, 17}, {54, 44}));
        d = std::min(d, sdRoundBox(p, {32, 49}, {23, 6}, 2.5f));
        for (Vec2 tip : {Vec2{10, 15}, Vec2{32, 10}, Vec2{54, 15}}) d = std::min(d, sdCircle(p, tip, 3.6f));
        return d;
    };
    const Color gold = hex("#ffcc33");
    // The brown silhouette is 2.2 pixels larger than the gold one and has to be painted before it.
    fillShape(img, [&](Vec2 p) { return crown(p) - 2.2f; }, hex("#8a5a00"));
    fillShape(img, 0, 0, 64, 64, crown, [&](Vec2 p, float) {
        // Lighter gold at the top turning into darker gold towards the base, between y = 12 and y
        // = 55.
        return mix(lighten(gold, 0.25f), darken(gold, 0.12f), smoothstep(12.0f, 55.0f, p.y));
    });
    fillShape(img, [](Vec2 p) { return sdCircle(p, {32, 49}, 3.2f); }, hex("#e8334a"));
    for (float x : {20.0f, 44.0f}) fillShape(img, [&](Vec2 p) { return sdCircle(p, {x, 49}, 2.4f); }, hex("#2f8cff"));
    return img;
}

engine::Image paintMedal(int place) {
    static const std::array<const char*, 3> kMetal{"#ffc93c", "#c9d2dc", "#d08a4c"};
    // Checked before the table is read, as place - 1 is the index: place 2 takes the second
    // colour, while 0 would wrap around to a huge index.
    if (place < 1 || place > 3) throw std::out_of_range("no medal for place " + std::to_string(place));
    const Color metal = hex(kMetal[size_t(place - 1)]);
    engine::Image img(64, 64);
    // The ribbons go first, because the disc, whose top is at y = 22, has to hide their lower ends
    // at y = 30.
    fillShape(img, [](Vec2 p) { return sdSegment(p, {21, 4}, {29, 30}, 6.0f); }, hex("#2f5fd0"));
    fillShape(img, [](Vec2 p) { return sdSegment(p, {43, 4}, {35, 30}, 6.0f); }, hex("#3d7bff"));
    const Vec2 c{32, 42};
    fillShape(img, [&](Vec2 p) { return sdCircle(p, c, 20.0f); }, darken(metal, 0.45f));
    fillShape(img, [&](Vec2 p) { return sdCircle(p, c, 18.0f); }, metal);
    // A light engraved ring from radius 11.2 to 13.8, inside the 2 pixel dark rim left by the two
    // discs before it.
    fillShape(img, [&](Vec2 p) { return std::abs(length(p - c) - 12.5f) - 1.3f; }, lighten(metal, 0.45f));
    fillShape(img, [&](Vec2 p) { return sdCircle(p, {c.x - 6, c.y - 6}, 3.0f); }, withAlpha(kWhite, 0.6f));
    return img;
}

engine::Image paintStar() {
    engine::Image img(64, 64);
    constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
    // The centre sits 2 pixels below the middle because a five-pointed star reaches further up
    // than down: its points span from y = 5 to about 57.5.
    const Vec2 c{32, 34};
    std::array<Vec2, 10> v;
    for (int k = 0; k < 10; ++k) {
        // With y growing downwards, the quarter turn back puts the first corner straight above the
        // centre, at (32, 5).
        float a = kTau * float(k) / 10.0f - kTau / 4.0f;
        // Even corners are the points, odd ones the notches between them.
        float r = k % 2 == 0 ? 29.0f : 12.5f;
        v[size_t(k)] = {c.x + r * std::cos(a), c.y + r * std::sin(a)};
    }
    auto star = [&](Vec2 p) {
        float d = 1e9f;
        // One triangle from the centre to each pair of neighbouring corners; the modulo closes the
        // outline from corner 9 back to 0.
        for (size_t k = 0; k < 10; ++k) d = std::min(d, sdTriangle(p, c, v[k], v[(k + 1) % 10]));
        return d;
    };
    const Color gold = hex("#ffcc33");
    fillShape(img, [&](Vec2 p) { return star(p) - 2.0f; }, hex("#8a5a00"));
    fillShape(img, 0, 0, 64, 64, star, [&](Vec2 p, float) {
        return mix(lighten(gold, 0.3f), darken(gold, 0.1f), smoothstep(8.0f, 60.0f, p.y));
    });
    return img;
}

engine::Image paintCheck() {
    engine::Image img(64, 64);
    // The two strokes share the corner at (27, 47), where their round ends make a smooth joint.
    auto tick = [](Vec2 p) { return std::min(sdSegment(p, {14, 34}, {27, 47}, 5.0f), sdSegment(p, {27, 47}, {51, 18}, 5.0f)); };
    fillShape(img, [](Vec2 p) { return sdCircle(p, {32, 32}, 30.0f); }, hex("#2ecc71"));
    fillShape(img, tick, kWhite);
    return img;
}

engine::Image paintSplashLogo() {
    engine::Image img(512, 256);
    constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
    // Centre line of the body, from the tail at t = 0 to the neck at t = 1: x goes from 60 to 360
    // while y swings up to 38 pixels around 150.
    auto spine = [&](float t) { return Vec2{60.0f + 300.0f * t, 150.0f + 38.0f * std::sin(kTau * 1.1f * t + 0.6f)}; };
    const Color green = hex("#5cc84a"), yellow = hex("#f2e35a"), horn = hex("#fff4cf");

    // Body from the tail forwards, so each segment overlaps the one behind it.
    constexpr int kSegments = 26;
    // Both ends are included, so 27 discs are painted. Their radius grows from 12 to 36, and every
    // third one is yellow.
    for (int i = 0; i <= kSegments; ++i) {
        float t = float(i) / kSegments;
        Vec2 c = spine(t);
        float r = 12.0f + 24.0f * t;
        Color base = (i % 3 == 0) ? yellow : green;
        fillShape(img, int(c.x - r) - 2, int(c.y - r) - 2, int(c.x + r) + 3, int(c.y + r) + 3,
                  [&](Vec2 p) { return sdCircle(p, c, r); }, [&](Vec2 p, float d) {
                      // Two shadows add up at the edge: a broad one fading over 8 pixels and a
                      // narrow one gone after 2. Right at the edge a channel keeps 0.7 * 0.65,
                      // about 45 percent of its value.
                      Color col = darken(base, 0.30f * (1.0f - smoothstep(0.0f, 8.0f, -d)));
                      col = darken(col, 0.35f * (1.0f - smoothstep(0.5f, 2.0f, -d)));
                      // A highlight up and to the left of the disc's centre, sized by the radius
                      // so that thin and thick segments look alike.
                      float glow = 1.0f - smoothstep(0.0f, r * 0.6f, length(p - (c + Vec2{-0.3f * r, -0.35f * r})));
                      return lighten(col, 0.2f * glow);
                  });
    }

    // Head facing right, horns reaching forward from its upper and lower sides.
    Vec2 tail = spine(1.0f);
    const Vec2 h{tail.x + 44.0f, tail.y - 14.0f};
    // The horns are painted before the head, which then covers their roots; the path starts inside
    // the head's ellipse for that reason.
    for (float side : {-1.0f, 1.0f}) {
        TaperedPath path{{{{h.x + 20, h.y + 30 * side}, {h.x + 52, h.y + 40 * side}, {h.x + 72, h.y + 22 * side},
                           {h.x + 78, h.y + 6 * side}}},
                         9.0f,
                         2.0f};
        // A margin of 3 leaves room for the 2 pixel outline and its soft edge, so one box serves
        // both fills.
        Box box = pathBox(path, 3.0f);
        fillShape(img, box, [&](Vec2 p) { return sdPath(p, path) - 2.0f; }, darken(horn, 0.55f));
        fillShape(img, box, [&](Vec2 p) { return sdPath(p, path); }, horn);
    }
    fillShape(img, around(h, 46.0f), [&](Vec2 p) { return sdEllipse(p, h, 46.0f, 42.0f); }, [&](Vec2 p, float d) {
        Color col = darken(green, 0.30f * (1.0f - smoothstep(0.0f, 9.0f, -d)));
        col = darken(col, 0.35f * (1.0f - smoothstep(0.5f, 2.0f, -d)));
        float glow = 1.0f - smoothstep(0.0f, 26.0f, length(p - (h + Vec2{-12, -14})));
        return lighten(col, 0.22f * glow);
    });
    // The side mirrors only the eye's position. Pupil and glint keep the same offsets in both
    // eyes, so both look right and catch the light from above.
    for (float side : {-1.0f, 1.0f}) {
        Vec2 e{h.x + 18.0f, h.y + 19.0f * side};
        // The box is sized for the outermost disc of radius 12.5; the smaller discs, even with
        // their offsets, stay within it.
        const Box box = around(e, 13.0f);
        fillShape(img, box, [&](Vec2 p) { return sdCircle(p, e, 12.5f); }, withAlpha(kInk, 0.6f));
        fillShape(img, box, [&](Vec2 p) { return sdCircle(p, e, 11.0f); }, kWhite);
        fillShape(img, box, [&](Vec2 p) { return sdCircle(p, e + Vec2{3.0f, 0.0f}, 5.5f); }, kInk);
        fillShape(img, box, [&](Vec2 p) { return sdCircle(p, e + Vec2{1.0f, -2.5f}, 1.8f); }, kWhite);
    }

    // Pellets ahead of the snake.
    const std::array<std::pair<Vec2, Color>, 3> pellets{
        {{{470, 70}, hex("#ff3d7f")}, {{488, 120}, hex("#33a8ff")}, {{462, 205}, hex("#ff3d7f")}}};
    for (const auto& pellet : pellets) {
        // Copied out: not every compiler lets a lambda capture a structured binding.
        const Vec2 pc = pellet.first;
        const Color colour = pellet.second;
        paintRadial(img, pc, 16.0f, colour, [](float r) {
            float t = clamp01(1.0f - r / 16.0f);
            return 0.45f * t * t;
        });
        // The solid disc and white centre cover the strongest part of the glow, so they must
        // follow it.
        fillShape(img, around(pc, 6.5f), [&](Vec2 p) { return sdCircle(p, pc, 6.5f); }, colour);
        fillShape(img, around(pc, 2.5f), [&](Vec2 p) { return sdCircle(p, pc, 2.5f); }, kWhite);
    }
    return img;
}

std::vector<NamedImage> paintEffectSprites() {
    std::vector<NamedImage> out;
    out.push_back({"egg1", paintEgg1()});
    out.push_back({"egg4", paintEgg4()});
    out.push_back({"particle", paintParticleDot()});
    out.push_back({"skull", paintSkull()});
    out.push_back({"panel", paintPanel()});
    out.push_back({"circle", paintCircle()});
    out.push_back({"joystick_ring", paintJoystickRing()});
    out.push_back({"joystick_knob", paintJoystickKnob()});
    out.push_back({"dash_icon", paintDashIcon()});
    out.push_back({"crown", paintCrown()});
    out.push_back({"star", paintStar()});
    out.push_back({"check", paintCheck()});
    // Name and picture come from the same number, and the loop stays within the places
    // paintMedal() accepts.
    for (int place = 1; place <= 3; ++place) out.push_back({"medal_" + std::to_string(place), paintMedal(place)});
    return out;
}

}  // namespace art
