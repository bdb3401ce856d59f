/*
 * Draws the button symbols in white on square transparent images. Each painter joins simple shapes
 * by taking the smallest of their distances and fills the result in one or two passes;
 * paintControlIcons() runs them all and pairs the images with names.
 */
#include "art/control_icons.h"

#include <cmath>

#include "art/canvas.h"

namespace art {

namespace {

constexpr int kSize = 96;
const Color kWhite{1, 1, 1, 1};

// A ring of radius r and half-thickness t around c, kept to the wedge that opens to the right
// (within 45 degrees of +x).
float sdWaveArc(Vec2 p, Vec2 c, float r, float t) {
    // The larger of two distances is the overlap of ring and wedge. The factor 0.7071 turns |y| -
    // x into a true distance from the 45 degree lines, so the cut ends get the same soft edge as
    // the ring.
    Vec2 d = p - c;
    float ring = std::fabs(length(d) - r) - t;
    float wedge = (std::fabs(d.y) - d.x) * 0.70710678f;
    return std::max(ring, wedge);
}

}  // namespace

engine::Image paintPauseIcon() {
    engine::Image img(kSize, kSize);
    fillShape(img, [](Vec2 p) {
        return std::min(sdRoundBox(p, {35, 48}, {9, 28}, 4.0f), sdRoundBox(p, {61, 48}, {9, 28}, 4.0f));
    }, kWhite);
    return img;
}

engine::Image paintSoundIcon() {
    engine::Image img(kSize, kSize);
    fillShape(img, [](Vec2 p) {
        float body = sdRoundBox(p, {24, 48}, {9, 12}, 2.5f);
        float cone = std::min(sdTriangle(p, {28, 36}, {50, 18}, {50, 78}), sdTriangle(p, {28, 36}, {50, 78}, {28, 60}));
        return std::min(body, cone);
    }, kWhite);
    fillShape(img, [](Vec2 p) {
        // Both arcs are centred on the cone's wide edge at x = 50, and cover radii 10.5 to 17.5
        // and 24.5 to 31.5.
        return std::min(sdWaveArc(p, {50, 48}, 14.0f, 3.5f), sdWaveArc(p, {50, 48}, 28.0f, 3.5f));
    }, kWhite);
    return img;
}

engine::Image paintMusicIcon() {
    engine::Image img(kSize, kSize);
    fillShape(img, [](Vec2 p) {
        float heads = std::min(sdEllipse(p, {29, 70}, 12, 9), sdEllipse(p, {65, 62}, 12, 9));
        // The stems stand 10 to the right of their heads' centres, and the beam joins their upper
        // ends.
        float stems = std::min(sdSegment(p, {39, 68}, {39, 26}, 3.5f), sdSegment(p, {75, 60}, {75, 18}, 3.5f));
        float beam = sdSegment(p, {39, 26}, {75, 18}, 6.0f);
        return std::min(heads, std::min(stems, beam));
    }, kWhite);
    return img;
}

engine::Image paintVibrationIcon() {
    engine::Image img(kSize, kSize);
    fillShape(img, [](Vec2 p) {
        // Taking the absolute distance leaves a hollow outline, 3.5 pixels to either side of the
        // box's edge.
        float phone = std::fabs(sdRoundBox(p, {48, 48}, {15, 27}, 6.0f)) - 3.5f;
        float speaker = sdSegment(p, {43, 29}, {53, 29}, 2.2f);
        float button = sdCircle(p, {48, 66}, 3.5f);
        return std::min(phone, std::min(speaker, button));
    }, kWhite);
    fillShape(img, [](Vec2 p) {
        float d = 1e9f;
        // Mirrors the lines about x = 48: the long ones stand at 23 and 73, the short ones at 13
        // and 83.
        for (float side : {-1.0f, 1.0f}) {
            d = std::min(d, sdSegment(p, {48 + side * 25, 36}, {48 + side * 25, 60}, 3.0f));
            d = std::min(d, sdSegment(p, {48 + side * 35, 41}, {48 + side * 35, 55}, 3.0f));
        }
        return d;
    }, withAlpha(kWhite, 0.85f));
    return img;
}

engine::Image paintSlashIcon() {
    engine::Image img(kSize, kSize);
    fillShape(img, [](Vec2 p) { return sdSegment(p, {18, 18}, {78, 78}, 6.0f); }, kWhite);
    return img;
}

std::vector<NamedImage> paintControlIcons() {
    std::vector<NamedImage> out;
    out.push_back({"icon_pause", paintPauseIcon()});
    out.push_back({"icon_sound", paintSoundIcon()});
    out.push_back({"icon_music", paintMusicIcon()});
    out.push_back({"icon_vibration", paintVibrationIcon()});
    out.push_back({"icon_slash", paintSlashIcon()});
    return out;
}

}  // namespace art
