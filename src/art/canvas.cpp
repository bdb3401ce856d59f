/*
 * Holds the larger pieces the painters draw with: colour parsing, distance functions and the pixel
 * blend. A distance function answers how far a pixel centre lies from a shape's edge, negative
 * inside; coverage() turns that into a 0 to 1 weight, and blendPixel() lays the colour down with
 * it. Nothing is kept between calls, so the order of painting alone decides what ends up on top.
 */
#include "art/canvas.h"

#include <stdexcept>

namespace art {

namespace {

int hexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

}  // namespace

Color parseHexColor(const std::string& text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        throw std::invalid_argument("expected a colour \"#rrggbb\", got \"" + text + "\"");
    // Alpha starts at 1, so a text with six digits gives an opaque colour.
    float channels[4] = {0, 0, 0, 1};
    // The length is 7 or 9 here, so the digits come in whole pairs and text[i + 1] exists.
    for (size_t i = 1, ch = 0; i < text.size(); i += 2, ++ch) {
        int hi = hexDigit(text[i]);
        int lo = hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) throw std::invalid_argument("expected a colour \"#rrggbb\", got \"" + text + "\"");
        channels[ch] = float(hi * 16 + lo) / 255.0f;
    }
    return {channels[0], channels[1], channels[2], channels[3]};
}

float sdRoundBox(Vec2 p, Vec2 centre, Vec2 halfSize, float radius) {
    float qx = std::abs(p.x - centre.x) - halfSize.x + radius;
    float qy = std::abs(p.y - centre.y) - halfSize.y + radius;
    float outside = length({std::max(qx, 0.0f), std::max(qy, 0.0f)});
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// The clamped h picks the nearest point of the segment, and a segment of zero length becomes a
// circle around a.
float sdSegment(Vec2 p, Vec2 a, Vec2 b, float radius) {
    Vec2 pa = p - a, ba = b - a;
    float denom = dot(ba, ba);
    float h = denom > 0 ? clamp01(dot(pa, ba) / denom) : 0.0f;
    return length(pa - ba * h) - radius;
}

float sdTaperedSegment(Vec2 p, Vec2 a, Vec2 b, float ra, float rb) {
    Vec2 pb = b - a;
    Vec2 q0 = p - a;
    float h = dot(pb, pb);
    if (h <= 1e-6f) return length(q0) - std::max(ra, rb);
    // Coordinates across and along the axis, scaled so that b lies at (0, 1); abs() folds the two
    // mirrored sides into one.
    Vec2 q{std::abs(dot(q0, {pb.y, -pb.x})) / h, dot(q0, pb) / h};
    float rdiff = ra - rb;
    if (rdiff * rdiff >= h) return std::min(length(q0) - ra, length(p - b) - rb);  // one end swallows the other
    Vec2 c{std::sqrt(h - rdiff * rdiff), rdiff};
    // k tells which part is nearest: below 0 the round end at a, above c.x the one at b, in
    // between the slanted side.
    float k = c.x * q.y - c.y * q.x;
    float m = dot(c, q);
    float n = dot(q, q);
    if (k < 0.0f) return std::sqrt(h * n) - ra;
    if (k > c.x) return std::sqrt(h * (n + 1.0f - 2.0f * q.y)) - rb;
    return m - ra;
}

float sdTriangle(Vec2 p, Vec2 p0, Vec2 p1, Vec2 p2) {
    Vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
    Vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
    auto proj = [](Vec2 v, Vec2 e) { return v - e * clamp01(dot(v, e) / dot(e, e)); };
    Vec2 pq0 = proj(v0, e0), pq1 = proj(v1, e1), pq2 = proj(v2, e2);
    // The sign of the winding, so the corners may be given in either order.
    float s = (e0.x * e2.y - e0.y * e2.x) > 0 ? 1.0f : -1.0f;
    float dx = std::min({dot(pq0, pq0), dot(pq1, pq1), dot(pq2, pq2)});
    float dy = std::min({s * (v0.x * e0.y - v0.y * e0.x), s * (v1.x * e1.y - v1.y * e1.x),
                         s * (v2.x * e2.y - v2.y * e2.x)});
    return -std::sqrt(dx) * (dy < 0 ? -1.0f : 1.0f);
}

void blendPixel(engine::Image& img, int x, int y, Color c, float cover) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
    float sa = clamp01(c.a * cover);
    if (sa <= 0.0f) return;
    engine::Rgba8& px = img.at(x, y);
    // An empty pixel is replaced, not mixed, so a tint left there with alpha 0 cannot affect the
    // colour.
    if (sa >= 1.0f || px.a == 0) {
        px = toRgba8({c.r, c.g, c.b, sa});
        return;
    }
    Color dst = fromRgba8(px);
    // Colours are weighted by alpha and divided by the total again: half-covering white over
    // opaque black gives alpha 1 and channels of 0.5.
    float outA = sa + dst.a * (1.0f - sa);
    Color out{0, 0, 0, outA};
    if (outA > 0.0f) {
        float k = dst.a * (1.0f - sa);
        out.r = (c.r * sa + dst.r * k) / outA;
        out.g = (c.g * sa + dst.g * k) / outA;
        out.b = (c.b * sa + dst.b * k) / outA;
    }
    px = toRgba8(out);
}

engine::Image mirroredHorizontally(const engine::Image& img) {
    engine::Image out(img.width, img.height);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) out.at(img.width - 1 - x, y) = img.at(x, y);
    return out;
}

}  // namespace art
