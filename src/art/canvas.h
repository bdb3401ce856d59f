#pragma once
// Float colours, signed-distance shapes and coverage compositing onto engine::Image.
// Coordinates are pixel units with y growing downwards (image rows); pixel centres sit at +0.5.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/media/image.h"

namespace art {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;  // 0..1, straight alpha
};

// "#rrggbb" or "#rrggbbaa"; throws std::invalid_argument on anything else.
Color parseHexColor(const std::string& text);

// min/max rather than std::clamp: compiles to branch-free code, which matters per pixel.
inline float clamp01(float v) { return std::min(std::max(v, 0.0f), 1.0f); }

inline engine::Rgba8 toRgba8(Color c) {
    auto byte = [](float v) { return uint8_t(clamp01(v) * 255.0f + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}
inline Color fromRgba8(engine::Rgba8 c) {
    constexpr float k = 1.0f / 255.0f;
    return {float(c.r) * k, float(c.g) * k, float(c.b) * k, float(c.a) * k};
}

inline Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
inline Color darken(Color c, float amount) { return mix(c, {0, 0, 0, c.a}, amount); }
inline Color lighten(Color c, float amount) { return mix(c, {1, 1, 1, c.a}, amount); }
inline Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

inline float smoothstep(float e0, float e1, float x) {
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}
// Alpha coverage of a pixel whose centre lies at signed distance d (pixels) from an edge.
inline float coverage(float d) { return clamp01(0.5f - d); }

using engine::Vec2;
inline float length(Vec2 a) { return a.magnitude(); }
// The cubic Bezier curve through c[0] and c[3] with c[1], c[2] as control points.
inline Vec2 bezier(const std::array<Vec2, 4>& c, float t) {
    float s = 1.0f - t;
    return c[0] * (s * s * s) + c[1] * (3 * s * s * t) + c[2] * (3 * s * t * t) + c[3] * (t * t * t);
}

// Signed distances: negative inside.
inline float sdCircle(Vec2 p, Vec2 c, float r) { return length(p - c) - r; }
// Good for gentle ellipses (axis ratio near 1), which is all the art uses.
inline float sdEllipse(Vec2 p, Vec2 c, float rx, float ry) {
    Vec2 q{(p.x - c.x) / rx, (p.y - c.y) / ry};
    return (length(q) - 1.0f) * std::min(rx, ry);
}
float sdRoundBox(Vec2 p, Vec2 centre, Vec2 halfSize, float radius);
float sdSegment(Vec2 p, Vec2 a, Vec2 b, float radius);
// A segment whose thickness goes from ra at a to rb at b (exact).
float sdTaperedSegment(Vec2 p, Vec2 a, Vec2 b, float ra, float rb);
float sdTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c);

// Source-over compositing of a straight-alpha colour with extra coverage.
void blendPixel(engine::Image& img, int x, int y, Color c, float cover);

// Gives a fully transparent pixel just outside a shape the shape's colour (alpha stays 0), so
// that filtered scaling does not pull dark fringes into the anti-aliased edge.
inline void tintTransparent(engine::Image& img, int x, int y, Color c) {
    engine::Rgba8 v = toRgba8(c);
    v.a = 0;
    img.at(x, y) = v;
}

struct Box {
    int x0, y0, x1, y1;  // [x0, x1) x [y0, y1)
};
// The pixels a shape of reach r around c can touch, with a margin for the soft edge.
inline Box around(Vec2 c, float r) {
    return {int(std::floor(c.x - r)) - 1, int(std::floor(c.y - r)) - 1, int(std::ceil(c.x + r)) + 2,
            int(std::ceil(c.y + r)) + 2};
}
inline float hypot2(float x, float y) { return std::sqrt(x * x + y * y); }

// Paints every pixel in the box [x0,x1)x[y0,y1) (clipped) whose coverage is non-zero.
// shade(p, d) returns the colour for a pixel at centre p and signed distance d.
template <class Sdf, class Shade>
void fillShape(engine::Image& img, int x0, int y0, int x1, int y1, Sdf sdf, Shade shade) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, img.width);
    y1 = std::min(y1, img.height);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            Vec2 p{float(x) + 0.5f, float(y) + 0.5f};
            float d = sdf(p);
            float cov = coverage(d);
            if (cov > 0.0f) {
                blendPixel(img, x, y, shade(p, d), cov);
            } else if (d < 1.5f && img.at(x, y).a == 0) {
                tintTransparent(img, x, y, shade(p, d));
            }
        }
    }
}

template <class Sdf, class Shade>
void fillShape(engine::Image& img, Box box, Sdf sdf, Shade shade) {
    fillShape(img, box.x0, box.y0, box.x1, box.y1, sdf, shade);
}

template <class Sdf>
void fillShape(engine::Image& img, Box box, Sdf sdf, Color c) {
    fillShape(img, box.x0, box.y0, box.x1, box.y1, sdf, [c](Vec2, float) { return c; });
}

template <class Sdf>
void fillShape(engine::Image& img, Sdf sdf, Color c) {
    fillShape(img, 0, 0, img.width, img.height, sdf, [c](Vec2, float) { return c; });
}

// The union of many shapes: per pixel, the nearest signed distance and a tag carried by the
// shape that gave it. Each shape is only evaluated inside its own box.
class DistanceField {
public:
    DistanceField(int width, int height)
        : width_(width), height_(height), dist_(size_t(width) * size_t(height), 1e9f), tag_(dist_.size(), 0.0f) {}

    template <class Sdf>
    void add(Box box, Sdf sdf, float tag) {
        for (int y = std::max(box.y0, 0); y < std::min(box.y1, height_); ++y) {
            for (int x = std::max(box.x0, 0); x < std::min(box.x1, width_); ++x) {
                float d = sdf(Vec2{float(x) + 0.5f, float(y) + 0.5f});
                size_t i = size_t(y) * size_t(width_) + size_t(x);
                if (d < dist_[i]) {
                    dist_[i] = d;
                    tag_[i] = tag;
                }
            }
        }
    }
    float distance(int x, int y) const { return dist_[size_t(y) * size_t(width_) + size_t(x)]; }
    float tag(int x, int y) const { return tag_[size_t(y) * size_t(width_) + size_t(x)]; }

private:
    int width_, height_;
    std::vector<float> dist_, tag_;
};

engine::Image mirroredHorizontally(const engine::Image& img);

}  // namespace art
