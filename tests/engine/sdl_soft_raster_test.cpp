// The software rasteriser: where triangles land, what texels they carry, how they blend,
// shared edges, clipping, and agreement with SDL's own software geometry.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/soft_raster.h"

using namespace engine;
using engine::sdl::SoftTarget;

namespace {

// Lets a unique_ptr own an SDL surface; unique_ptr does not call it for null.
struct FreeSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, FreeSurface>;

// Gives an empty pointer if SDL cannot create the surface. The fill replaces pixels without
// blending, so a fill alpha below 255 is stored as given where the format has an alpha channel.
Surface makeSurface(int w, int h, Uint32 format = SDL_PIXELFORMAT_ARGB8888, Rgba8 fill = {0, 0, 0, 255}) {
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
    if (s) SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, fill.r, fill.g, fill.b, fill.a));
    return s;
}

// For surfaces of 4 bytes per pixel only, with x and y inside. Rows are stepped by pitch, which is
// in bytes and may exceed w * 4. A surface that needs locking must be locked by the caller. For a
// format without alpha, SDL_GetRGBA gives 255.
Rgba8 pixel(SDL_Surface* s, int x, int y) {
    Uint32 p = *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4);
    Rgba8 c;
    SDL_GetRGBA(p, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

std::string str(Rgba8 c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

// The largest difference of any one channel decides, not their sum; a tolerance of 0 asks for
// equal colours. The channels are promoted to int, so a difference can go below zero before abs.
bool within(Rgba8 got, Rgba8 want, int tol) {
    return std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol &&
           std::abs(got.a - want.a) <= tol;
}

// Triangles as the scene renderer sends them: quads of (0 1 2) (2 3 0).
struct Mesh {
    std::vector<SDL_Vertex> verts;
    // Left empty, the vertices are taken as a plain list, three to a triangle.
    std::vector<int> indices;

    // Appends, so one mesh can hold many pieces: a second quad starts at base 4 and gets the
    // indices 4 5 6 6 7 4. Both triangles share the diagonal from corner 0 to corner 2.
    void quad(const SDL_FPoint (&p)[4], const SDL_FPoint (&uv)[4], SDL_Color c = {255, 255, 255, 255}) {
        int base = int(verts.size());
        for (int i = 0; i < 4; ++i) verts.push_back({p[i], c, uv[i]});
        for (int i : {0, 1, 2, 2, 3, 0}) indices.push_back(base + i);
    }
    // Corners run from the top left clockwise on the screen, and the texture coordinates stretch
    // the whole image over the rect.
    void rect(float x0, float y0, float x1, float y1, SDL_Color c = {255, 255, 255, 255}) {
        quad({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, c);
    }
    // A convex polygon as a fan from its first corner.
    void fan(const std::vector<SDL_FPoint>& p, SDL_Color c = {255, 255, 255, 255}) {
        // A polygon of n corners gives n - 2 triangles, all from corner 0; five corners give 0 1
        // 2, 0 2 3 and 0 3 4. The texture coordinates are all zero, so this is meant for drawing
        // without an image.
        int base = int(verts.size());
        for (SDL_FPoint q : p) verts.push_back({q, c, {0, 0}});
        for (int i = 1; i + 1 < int(p.size()); ++i)
            for (int k : {0, i, i + 1}) indices.push_back(base + k);
    }
    // Adds three vertices of its own each time, so neighbouring triangles share edges by position
    // and not by index.
    void triangle(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_Color col = {255, 255, 255, 255}) {
        fan({a, b, c}, col);
    }
    // The same triangles as a plain vertex list: no quad is recognised then.
    Mesh unindexed() const {
        // Copies the vertex behind each index: a quad of 4 vertices and 6 indices becomes 6
        // vertices. Works from the indices, so a mesh that has none comes out empty.
        Mesh m;
        for (int i : indices) m.verts.push_back(verts[size_t(i)]);
        return m;
    }
    // The SoftTarget lives just for this call. A null image means that the vertex colours alone
    // are drawn, a null clip that nothing is cut off short of the surface's edges.
    void draw(SDL_Surface* s, const Image* image = nullptr, const SDL_Rect* clip = nullptr) const {
        SoftTarget t(s);
        t.setClip(clip);
        t.triangles(image, verts.data(), int(verts.size()), indices.empty() ? nullptr : indices.data(),
                    int(indices.size()));
    }
};

// Where a mesh covers, and how often: drawn in black at half alpha over white, every pixel
// reads 255 when untouched, 127 when covered once and lower when covered more.
std::vector<int> coverage(const Mesh& m, int w, int h) {
    Surface s = makeSurface(w, h, SDL_PIXELFORMAT_ARGB8888, {255, 255, 255, 255});
    // A copy, because the colours are overwritten and the caller's mesh must stay as it is.
    Mesh black = m;
    for (auto& v : black.verts) v.color = {0, 0, 0, 128};
    black.draw(s.get());
    std::vector<int> count(size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // One layer of black at alpha 128 leaves 255 * 127 / 255 = 127, and two leave about
            // 63. The band from 120 to 135 allows for rounding; whatever else is not 255 counts as
            // covered twice.
            int r = pixel(s.get(), x, y).r;
            count[size_t(y * w + x)] = r == 255 ? 0 : r >= 120 && r <= 135 ? 1 : 2;
        }
    return count;
}

// 4 by 4 texels, every one different and opaque.
Image numbered() {
    // Red tells the column, green the row and blue the texel's number: column 2, row 1 is 160,
    // 100, 60. A texel taken from the wrong place is therefore seen in the colour.
    Image img(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            img.at(x, y) = {Uint8(40 + 60 * x), Uint8(30 + 70 * y), Uint8(10 * (x + 4 * y)), 255};
    return img;
}

TEST(SoftRaster, QuadOverAnImageLandsOnItsPixelsWithItsTexels) {
    // An 8 by 8 pixel quad at (2, 3): each texel covers 2 by 2 pixels. With the texture turned
    // a quarter, u runs down the quad and v from right to left.
    struct Case {
        const char* what;
        bool turned;
        bool indexed;  // quads are recognised only from indices
    };
    // Turned and axis-aligned, each with and without indices, so that quads and separate triangles
    // have to give the same pixels.
    const Case cases[] = {{"axis-aligned", false, true},
                          {"turned, as a quad", true, true},
                          {"turned, as triangles", true, false},
                          {"axis-aligned, as triangles", false, false}};
    // The formats differ in channel order, and RGB888 has no alpha, so a result that is right in
    // one can still have its channels swapped in another.
    const Uint32 formats[] = {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_RGBA8888,
                              SDL_PIXELFORMAT_ABGR8888};
    const Image img = numbered();
    const Rgba8 background{9, 9, 9, 255};
    for (Uint32 format : formats)
        for (const Case& c : cases) {
            std::string what = std::string(c.what) + " on " + SDL_GetPixelFormatName(format);
            Mesh m;
            // The corner at the top right has coordinates 0, 0; from there u grows downwards and v
            // to the left.
            if (c.turned)
                m.quad({{2, 3}, {10, 3}, {10, 11}, {2, 11}}, {{0, 1}, {0, 0}, {1, 0}, {1, 1}});
            else
                m.rect(2, 3, 10, 11);
            Surface s = makeSurface(14, 14, format, background);
            (c.indexed ? m : m.unindexed()).draw(s.get(), &img);
            int wrong = 0;
            for (int y = 0; y < 14; ++y)
                for (int x = 0; x < 14; ++x) {
                    bool inside = x >= 2 && x < 10 && y >= 3 && y < 11;
                    int lx = x - 2, ly = y - 3;
                    // Turned, the quad's first pixel (2, 3) has lx and ly 0 and so shows texel (0,
                    // 3), while (9, 3) has lx 7 and shows 3 - 7 / 2 = 0, texel (0, 0). Upright,
                    // (9, 3) shows texel (3, 0).
                    Rgba8 want = !inside   ? background
                                 : c.turned ? img.at(ly / 2, 3 - lx / 2)
                                            : img.at(lx / 2, ly / 2);
                    Rgba8 got = pixel(s.get(), x, y);
                    // The format stores no alpha, which reads back as opaque.
                    if (format == SDL_PIXELFORMAT_RGB888) want.a = 255;
                    // Counts each wrong pixel but reports just the first three, so a shifted quad
                    // does not flood the log.
                    if (!within(got, want, 0) && ++wrong <= 3)
                        ADD_FAILURE() << what << " at " << x << "," << y << ": " << str(got) << " want " << str(want);
                }
            EXPECT_EQ(wrong, 0) << what;
        }
}

TEST(SoftRaster, FractionalQuadCoversThePixelsWhoseCentresItHolds) {
    // Edges through centres take them on the left and top only: x 1.2 to 6.5, y 2.5 to 4.5.
    Mesh m;
    // Pixel centres lie at .5. From 1.2 the first centre is 1.5, and the right edge at 6.5 leaves
    // pixel 6 out, so columns 1 to 5 are covered. The top edge at 2.5 takes row 2 and the bottom
    // one at 4.5 leaves out row 4, so rows 2 and 3.
    m.rect(1.2f, 2.5f, 6.5f, 4.5f);
    std::vector<int> got = coverage(m, 9, 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
            bool inside = x >= 1 && x <= 5 && y >= 2 && y <= 3;
            EXPECT_EQ(got[size_t(y * 9 + x)], inside ? 1 : 0) << x << "," << y;
        }
}

TEST(SoftRaster, BlendingFollowsTheOverFormula) {
    // Texel times vertex colour, then over the target as SDL_BLENDMODE_BLEND is defined:
    // c = s * a + d * (1 - a) and alpha = a + da * (1 - a), within one step. (SDL's own
    // software blender truncates at each of its steps and often lands two or three lower.)
    struct Case {
        Rgba8 dst, texel, tint;
    };
    // The cases include targets that are clear or partly clear, alphas 1 and 254 just inside the
    // ends, a tint of alpha 0 that must leave the target alone when textured, and an opaque texel
    // that must replace it.
    const Case cases[] = {
        {{16, 32, 48, 255}, {255, 255, 255, 255}, {255, 255, 255, 128}},
        {{200, 100, 50, 255}, {10, 220, 130, 77}, {255, 255, 255, 255}},
        {{200, 100, 50, 255}, {10, 220, 130, 255}, {120, 255, 60, 200}},
        {{0, 0, 0, 0}, {250, 128, 3, 150}, {255, 255, 255, 255}},
        {{90, 180, 45, 100}, {255, 255, 255, 1}, {255, 255, 255, 255}},
        {{90, 180, 45, 100}, {70, 80, 90, 254}, {255, 255, 255, 255}},
        {{255, 255, 255, 255}, {255, 0, 0, 255}, {255, 255, 255, 0}},
        {{5, 6, 7, 255}, {200, 210, 220, 255}, {255, 255, 255, 255}},
    };
    for (const Case& c : cases)
        for (bool textured : {true, false}) {
            // Without an image the texel's colour goes in as the vertex colour and white takes the
            // texel's place; the case's own tint is not used then.
            const Rgba8 t = textured ? c.texel : Rgba8{255, 255, 255, 255};
            const Rgba8 tint = textured ? c.tint : c.texel;
            auto mix = [](int x, int y) { return double(x) * double(y) / 255.0; };
            double a = mix(t.a, tint.a) / 255.0;
            auto channel = [&](int src, int dst) { return Uint8(std::lround(src * a + dst * (1 - a))); };
            // The tinted colour is rounded to a whole step before blending. In the first case a is
            // 128 / 255, so red is 255 * 0.502 + 16 * 0.498, about 136, and alpha comes to 255.
            Rgba8 want{channel(int(std::lround(mix(t.r, tint.r))), c.dst.r),
                       channel(int(std::lround(mix(t.g, tint.g))), c.dst.g),
                       channel(int(std::lround(mix(t.b, tint.b))), c.dst.b),
                       Uint8(std::lround(a * 255 + c.dst.a * (1 - a)))};
            // With one single texel the result cannot depend on where the image is sampled.
            Image img(1, 1, t);
            Mesh m;
            m.rect(0, 0, 3, 3, {tint.r, tint.g, tint.b, tint.a});
            Surface s = makeSurface(3, 3, SDL_PIXELFORMAT_ARGB8888, c.dst);
            m.draw(s.get(), textured ? &img : nullptr);
            Rgba8 got = pixel(s.get(), 1, 1);
            EXPECT_TRUE(within(got, want, 1)) << (textured ? "texel " : "colour ") << str(c.texel) << " tint "
                                              << str(c.tint) << " over " << str(c.dst) << ": " << str(got)
                                              << " want " << str(want);
        }
}

TEST(SoftRaster, VertexColoursAreInterpolatedOverTheTriangle) {
    Mesh m;
    // No indices here: the three vertices are drawn as a plain list.
    m.verts = {{{0, 0}, {255, 0, 0, 255}, {0, 0}}, {{30, 0}, {0, 255, 0, 255}, {0, 0}},
               {{0, 30}, {0, 0, 255, 255}, {0, 0}}};
    Surface s = makeSurface(32, 32);
    m.draw(s.get());
    // All five centres are inside, the outer ones barely: 28, 0 has the weights 0.95 for green,
    // 0.02 for blue and 0.03 for red.
    for (auto [x, y] : {std::pair{0, 0}, {10, 10}, {28, 0}, {0, 28}, {5, 20}}) {
        // Barycentric weights at the pixel centre.
        double g = (x + 0.5) / 30, b = (y + 0.5) / 30, r = 1 - g - b;
        // At 10, 10 green and blue weigh 10.5 / 30 = 0.35 each, which is 89, and red the remaining
        // 0.3, about 76.
        Rgba8 want{Uint8(std::lround(r * 255)), Uint8(std::lround(g * 255)), Uint8(std::lround(b * 255)), 255};
        EXPECT_TRUE(within(pixel(s.get(), x, y), want, 1)) << x << "," << y << ": " << str(pixel(s.get(), x, y));
    }
}

TEST(SoftRaster, PiecesSharingEdgesCoverTheirUnionExactlyOnce) {
    // Each set of pieces must cover what one fan over their outline covers, pixel for pixel,
    // and nothing twice: no seams, no overlaps, along edges of any slope. Most corners sit on
    // pixel centres, so that many centres fall exactly on shared edges.
    struct Case {
        const char* what;
        Mesh pieces;
        Mesh whole;
    };
    std::vector<Case> cases;
    {
        // Tiles in two rows: drawn as whole rects.
        Case c{"tiles", {}, {}};
        // The inner edges at 7.5 and 13.5 across and 9.5 down run through pixel centres. Those
        // pixels must go to one tile only, by the left and top rule to the right-hand or lower
        // one.
        const float xs[] = {0.3f, 7.5f, 13.5f, 20.6f}, ys[] = {1.4f, 9.5f, 15.2f};
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 3; ++i) c.pieces.rect(xs[i], ys[j], xs[i + 1], ys[j + 1]);
        // A fan over four corners has the indices 0 1 2 0 2 3, not the quad order 0 1 2 2 3 0, and
        // so its diagonal triangles start from the same corner.
        c.whole.fan({{0.3f, 1.4f}, {20.6f, 1.4f}, {20.6f, 15.2f}, {0.3f, 15.2f}});
        cases.push_back(std::move(c));
    }
    {
        // A turned parallelogram cut into 3 by 3.
        Case c{"turned grid", {}, {}};
        const SDL_FPoint o{6.5f, 1.5f}, e1{5, 2}, e2{-2, 5};
        // Grid corner i, j. The steps are whole numbers from an origin on a pixel centre, so each
        // corner is on a centre too: at(1, 1) is 9.5, 8.5. Neighbours call it with the same
        // arguments and so get identical corners.
        auto at = [&](int i, int j) { return SDL_FPoint{o.x + e1.x * i + e2.x * j, o.y + e1.y * i + e2.y * j}; };
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                c.pieces.quad({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)},
                              {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        c.whole.fan({at(0, 0), at(3, 0), at(3, 3), at(0, 3)});
        cases.push_back(std::move(c));
    }
    {
        // A fan around a centre point against a fan from a corner of the same polygon.
        Case c{"fan", {}, {}};
        std::vector<SDL_FPoint> rim;
        for (int k = 0; k < 7; ++k) {
            // Seven corners at equal angles on an ellipse, rounded and moved by half a pixel onto
            // centres. The first, at 0.3 radians, goes from 21.84, 13.84 to 22.5, 14.5.
            float a = 0.3f + float(k) * 6.2831853f / 7;
            rim.push_back({std::round(12 + 10.3f * std::cos(a)) + 0.5f, std::round(11 + 9.6f * std::sin(a)) + 0.5f});
        }
        // The remainder closes the ring, joining the last corner to the first.
        for (int k = 0; k < 7; ++k) c.pieces.triangle({12.5f, 11.5f}, rim[size_t(k)], rim[size_t((k + 1) % 7)]);
        c.whole.fan(rim);
        cases.push_back(std::move(c));
    }
    {
        // A rect (drawn whole) beside a trapezoid (drawn as triangles) on one vertical edge,
        // above a slanted parallelogram (drawn as a quad) on one horizontal edge.
        Case c{"mixed", {}, {}};
        c.pieces.rect(1.2f, 2.6f, 8.5f, 12.5f);
        c.pieces.quad({{8.5f, 2.6f}, {15.5f, 4.6f}, {15.5f, 10.5f}, {8.5f, 12.5f}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        c.pieces.quad({{1.2f, 12.5f}, {8.5f, 12.5f}, {11.5f, 19.5f}, {4.2f, 19.5f}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        // The outline of all three pieces is not convex, since it turns inwards at 8.5, 12.5, and
        // one fan cannot cover it. The rect and trapezoid together are convex, and the
        // parallelogram gets a fan of its own.
        c.whole.fan({{1.2f, 2.6f}, {8.5f, 2.6f}, {15.5f, 4.6f}, {15.5f, 10.5f}, {8.5f, 12.5f}, {1.2f, 12.5f}});
        c.whole.fan({{1.2f, 12.5f}, {8.5f, 12.5f}, {11.5f, 19.5f}, {4.2f, 19.5f}});
        cases.push_back(std::move(c));
    }
    constexpr int kW = 24, kH = 24;
    for (const Case& c : cases)
        for (bool indexed : {true, false}) {
            std::string what = std::string(c.what) + (indexed ? "" : ", as triangles");
            // Tried once with indices, where quads may be recognised, and once as a plain list of
            // triangles.
            std::vector<int> pieces = coverage(indexed ? c.pieces : c.pieces.unindexed(), kW, kH);
            std::vector<int> whole = coverage(c.whole, kW, kH);
            int covered = 0, twice = 0, different = 0;
            for (size_t i = 0; i < pieces.size(); ++i) {
                covered += pieces[i] > 0;
                twice += pieces[i] > 1;
                // Compares the counts and not merely covered or not, so a gap, a spill past the
                // outline and a double hit all show up.
                different += pieces[i] != whole[i];
            }
            // Two empty pictures would match too, so the pieces must really have covered
            // something.
            EXPECT_GT(covered, 100) << what;
            EXPECT_EQ(twice, 0) << what;
            EXPECT_EQ(different, 0) << what;
        }
}

TEST(SoftRaster, QuadsDrawAsTheirTwoTriangles) {
    // Quads recognised from their indices take shortcuts; the pixels must not change.
    struct Case {
        const char* what;
        SDL_FPoint p[4];
        SDL_FPoint uv[4];
        SDL_Color color;
    };
    // The turned shapes are parallelograms, where one texture mapping fits both triangles. The
    // trapezoid is not, and its mapping changes at the diagonal, which a drawing as one piece has
    // to reproduce.
    const Case cases[] = {
        {"turned", {{9.3f, 1.2f}, {21.6f, 7.9f}, {14.1f, 21.7f}, {1.8f, 15.0f}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
         {255, 255, 255, 255}},
        {"turned, flipped and tinted", {{9.3f, 1.2f}, {21.6f, 7.9f}, {14.1f, 21.7f}, {1.8f, 15.0f}},
         {{1, 0}, {0, 0}, {0, 1}, {1, 1}}, {200, 90, 40, 170}},
        {"trapezoid", {{2.2f, 3.1f}, {21.4f, 1.3f}, {17.6f, 20.2f}, {6.9f, 22.8f}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
         {255, 255, 255, 255}},
        {"rect, upside down", {{3.4f, 2.6f}, {19.2f, 2.6f}, {19.2f, 21.1f}, {3.4f, 21.1f}},
         {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, {255, 255, 255, 200}},
    };
    const Image img = numbered();
    for (const Case& c : cases) {
        Mesh m;
        m.quad(c.p, c.uv, c.color);
        Surface whole = makeSurface(24, 24, SDL_PIXELFORMAT_ARGB8888, {20, 40, 60, 255});
        Surface halves = makeSurface(24, 24, SDL_PIXELFORMAT_ARGB8888, {20, 40, 60, 255});
        m.draw(whole.get(), &img);
        // The same corners without indices are the reference for the quad drawn above.
        m.unindexed().draw(halves.get(), &img);
        int different = 0, drawn = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                different += !within(pixel(whole.get(), x, y), pixel(halves.get(), x, y), 0);
                // Counts reference pixels that differ from the fill; the check on it keeps the
                // comparison from passing on an empty drawing.
                drawn += !within(pixel(halves.get(), x, y), {20, 40, 60, 255}, 0);
            }
        EXPECT_GT(drawn, 150) << c.what;
        EXPECT_EQ(different, 0) << c.what;
    }
}

TEST(SoftRaster, ClipRectBoundsEveryPath) {
    struct Case {
        const char* what;
        Mesh mesh;
    };
    std::vector<Case> cases(3);
    cases[0] = {"rect", {}};
    // Larger than the 30 by 30 surface on all sides, as is the turned quad below, so the clip
    // alone decides which pixels turn white.
    cases[0].mesh.rect(-3.5f, -2.25f, 40, 33);
    cases[1] = {"turned quad", {}};
    cases[1].mesh.quad({{10, -20}, {50, 10}, {20, 50}, {-20, 20}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    cases[2] = {"triangles", cases[1].mesh.unindexed()};
    // In turn: wholly inside, running past the left and bottom edges so that columns 0 to 6 and
    // rows 10 to 29 remain, with no width, and wholly to the right of the surface. The last two
    // must leave it black.
    const SDL_Rect clips[] = {{3, 4, 10, 5}, {-5, 10, 12, 40}, {20, 20, 0, 4}, {40, 0, 5, 5}};
    for (const Case& c : cases)
        for (const SDL_Rect& clip : clips) {
            Surface s = makeSurface(30, 30);
            c.mesh.draw(s.get(), nullptr, &clip);
            int wrong = 0;
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 30; ++x) {
                    bool inside = x >= clip.x && x < clip.x + clip.w && y >= clip.y && y < clip.y + clip.h;
                    // Wrong both ways: a lit pixel outside the clip and an unlit one within it.
                    wrong += (pixel(s.get(), x, y).r == 255) != inside;
                }
            EXPECT_EQ(wrong, 0) << c.what << " clipped to " << clip.x << "," << clip.y << " " << clip.w << "x"
                                << clip.h;
        }
}

TEST(SoftRaster, TurnedQuadCoversWhatSdlsSoftwareGeometryCovers) {
    // SDL may settle pixels on the edges differently; inside and outside must agree.
    constexpr int kW = 48, kH = 40;
    for (float degrees : {0.f, 17.f, 45.f, 72.5f, 130.f, 301.f}) {
        float rad = degrees * 3.14159265f / 180, c = std::cos(rad), s = std::sin(rad);
        const float cx = 23.3f, cy = 19.6f, hw = 15.2f, hh = 8.7f;
        const float lx[4] = {-hw, hw, hw, -hw}, ly[4] = {-hh, -hh, hh, hh};
        SDL_FPoint p[4];
        // Turns each corner about the centre 23.3, 19.6. At 0 degrees the quad runs from 8.1, 10.9
        // to 38.5, 28.3, and at any angle it stays clear of the surface's edges.
        for (int i = 0; i < 4; ++i) p[i] = {cx + lx[i] * c - ly[i] * s, cy + lx[i] * s + ly[i] * c};
        Mesh m;
        m.quad({p[0], p[1], p[2], p[3]}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});

        Surface ours = makeSurface(kW, kH), theirs = makeSurface(kW, kH);
        m.draw(ours.get());
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(theirs.get());
        ASSERT_NE(r, nullptr) << SDL_GetError();
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(r, nullptr, m.verts.data(), 4, m.indices.data(), 6);
        // SDL may queue draw calls, so they are flushed into the surface before its pixels are
        // read.
        SDL_RenderFlush(r);
        SDL_DestroyRenderer(r);

        // Points off the surface count as unlit, which lets the search around a pixel step past
        // the border without reading outside the memory.
        auto lit = [&](SDL_Surface* surf, int x, int y) {
            return x >= 0 && y >= 0 && x < kW && y < kH && pixel(surf, x, y).r > 127;
        };
        int ourArea = 0, sdlArea = 0, inland = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                ourArea += lit(ours.get(), x, y);
                sdlArea += lit(theirs.get(), x, y);
                if (lit(ours.get(), x, y) == lit(theirs.get(), x, y)) continue;
                // A disagreement must sit on SDL's edge: lit and unlit pixels around it.
                int around = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) around += lit(theirs.get(), x + dx, y + dy);
                // around counts the lit ones among nine pixels of SDL's picture. With 0 or 9 SDL
                // has no edge there, so the disagreement lies in the middle of the inside or the
                // outside.
                inland += around == 0 || around == 9;
            }
        EXPECT_EQ(inland, 0) << degrees << " degrees";
        // The allowance is half a pixel per unit of outline: 2 * 23.9 * 2 * 0.5 = 47.8, against an
        // area of 4 * 15.2 * 8.7, about 529.
        EXPECT_NEAR(ourArea, sdlArea, 2 * (hw + hh) * 2 * 0.5) << degrees << " degrees";
        EXPECT_NEAR(ourArea, 4 * hw * hh, 2 * (hw + hh) * 2 * 0.5) << degrees << " degrees";
    }
}

TEST(SoftRaster, BadInputDrawsNothing) {
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        std::vector<SDL_Vertex> verts;
        std::vector<int> indices;
        // Tells an image without texels from no image at all; with none, the vertex colours would
        // be drawn.
        bool emptyImage = false;
    };
    const SDL_Color white{255, 255, 255, 255};
    // With three vertices, 3 is one past the end and -1 lies before the start, so both triangles
    // of the bad index case hold an unusable index. The points without area lie on one line. The
    // last case is a sound quad whose image has nothing to sample.
    const Case cases[] = {
        {"not a number", {{{nan, 1}, white, {0, 0}}, {{9, 1}, white, {1, 0}}, {{9, 9}, white, {1, 1}}}, {0, 1, 2}},
        {"far out", {{{-3e9f, 1}, white, {0, 0}}, {{9, 1}, white, {1, 0}}, {{9, 3e9f}, white, {1, 1}}}, {0, 1, 2}},
        {"bad index", {{{0, 0}, white, {0, 0}}, {{9, 0}, white, {1, 0}}, {{9, 9}, white, {1, 1}}}, {0, 1, 3, -1, 0, 1}},
        {"no area", {{{0, 0}, white, {0, 0}}, {{5, 5}, white, {1, 0}}, {{9, 9}, white, {1, 1}}}, {0, 1, 2}},
        {"empty image",
         {{{0, 0}, white, {0, 0}}, {{9, 0}, white, {1, 0}}, {{9, 9}, white, {1, 1}}, {{0, 9}, white, {0, 1}}},
         {0, 1, 2, 2, 3, 0},
         true},
    };
    Image empty;
    for (const Case& c : cases) {
        Surface s = makeSurface(10, 10);
        SoftTarget t(s.get());
        t.triangles(c.emptyImage ? &empty : nullptr, c.verts.data(), int(c.verts.size()), c.indices.data(),
                    int(c.indices.size()));
        // The surface starts black and the vertices are white, so a single drawn pixel shows up in
        // red.
        int lit = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) lit += pixel(s.get(), x, y).r != 0;
        EXPECT_EQ(lit, 0) << c.what;
    }
}

TEST(SoftRaster, SurfacesNeedingALockAreLockedAndOthersLeftAlone) {
    // A colour-keyed surface is run-length encoded by its first blit.
    Surface rle = makeSurface(8, 8);
    Surface scratch = makeSurface(8, 8);
    SDL_SetColorKey(rle.get(), SDL_TRUE, SDL_MapRGB(rle->format, 0, 0, 0));
    SDL_SetSurfaceRLE(rle.get(), 1);
    SDL_BlitSurface(rle.get(), nullptr, scratch.get(), nullptr);
    // Makes sure that the surface really needs a lock by now; otherwise the checks below would
    // prove nothing about locking.
    ASSERT_TRUE(SDL_MUSTLOCK(rle.get()));
    Mesh m;
    m.rect(2, 2, 6, 6, {0, 255, 0, 255});
    m.draw(rle.get());
    // The lock taken for drawing has been given back by the time draw returns.
    EXPECT_EQ(rle->locked, 0);
    // The test reads the pixels itself, and those of a run-length encoded surface are only there
    // while it is locked.
    SDL_LockSurface(rle.get());
    EXPECT_EQ(pixel(rle.get(), 3, 3).g, 255);
    EXPECT_EQ(pixel(rle.get(), 1, 1).g, 0);
    SDL_UnlockSurface(rle.get());

    // Two bytes per pixel, which the rasteriser does not support. A target on such a surface must
    // report that it is not ok, and its clear must leave the pixels alone.
    Surface small(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 16, SDL_PIXELFORMAT_RGB565));
    ASSERT_TRUE(small);
    SDL_FillRect(small.get(), nullptr, 0);
    EXPECT_FALSE(SoftTarget::supports(small.get()));
    SoftTarget t(small.get());
    EXPECT_FALSE(t.ok());
    t.clear({255, 255, 255, 255});
    // Read as 16 bits directly, because pixel() takes four bytes at a time.
    EXPECT_EQ(*static_cast<const Uint16*>(small->pixels), 0);
}

}  // namespace
