/*
 * Paints the head, body, horn and tail sprites of one skin. Shape and colour are kept apart:
 * per-pixel distances, pattern coordinates and lighting are computed once per shape, on first use,
 * and held in function-local statics that all skins share, while painting a look only colours
 * those tables in. Distances are in pixels, negative inside a shape and positive outside, and
 * their coverage becomes the alpha. The head's nostrils and eyes are drawn over its finished
 * surface, so that surface has to come first.
 */
#include "art/skin_painter.h"

#include <array>
#include <cmath>
#include <vector>

#include "art/noise.h"

namespace art {

namespace {

const Color kEyeWhite{1, 1, 1, 1};
const Color kPupil{0.07f, 0.07f, 0.10f, 1};
// Partly transparent, so the skin's colour still shows through the ring.
const Color kEyeRing{0.05f, 0.05f, 0.08f, 0.55f};

float ffloor(float x) { return float(floorToInt(x)); }
// Stays in [0, 1) for negative input as well, -0.25 giving 0.75, so repeating patterns continue
// evenly across the centre line.
float frac(float x) { return x - ffloor(x); }

// Share of the second colour at (u, v): u to the right, v to the front, the segment's
// radius is 1. aa is one pixel in these units, for soft pattern edges.
float patternMix(Pattern pattern, float u, float v, float aa) {
    // Turns a distance into a share one pixel wide: d = 0 gives 0.5, d = -aa / 2 gives 1 and d =
    // aa / 2 gives 0.
    auto edge = [aa](float d) { return clamp01(0.5f - d / aa); };
    switch (pattern) {
        case Pattern::Solid:
            return 0.0f;
        case Pattern::Stripes:
            return edge(std::abs(v) - 0.26f);
        case Pattern::Spots: {
            static constexpr std::array<std::array<float, 3>, 4> kSpots{
                {{-0.42f, 0.34f, 0.22f}, {0.40f, -0.08f, 0.26f}, {-0.12f, -0.55f, 0.18f}, {0.22f, 0.60f, 0.14f}}};
            float d = 1e9f;
            // Each spot is centre u, centre v and radius; taking the smallest distance joins the
            // spots into one shape.
            for (const auto& s : kSpots) d = std::min(d, hypot2(u - s[0], v - s[1]) - s[2]);
            return edge(d);
        }
        case Pattern::Rings:
            // Colours the band between radius 0.39 and 0.65.
            return edge(std::abs(hypot2(u, v) - 0.52f) - 0.13f);
        case Pattern::Gradient:
            // Stretching v by 1.1 brings in the second colour a little sooner towards the front
            // and back than at the sides.
            return smoothstep(0.3f, 1.0f, hypot2(u, v * 1.1f));
        case Pattern::Scales: {
            // Rings on a staggered lattice read as overlapping scales.
            const float s = 0.46f, rowH = s * 0.866f;
            // Picks the nearest row; the loop also tries the rows on either side, since the
            // closest centre may lie in one of them.
            float row = ffloor(v / rowH + 0.5f);
            float best = 1e9f;
            for (float rr = row - 1; rr <= row + 1; rr += 1) {
                // Odd rows are shifted by half a cell. Testing the lowest bit works for negative
                // rows too.
                float sh = (int(rr) & 1) ? 0.5f : 0.0f;
                // Snaps to the nearest centre in this row. In an odd row u = 0.1 gives floor(0.217
                // + 0.5 + 0.5) - 0.5 = 0.5, so the centre is at 0.5 * 0.46 = 0.23.
                float cx = (ffloor(u / s + sh + 0.5f) - sh) * s;
                float cy = rr * rowH;
                for (float dc = -1; dc <= 1; dc += 1) best = std::min(best, hypot2(u - (cx + dc * s), v - cy));
            }
            return edge(std::abs(best - 0.20f) - 0.045f);
        }
        case Pattern::Zigzag: {
            // A triangle wave between -1 and 1 that repeats every 1 / 1.1 units of u; the 0.25
            // offset makes it cross zero at u = 0.
            float tri = 4.0f * std::abs(frac(u * 1.1f + 0.25f) - 0.5f) - 1.0f;
            return edge(std::abs(v - 0.22f * tri) - 0.17f);
        }
        case Pattern::Checker: {
            // Rounding down keeps the squares alternating across zero; truncation would make the
            // cells around the centre twice as wide.
            int cx = floorToInt(u / 0.5f), cy = floorToInt(v / 0.5f);
            return ((cx + cy) & 1) ? 1.0f : 0.0f;
        }
        case Pattern::Diamonds:
            // The diamond reaches 0.36 / 0.7071, about 0.51, along u and about 0.44 along v, where
            // the 1.15 factor shortens it.
            return edge((std::abs(u) + std::abs(v) * 1.15f) * 0.7071f - 0.36f);
        case Pattern::Split:
            return clamp01(0.5f + u / aa);
        case Pattern::Spine:
            return edge(std::abs(u) - 0.19f);
        case Pattern::Dots: {
            const float s = 0.44f;
            float row = ffloor(v / s + 0.5f);
            float sh = (int(row) & 1) ? 0.5f : 0.0f;
            // The offset to the nearest dot centre, scaled back to u units. Even rows have dots at
            // u = -0.22 and 0.22, odd rows have one on the centre line.
            float fx = (frac(u / s + sh) - 0.5f) * s;
            float fy = (v / s - row) * s;
            return edge(hypot2(fx, fy) - 0.095f);
        }
    }
    // Reached only by a value outside the enum.
    return 0.0f;
}

// What a segment sprite's pixels look like regardless of the skin: where the shape covers,
// the pattern coordinates, a soft highlight and a darker rim so overlapping segments read as
// one body. Worked out once per sprite shape; painting a skin then only colours it in.
struct SurfacePixel {
    // Position in the row-by-row pixel array, valid only for an image kSegmentSpriteSize wide.
    int index;
    float cover;  // 0 for the transparent fringe that only carries the edge colour
    float u, v;   // u to the right, v to the front, the shape's radius is 1
    float light;  // share of white mixed in
    float shade;  // brightness factor of the rim
};

struct SurfaceGeometry {
    float aa;  // one pixel in u, v units
    std::vector<SurfacePixel> pixels;
};

// Samples sdf at pixel centres and keeps the pixels in or near the shape. The centre and radius
// only set the scale of u and v and needn't bound the shape: the tail's tip lies 35 pixels behind
// its centre at radius 21, so v gets down to about -1.67 there.
template <class Sdf>
SurfaceGeometry buildSurface(Vec2 centre, float radius, Sdf sdf) {
    SurfaceGeometry g{1.0f / radius, {}};
    for (int y = 0; y < kSegmentSpriteSize; ++y) {
        for (int x = 0; x < kSegmentSpriteSize; ++x) {
            Vec2 p{float(x) + 0.5f, float(y) + 0.5f};
            float d = sdf(p);
            // Pixels up to 1.5 outside the edge are kept so that they receive a colour even where
            // their cover is zero.
            if (d >= 1.5f) continue;
            // Image rows run downwards, so y is flipped to make v grow towards the front, which is
            // the top of the sprite.
            float u = (p.x - centre.x) / radius, v = (centre.y - p.y) / radius, inside = -d;
            // The highlight is centred up and to the left, at (-0.30, 0.36), and has faded out
            // 0.55 away from there.
            float glow = 1.0f - smoothstep(0.0f, 0.55f, hypot2(u + 0.30f, v - 0.36f));
            // Two rims multiply: a wide one fading over 8 pixels and a thin one ending 1.8 pixels
            // in. Right at the edge the brightness is 0.70 * 0.65 = 0.455; from 8 pixels inwards
            // it is 1.
            float shade = (1.0f - 0.30f * (1.0f - smoothstep(0.0f, 8.0f, inside))) *
                          (1.0f - 0.35f * (1.0f - smoothstep(0.5f, 1.8f, inside)));
            g.pixels.push_back({y * kSegmentSpriteSize + x, coverage(d), u, v, 0.20f * glow, shade});
        }
    }
    return g;
}

engine::Image paintSurface(const SkinLook& look, const SurfaceGeometry& g) {
    engine::Image img(kSegmentSpriteSize, kSegmentSpriteSize);
    for (const SurfacePixel& px : g.pixels) {
        Color c = mix(look.base, look.second, patternMix(look.pattern, px.u, px.v, g.aa));
        c = lighten(c, px.light);
        // Shading comes after the highlight so the rim darkens that too. Alpha is the cover alone,
        // and the colour isn't multiplied by it.
        c = {c.r * px.shade, c.g * px.shade, c.b * px.shade, px.cover};
        img.pixels[size_t(px.index)] = toRgba8(c);
    }
    return img;
}

const SurfaceGeometry& headGeometry() {
    static const SurfaceGeometry g = [] {
        const Vec2 c{32.0f, 32.5f};
        return buildSurface(c, 30.0f, [&](Vec2 p) { return sdEllipse(p, c, 30.0f, 30.5f); });
    }();
    return g;
}

const SurfaceGeometry& bodyGeometry() {
    static const SurfaceGeometry g = [] {
        const Vec2 c{32.0f, 32.0f};
        return buildSurface(c, 26.5f, [&](Vec2 p) { return sdCircle(p, c, 26.5f); });
    }();
    return g;
}

// u and v are measured from the wide front circle, so a pattern keeps its proportions there and
// runs on towards the thin end.
const SurfaceGeometry& tailGeometry() {
    static const SurfaceGeometry g = [] {
        const Vec2 front{32.0f, 26.0f}, back{32.0f, 56.5f};
        return buildSurface(front, 21.0f, [&](Vec2 p) { return sdTaperedSegment(p, front, back, 21.0f, 4.5f); });
    }();
    return g;
}

// Layers go from back to front: ring, white, pupil, then an eyelid for some styles. Square and Big
// paint everything in their own case and return; the other styles share the round base below the
// switch.
void paintEye(engine::Image& img, const SkinLook& look, Vec2 e, bool leftEye) {
    float inward = leftEye ? 1.0f : -1.0f;  // towards the head's centre line
    // The box must enclose the largest shape painted with it, the ring of radius 10.4 in the Big
    // style.
    const Box box = around(e, 11.0f);
    switch (look.eyes) {
        case EyeStyle::Square: {
            fillShape(img, box, [&](Vec2 p) { return sdRoundBox(p, e, {7.6f, 7.6f}, 3.0f); }, kEyeRing);
            fillShape(img, box, [&](Vec2 p) { return sdRoundBox(p, e, {6.4f, 6.4f}, 2.2f); }, kEyeWhite);
            Vec2 c{e.x + 0.6f * inward, e.y - 1.2f};
            fillShape(img, box, [&](Vec2 p) { return sdRoundBox(p, c, {3.0f, 3.0f}, 0.8f); }, kPupil);
            return;
        }
        case EyeStyle::Big: {
            fillShape(img, box, [&](Vec2 p) { return sdCircle(p, e, 10.4f); }, kEyeRing);
            fillShape(img, box, [&](Vec2 p) { return sdCircle(p, e, 9.2f); }, kEyeWhite);
            Vec2 c{e.x + 0.6f * inward, e.y - 1.0f};
            fillShape(img, box, [&](Vec2 p) { return sdCircle(p, c, 5.0f); }, kPupil);
            // The glint sits up and to the left of the pupil in both eyes; unlike the pupil
            // offset, it isn't mirrored.
            Vec2 g{c.x - 1.7f, c.y - 1.9f};
            fillShape(img, box, [&](Vec2 p) { return sdCircle(p, g, 1.7f); }, kEyeWhite);
            return;
        }
        default:
            break;
    }

    fillShape(img, box, [&](Vec2 p) { return sdCircle(p, e, 8.7f); }, kEyeRing);
    fillShape(img, box, [&](Vec2 p) { return sdCircle(p, e, 7.5f); }, kEyeWhite);
    switch (look.eyes) {
        case EyeStyle::Slit:
            fillShape(img, box, [&](Vec2 p) { return sdEllipse(p, {e.x, e.y - 0.5f}, 1.7f, 5.4f); }, kPupil);
            break;
        case EyeStyle::Sleepy:
            fillShape(img, box, [&](Vec2 p) { return sdCircle(p, {e.x, e.y + 2.0f}, 3.5f); }, kPupil);
            break;
        default:
            fillShape(img, box, [&](Vec2 p) { return sdCircle(p, {e.x + 0.5f * inward, e.y - 1.3f}, 3.7f); }, kPupil);
            break;
    }
    if (look.eyes == EyeStyle::Angry || look.eyes == EyeStyle::Sleepy) {
        // An eyelid in the skin's own colour: slanted down towards the middle when angry,
        // level over the upper half when sleepy.
        float slope = look.eyes == EyeStyle::Angry ? 0.55f * inward : 0.0f;
        // The lid line lies this far above the eye's centre. For an angry left eye it is 5.4 above
        // at 4 pixels outward and 1.0 above at 4 pixels inward, so it drops towards the middle.
        float lift = look.eyes == EyeStyle::Angry ? 3.2f : 0.2f;
        // Turns the vertical distance to the slanted line into the perpendicular one; a slope of
        // 0.55 gives about 1.14.
        float norm = std::sqrt(1.0f + slope * slope);
        Color lid = darken(look.base, 0.25f);
        fillShape(img, box, [&](Vec2 p) {
            float lineY = e.y - lift + (p.x - e.x) * slope;
            // The larger distance keeps only what is both inside the circle and above the line.
            // Radius 8.9 just exceeds the ring's 8.7, so the lid covers the ring as well.
            return std::max(sdCircle(p, e, 8.9f), (p.y - lineY) / norm);
        }, lid);
        Color lash = darken(look.base, 0.6f);
        fillShape(img, box, [&](Vec2 p) {
            float lineY = e.y - lift + (p.x - e.x) * slope;
            // A band reaching 0.9 to each side of the lid line, cut off by the same circle and
            // painted over the lid's lower edge.
            return std::max(sdCircle(p, e, 8.9f), std::abs(p.y - lineY) / norm - 0.9f);
        }, lash);
    }
}

engine::Image paintHead(const SkinLook& look) {
    engine::Image img = paintSurface(look, headGeometry());
    Color nostril = withAlpha(darken(look.base, 0.6f), 0.8f);
    for (float side : {-1.0f, 1.0f}) {
        Vec2 n{32.0f + 5.0f * side, 6.5f};
        fillShape(img, around(n, 1.4f), [&](Vec2 p) { return sdCircle(p, n, 1.4f); }, nostril);
    }
    // Both eyes lie 12 pixels from the centre line at x = 32; the flag decides which way the pupil
    // and lid lean.
    paintEye(img, look, {20.0f, 19.5f}, true);
    paintEye(img, look, {44.0f, 19.5f}, false);
    return img;
}

struct HornPath {
    std::array<Vec2, 4> ctrl;  // cubic Bezier, base first
    float baseRadius, tipRadius;
};

HornPath hornPath(HornShape shape) {
    switch (shape) {
        case HornShape::Spike:
            return {{{{16, 42}, {17, 30}, {17, 16}, {15, 3}}}, 6.2f, 0.8f};
        case HornShape::Hook:
            return {{{{15, 42}, {27, 30}, {26, 5}, {9, 8}}}, 6.6f, 1.5f};
        case HornShape::Tusk:
            return {{{{16, 42}, {23, 31}, {22, 16}, {12, 7}}}, 8.0f, 1.8f};
        case HornShape::Pincer:
            return {{{{15, 42}, {26, 30}, {22, 10}, {8, 5}}}, 7.0f, 1.4f};
        case HornShape::Antler:
            return {{{{16, 42}, {22, 30}, {19, 12}, {12, 3}}}, 5.6f, 1.2f};
        // Curved shares the final return with any value outside the enum.
        case HornShape::Curved:
            break;
    }
    return {{{{15, 42}, {25, 32}, {22, 12}, {8, 4}}}, 6.6f, 1.2f};
}

// The horn's shape as a distance field (with how far along the horn each pixel lies), built
// once per shape.
struct HornGeometry {
    std::vector<float> distance, along;
};

// Approximates the curve with 14 tapered pieces whose ends share points and radii, so they join
// without gaps, then adds the extra pieces and reads the combined field out pixel by pixel.
HornGeometry buildHorn(HornShape shape) {
    HornPath path = hornPath(shape);
    constexpr int kSteps = 14;
    std::array<Vec2, kSteps + 1> pts;
    std::array<float, kSteps + 1> radii;
    for (int i = 0; i <= kSteps; ++i) {
        float t = float(i) / kSteps;
        pts[size_t(i)] = bezier(path.ctrl, t);
        // The power 1.2 holds the thickness back from shrinking too early: halfway along, a Curved
        // horn has radius 6.6 - 5.4 * 0.435, about 4.25, where a straight taper gives 3.9.
        radii[size_t(i)] = path.baseRadius + (path.tipRadius - path.baseRadius) * std::pow(t, 1.2f);
    }

    // Extra pieces: teeth on the inner side of a pincer, a side tine on an antler.
    struct Blob {
        Vec2 a, b;
        float ra, rb;
    };
    std::vector<Blob> extras;
    Vec2 chordMid = (path.ctrl[0] + path.ctrl[3]) * 0.5f;
    if (shape == HornShape::Pincer) {
        for (float t : {0.38f, 0.55f, 0.72f}) {
            Vec2 p = bezier(path.ctrl, t);
            // The direction of the curve, taken from two points close on either side; the chosen t
            // values keep both within 0 to 1.
            Vec2 tan = bezier(path.ctrl, t + 0.01f) - bezier(path.ctrl, t - 0.01f);
            Vec2 n{-tan.y, tan.x};
            n = n * (1.0f / length(n));
            // Flips the normal if it points away from the middle of the base-to-tip line, so the
            // teeth grow on the hollow side.
            if (dot(n, chordMid - p) < 0) n = n * -1.0f;
            float r = path.baseRadius + (path.tipRadius - path.baseRadius) * std::pow(t, 1.2f);
            // A tooth starts on the horn's centre line, so adding r makes it stand out 3 pixels
            // plus its tip radius whatever the thickness there.
            extras.push_back({p, p + n * (r + 3.0f), 2.2f, 0.8f});
        }
    } else if (shape == HornShape::Antler) {
        Vec2 p = bezier(path.ctrl, 0.42f);
        extras.push_back({p, {27.5f, 14.0f}, 3.0f, 1.0f});
    }

    DistanceField field(kHornSpriteWidth, kHornSpriteHeight);
    for (size_t i = 0; i < kSteps; ++i) {
        Vec2 a = pts[i], b = pts[i + 1];
        float ra = radii[i], rb = radii[i + 1];
        // Half the length plus the larger radius, so a box around the midpoint holds the whole
        // piece. The tag passed with it is the piece's middle along the horn, from 0.5 / 14 to
        // 13.5 / 14.
        float reach = length(b - a) * 0.5f + std::max(ra, rb);
        field.add(around((a + b) * 0.5f, reach), [&](Vec2 p) { return sdTaperedSegment(p, a, b, ra, rb); },
                  (float(i) + 0.5f) / kSteps);
    }
    for (const Blob& blob : extras) {
        float reach = length(blob.b - blob.a) * 0.5f + std::max(blob.ra, blob.rb);
        // The fixed tag 0.8 gives teeth and tines a colour close to the tip's.
        field.add(around((blob.a + blob.b) * 0.5f, reach),
                  [&](Vec2 p) { return sdTaperedSegment(p, blob.a, blob.b, blob.ra, blob.rb); }, 0.8f);
    }

    HornGeometry g;
    // Row by row, the order in which paintHorn() walks the image's pixels with a single index.
    for (int y = 0; y < kHornSpriteHeight; ++y) {
        for (int x = 0; x < kHornSpriteWidth; ++x) {
            g.distance.push_back(field.distance(x, y));
            g.along.push_back(field.tag(x, y));
        }
    }
    return g;
}

// The first call builds all six shapes, whichever is asked for. The enum value is the index, so
// the list must follow the enum's order; the assertion checks only the two ends.
const HornGeometry& hornGeometry(HornShape shape) {
    static const std::array<HornGeometry, 6> shapes{buildHorn(HornShape::Curved), buildHorn(HornShape::Spike),
                                                    buildHorn(HornShape::Hook),   buildHorn(HornShape::Tusk),
                                                    buildHorn(HornShape::Pincer), buildHorn(HornShape::Antler)};
    static_assert(int(HornShape::Curved) == 0 && int(HornShape::Antler) == 5);
    return shapes[size_t(shape)];
}

engine::Image paintHorn(const SkinLook& look) {
    engine::Image img(kHornSpriteWidth, kHornSpriteHeight);
    const HornGeometry& g = hornGeometry(look.horn);
    const Color root = darken(look.hornColor, 0.15f), tip = lighten(look.hornColor, 0.12f);
    for (size_t i = 0; i < img.pixels.size(); ++i) {
        float d = g.distance[i];
        if (d >= 1.5f) continue;
        // Darker at the root, lighter at the tip, with a thin dark outline.
        Color c = mix(root, tip, smoothstep(0.0f, 0.9f, g.along[i]));
        // The outline is strongest up to 0.2 pixels inside the edge and gone 1 pixel in.
        c = darken(c, 0.4f * (1.0f - smoothstep(0.2f, 1.0f, -d)));
        c.a = coverage(d);
        img.pixels[i] = toRgba8(c);
    }
    return img;
}

}  // namespace

SkinImages paintSkin(const SkinLook& look) {
    // The images fill the result by position, so their order has to match the members of
    // SkinImages.
    return {paintHead(look), paintSurface(look, bodyGeometry()), paintHorn(look), paintSurface(look, tailGeometry())};
}

}  // namespace art
