#include "art/zone_painter.h"

#include "art/canvas.h"
#include "engine/core/random.h"

namespace art {

namespace {
const Color kMortar{0.12f, 0.08f, 0.10f, 1};
const Color kStone{0.42f, 0.36f, 0.40f, 1};
const Color kRim{1.0f, 0.36f, 0.18f, 1};
const Color kRimCore{1.0f, 0.86f, 0.52f, 1};
constexpr int kRimRows = 18;
constexpr int kCourses = 2;
constexpr int kBlocksPerCourse = 6;
}  // namespace

engine::Image paintZoneWall() {
    const int w = kZoneWallWidth, h = kZoneWallHeight;
    engine::Image img(w, h, toRgba8(kMortar));
    // A private generator: painting never moves the game's draws.
    engine::Random rng(0x2a11);
    const float courseH = float(h - kRimRows) / kCourses;
    const float blockW = float(w) / kBlocksPerCourse;
    for (int c = 0; c < kCourses; ++c) {
        float offset = c % 2 ? blockW * 0.5f : 0.0f;  // bond: every other course shifted
        for (int b = -1; b <= kBlocksPerCourse; ++b) {
            Vec2 centre{offset + (float(b) + 0.5f) * blockW, (float(c) + 0.5f) * courseH};
            Vec2 half{blockW * 0.5f - 3.0f, courseH * 0.5f - 3.0f};
            Color stone = mix(kStone, darken(kStone, 0.35f), rng.range(0.0f, 1.0f));
            fillShape(
                img, around(centre, blockW), [&](Vec2 p) { return sdRoundBox(p, centre, half, 5.0f); },
                [&](Vec2 p, float) {
                    // Lit from above, darker towards the block's lower edge.
                    float t = clamp01((p.y - (centre.y - half.y)) / (2.0f * half.y));
                    return mix(lighten(stone, 0.18f), darken(stone, 0.25f), t);
                });
        }
    }
    // The rim: a hot line that fades towards the stones.
    for (int y = h - kRimRows; y < h; ++y) {
        float t = float(y - (h - kRimRows)) / float(kRimRows - 1);  // 0 at the stones, 1 at the edge
        Color c = t > 0.7f ? kRimCore : mix(darken(kRim, 0.3f), kRim, t / 0.7f);
        for (int x = 0; x < w; ++x) img.at(x, y) = toRgba8(c);
    }
    return img;
}

}  // namespace art
