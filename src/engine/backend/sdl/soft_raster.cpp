#include "engine/backend/sdl/soft_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::sdl {
namespace {

using Layout = SoftTarget::Layout;

// Vertex positions snap to 1/256 pixel, so that edge functions are exact integers: two
// triangles sharing an edge then agree on every pixel centre along it.
constexpr int kSubBits = 8;
constexpr int64_t kOne = int64_t(1) << kSubBits;
constexpr int64_t kHalf = kOne / 2;
// Keeps edge functions inside 64 bits; triangles reaching further out are not drawn.
constexpr double kMaxCoord = double(1 << 21);
// Texture coordinates and colours step along a span in 16.16 fixed point.
constexpr int kFrac = 16;
constexpr double kFracOne = double(1 << kFrac);

int64_t floorDiv(int64_t n, int64_t d) {  // d > 0
    int64_t q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}
int64_t ceilDiv(int64_t n, int64_t d) { return -floorDiv(-n, d); }

int64_t fixedStep(double v) { return int64_t(std::clamp(v, -1e9, 1e9) * kFracOne); }

// Rounded v / 255 for v in 0..255*255.
inline int div255(int v) {
    v += 128;
    return (v + (v >> 8)) >> 8;
}

// The same for the two 16-bit halves of x at once.
inline uint32_t div255Pair(uint32_t x) {
    x += 0x00800080u;
    return ((x + ((x >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

// s over d with alpha a, where s carries 255 in its alpha channel: every channel is then
// s * a + d * (1 - a), which for alpha is a + d * (1 - a). Channels sit in whole bytes in
// every layout drawn into, so this works on them in place, two at a time.
inline uint32_t over(uint32_t s, uint32_t d, uint32_t a) {
    const uint32_t ia = 255 - a;
    const uint32_t even = (s & 0x00ff00ffu) * a + (d & 0x00ff00ffu) * ia;
    const uint32_t odd = ((s >> 8) & 0x00ff00ffu) * a + ((d >> 8) & 0x00ff00ffu) * ia;
    return div255Pair(even) | (div255Pair(odd) << 8);
}

inline void put(uint32_t& d, uint32_t s, int a) {
    if (a == 255)
        d = s;
    else if (a > 0)
        d = over(s, d, uint32_t(a));
}

// Target pixel layouts: the common ones known at compile time, any other read from the surface.
struct AnyFormat {
    const Layout& L;
    uint32_t pack(int r, int g, int b) const {
        return uint32_t(r) << L.r | uint32_t(g) << L.g | uint32_t(b) << L.b | L.alphaMask;
    }
};

template <int R, int G, int B, uint32_t AlphaMask>
struct KnownFormat {
    static uint32_t pack(int r, int g, int b) {
        return uint32_t(r) << R | uint32_t(g) << G | uint32_t(b) << B | AlphaMask;
    }
};
using Argb = KnownFormat<16, 8, 0, 0xff000000u>;
using Xrgb = KnownFormat<16, 8, 0, 0>;
using Abgr = KnownFormat<0, 8, 16, 0xff000000u>;

bool sameColor(const SDL_Color& a, const SDL_Color& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Copy: texels as they are; Fade: texel alpha scaled; Tint: texel times a colour; Shade:
// colour varies over the triangle.
enum class Mode { Skip, Fill, Blend, Copy, Fade, Tint, Shade };

// How a triangle or rect is painted, and where its span starts: texel coordinates and
// colour at the first pixel with their steps to the next, 16.16.
struct Span {
    Mode mode = Mode::Skip;
    const Image* image = nullptr;
    SDL_Color color{};
    uint32_t packed = 0;  // the colour in the target's layout, opaque
    int64_t u = 0, du = 0, v = 0, dv = 0;
    int64_t c[4] = {}, dc[4] = {};
};

Mode modeFor(const Image* image, bool flat, SDL_Color c) {
    if (!flat) return Mode::Shade;
    if (c.a == 0) return Mode::Skip;
    if (!image) return c.a == 255 ? Mode::Fill : Mode::Blend;
    if (c.r != 255 || c.g != 255 || c.b != 255) return Mode::Tint;
    return c.a == 255 ? Mode::Copy : Mode::Fade;
}

// Texels under one colour, for spans whose texel coordinates all stay inside the image.
// Steps wrap modulo 2^32 so that one past the last pixel cannot overflow.
template <Mode M, bool OneRow, class F>
void textured(const F& f, uint32_t* d, int n, const Span& s) {
    const Image& img = *s.image;
    const Rgba8* texels = img.pixels.data();
    const ptrdiff_t w = img.width;
    const int cr = s.color.r, cg = s.color.g, cb = s.color.b, ca = s.color.a;
    uint32_t u = uint32_t(s.u), v = uint32_t(s.v);
    const uint32_t du = uint32_t(s.du), dv = uint32_t(s.dv);
    const Rgba8* line = texels + ptrdiff_t(v >> kFrac) * w;
    for (int i = 0; i < n; ++i, u += du) {
        if constexpr (!OneRow) {
            line = texels + ptrdiff_t(v >> kFrac) * w;
            v += dv;
        }
        const Rgba8 t = line[u >> kFrac];
        const int a = M == Mode::Copy ? t.a : div255(t.a * ca);
        if (a == 0) continue;
        if constexpr (M == Mode::Tint)
            put(d[i], f.pack(div255(t.r * cr), div255(t.g * cg), div255(t.b * cb)), a);
        else
            put(d[i], f.pack(t.r, t.g, t.b), a);
    }
}

template <Mode M, class F>
void textured(const F& f, uint32_t* d, int n, const Span& s) {
    if (s.dv == 0)
        textured<M, true>(f, d, n, s);
    else
        textured<M, false>(f, d, n, s);
}

// Anything: colour stepping along the span, texel coordinates clamped to the image.
void general(const AnyFormat& f, uint32_t* d, int n, const Span& s) {
    int64_t c[4], dc[4];
    const Uint8 flat[4] = {s.color.r, s.color.g, s.color.b, s.color.a};
    for (int j = 0; j < 4; ++j) {
        c[j] = s.mode == Mode::Shade ? s.c[j] : (int64_t(flat[j]) << kFrac) + (1 << (kFrac - 1));
        dc[j] = s.mode == Mode::Shade ? s.dc[j] : 0;
    }
    int64_t u = s.u, v = s.v;
    const Image* img = s.image;
    for (int i = 0; i < n; ++i) {
        int k[4];
        for (int j = 0; j < 4; ++j) {
            k[j] = int(std::clamp<int64_t>(c[j] >> kFrac, 0, 255));
            c[j] += dc[j];
        }
        if (img) {
            int64_t tx = std::clamp<int64_t>(u >> kFrac, 0, img->width - 1);
            int64_t ty = std::clamp<int64_t>(v >> kFrac, 0, img->height - 1);
            Rgba8 t = img->pixels[size_t(ty) * size_t(img->width) + size_t(tx)];
            k[0] = div255(t.r * k[0]);
            k[1] = div255(t.g * k[1]);
            k[2] = div255(t.b * k[2]);
            k[3] = div255(t.a * k[3]);
            u += s.du;
            v += s.dv;
        }
        put(d[i], f.pack(k[0], k[1], k[2]), k[3]);
    }
}

bool staysInside(int64_t start, int64_t step, int n, int size) {
    if (size >= (1 << (31 - kFrac))) return false;
    int64_t last = start + step * (n - 1);
    return std::min(start, last) >= 0 && std::max(start, last) < (int64_t(size) << kFrac);
}

template <class F>
void spanIn(const F& f, uint32_t* d, int n, const Span& s) {
    switch (s.mode) {
    case Mode::Skip:
    case Mode::Shade:
        return;
    case Mode::Fill:
        std::fill_n(d, n, s.packed);
        return;
    case Mode::Blend:
        for (int i = 0; i < n; ++i) d[i] = over(s.packed, d[i], s.color.a);
        return;
    case Mode::Copy:
        textured<Mode::Copy>(f, d, n, s);
        return;
    case Mode::Fade:
        textured<Mode::Fade>(f, d, n, s);
        return;
    case Mode::Tint:
        textured<Mode::Tint>(f, d, n, s);
        return;
    }
}

void drawSpan(const Layout& L, uint32_t* d, int n, const Span& s) {
    if (s.mode == Mode::Skip || n <= 0) return;
    if (s.mode == Mode::Shade || (s.image && !(staysInside(s.u, s.du, n, s.image->width) &&
                                               staysInside(s.v, s.dv, n, s.image->height)))) {
        general(AnyFormat{L}, d, n, s);
        return;
    }
    switch (L.known) {
    case Layout::Known::Argb:
        spanIn(Argb{}, d, n, s);
        return;
    case Layout::Known::Xrgb:
        spanIn(Xrgb{}, d, n, s);
        return;
    case Layout::Known::Abgr:
        spanIn(Abgr{}, d, n, s);
        return;
    case Layout::Known::None:
        spanIn(AnyFormat{L}, d, n, s);
        return;
    }
}

// Where a row's span begins or ends against one edge, inside is a * px + b >= 0. The root
// -b / a in floating point lands within a pixel of the answer; exact integer tests settle it.
int64_t firstInside(int64_t a, int64_t b, double root, int64_t lo, int64_t hi) {  // a > 0
    int64_t q = root <= double(lo) ? lo : root >= double(hi + 1) ? hi + 1 : int64_t(root);
    while (q <= hi && a * q + b < 0) ++q;
    while (q > lo && a * (q - 1) + b >= 0) --q;
    return q;
}
int64_t lastInside(int64_t a, int64_t b, double root, int64_t lo, int64_t hi) {  // a < 0
    int64_t q = root >= double(hi) ? hi : root <= double(lo - 1) ? lo - 1 : int64_t(root);
    while (q >= lo && a * q + b < 0) --q;
    while (q < hi && a * (q + 1) + b >= 0) ++q;
    return q;
}

}  // namespace

bool SoftTarget::snap(const SDL_FPoint& p, Point& out) {
    double x = double(p.x), y = double(p.y);
    if (!(std::fabs(x) < kMaxCoord && std::fabs(y) < kMaxCoord)) return false;  // NaN too
    out = {int64_t(std::floor(x * double(kOne) + 0.5)), int64_t(std::floor(y * double(kOne) + 0.5))};
    return true;
}

bool SoftTarget::supports(const SDL_Surface* s) {
    if (!s || !s->format || s->format->BytesPerPixel != 4) return false;
    const SDL_PixelFormat* f = s->format;
    auto byteChannel = [](Uint8 loss, Uint8 shift) { return loss == 0 && shift % 8 == 0; };
    return byteChannel(f->Rloss, f->Rshift) && byteChannel(f->Gloss, f->Gshift) && byteChannel(f->Bloss, f->Bshift) &&
           (f->Amask == 0 || byteChannel(f->Aloss, f->Ashift));
}

SoftTarget::SoftTarget(SDL_Surface* surface) {
    if (!supports(surface)) return;
    // An RLE surface has its pixels only while locked.
    if (SDL_MUSTLOCK(surface)) {
        if (SDL_LockSurface(surface) != 0) return;
        _locked = true;
    }
    _surface = surface;
    if (!surface->pixels) return;
    _pixels = static_cast<uint8_t*>(surface->pixels);
    _pitch = surface->pitch;
    const SDL_PixelFormat* f = surface->format;
    _layout.r = f->Rshift;
    _layout.g = f->Gshift;
    _layout.b = f->Bshift;
    _layout.a = f->Amask ? f->Ashift : 0;
    _layout.alphaMask = f->Amask;
    auto is = [&](int r, int g, int b, uint32_t amask, int a) {
        return f->Rshift == r && f->Gshift == g && f->Bshift == b && f->Amask == amask && (!amask || f->Ashift == a);
    };
    if (is(16, 8, 0, 0xff000000u, 24))
        _layout.known = Layout::Known::Argb;
    else if (is(16, 8, 0, 0, 0))
        _layout.known = Layout::Known::Xrgb;
    else if (is(0, 8, 16, 0xff000000u, 24))
        _layout.known = Layout::Known::Abgr;
    _clip = {0, 0, surface->w, surface->h};
}

SoftTarget::~SoftTarget() {
    if (_locked) SDL_UnlockSurface(_surface);
}

void SoftTarget::setClip(const SDL_Rect* clip) {
    if (!_surface) return;
    SDL_Rect all{0, 0, _surface->w, _surface->h};
    if (!clip) {
        _clip = all;
    } else if (!SDL_IntersectRect(&all, clip, &_clip)) {
        _clip = {0, 0, 0, 0};
    }
}

void SoftTarget::clear(SDL_Color c) {
    if (!ok()) return;
    uint32_t p = (AnyFormat{_layout}.pack(c.r, c.g, c.b) & ~_layout.alphaMask) |
                 ((uint32_t(c.a) << _layout.a) & _layout.alphaMask);
    for (int y = 0; y < _surface->h; ++y) std::fill_n(row(y), _surface->w, p);
}

void SoftTarget::triangles(const Image* image, const SDL_Vertex* v, int vertexCount, const int* indices,
                           int indexCount) {
    if (!ok() || _clip.w <= 0 || _clip.h <= 0 || !v || vertexCount <= 0) return;
    if (image && image->empty()) return;
    const int count = indices ? indexCount : vertexCount;
    auto at = [&](int k) -> const SDL_Vertex* {
        int i = indices ? indices[k] : k;
        return i >= 0 && i < vertexCount ? &v[i] : nullptr;
    };
    for (int k = 0; k + 2 < count; k += 3) {
        const SDL_Vertex *a = at(k), *b = at(k + 1), *c = at(k + 2);
        if (!a || !b || !c) continue;
        // Quads come as (a b c) (c d a); drawn whole, they cost half the spans.
        if (indices && k + 5 < count && indices[k + 3] == indices[k + 2] && indices[k + 5] == indices[k]) {
            const SDL_Vertex* d = at(k + 4);
            if (d && (rect(image, *a, *b, *c, *d) || quad(image, *a, *b, *c, *d))) {
                k += 3;
                continue;
            }
        }
        const SDL_Vertex* corners[3] = {a, b, c};
        Point p[3];
        if (snap(a->position, p[0]) && snap(b->position, p[1]) && snap(c->position, p[2]))
            polygon(image, p, corners, 3, !sameColor(a->color, b->color) || !sameColor(a->color, c->color));
    }
}

bool SoftTarget::rect(const Image* image, const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                      const SDL_Vertex& d) {
    if (!sameColor(a.color, b.color) || !sameColor(a.color, c.color) || !sameColor(a.color, d.color)) return false;
    Point pa, pb, pc, pd;
    if (!snap(a.position, pa) || !snap(b.position, pb) || !snap(c.position, pc) || !snap(d.position, pd))
        return false;
    // a and c are opposite corners; u must follow x alone and v follow y alone.
    if (pa.x == pc.x || pa.y == pc.y) return false;
    auto sameU = [](const SDL_Vertex& p, const SDL_Vertex& q) { return p.tex_coord.x == q.tex_coord.x; };
    auto sameV = [](const SDL_Vertex& p, const SDL_Vertex& q) { return p.tex_coord.y == q.tex_coord.y; };
    bool bOnRowOfA = pb.x == pc.x && pb.y == pa.y && pd.x == pa.x && pd.y == pc.y;
    bool bOnColumnOfA = pb.x == pa.x && pb.y == pc.y && pd.x == pc.x && pd.y == pa.y;
    if (bOnRowOfA) {
        if (!sameU(b, c) || !sameU(d, a) || !sameV(b, a) || !sameV(d, c)) return false;
    } else if (bOnColumnOfA) {
        if (!sameU(b, a) || !sameU(d, c) || !sameV(b, c) || !sameV(d, a)) return false;
    } else {
        return false;
    }

    Span s;
    s.mode = modeFor(image, true, a.color);
    if (s.mode == Mode::Skip) return true;
    s.image = image;
    s.color = a.color;
    s.packed = AnyFormat{_layout}.pack(a.color.r, a.color.g, a.color.b);

    // Pixel centres from the left/top edge up to, not including, the right/bottom one.
    const bool flipX = pa.x > pc.x, flipY = pa.y > pc.y;
    int64_t xl = flipX ? pc.x : pa.x, xr = flipX ? pa.x : pc.x;
    int64_t yt = flipY ? pc.y : pa.y, yb = flipY ? pa.y : pc.y;
    int64_t x0 = std::max<int64_t>(_clip.x, ceilDiv(xl - kHalf, kOne));
    int64_t x1 = std::min<int64_t>(_clip.x + _clip.w, ceilDiv(xr - kHalf, kOne));
    int64_t y0 = std::max<int64_t>(_clip.y, ceilDiv(yt - kHalf, kOne));
    int64_t y1 = std::min<int64_t>(_clip.y + _clip.h, ceilDiv(yb - kHalf, kOne));
    if (x0 >= x1 || y0 >= y1) return true;

    double vt = 0, dvdy = 0;
    if (image) {
        const double w = image->width, h = image->height;
        double ul = (flipX ? c.tex_coord.x : a.tex_coord.x) * w, ur = (flipX ? a.tex_coord.x : c.tex_coord.x) * w;
        vt = (flipY ? c.tex_coord.y : a.tex_coord.y) * h;
        double vb = (flipY ? a.tex_coord.y : c.tex_coord.y) * h;
        double fxl = double(xl) / kOne, fxr = double(xr) / kOne;
        double fyt = double(yt) / kOne, fyb = double(yb) / kOne;
        double dudx = (ur - ul) / (fxr - fxl);
        dvdy = (vb - vt) / (fyb - fyt);
        s.u = fixedStep(ul + (double(x0) + 0.5 - fxl) * dudx);
        s.du = fixedStep(dudx);
        vt += (0.5 - fyt) * dvdy;  // v at the centre of pixel row 0
    }
    const int n = int(x1 - x0);
    for (int64_t y = y0; y < y1; ++y) {
        if (image) s.v = fixedStep(vt + double(y) * dvdy);
        drawSpan(_layout, row(int(y)) + x0, n, s);
    }
    return true;
}

bool SoftTarget::quad(const Image* image, const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                      const SDL_Vertex& d) {
    // One colour, and texture coordinates that are one plane over both halves: a
    // parallelogram (a rotated sprite) mapped affinely.
    if (!sameColor(a.color, b.color) || !sameColor(a.color, c.color) || !sameColor(a.color, d.color)) return false;
    Point p[4];
    if (!snap(a.position, p[0]) || !snap(b.position, p[1]) || !snap(c.position, p[2]) || !snap(d.position, p[3]))
        return false;
    constexpr int64_t kSlack = 4;  // 1/64 pixel
    if (std::abs(p[0].x + p[2].x - p[1].x - p[3].x) > kSlack || std::abs(p[0].y + p[2].y - p[1].y - p[3].y) > kSlack)
        return false;
    constexpr float kUvSlack = 1e-4f;
    if (std::fabs(a.tex_coord.x + c.tex_coord.x - b.tex_coord.x - d.tex_coord.x) > kUvSlack ||
        std::fabs(a.tex_coord.y + c.tex_coord.y - b.tex_coord.y - d.tex_coord.y) > kUvSlack)
        return false;
    // Convex, every corner turning the same way: then the quad's pixels are exactly those of
    // its two triangles.
    int64_t turn[4];
    for (int i = 0; i < 4; ++i) {
        const Point &p0 = p[i], &p1 = p[(i + 1) % 4], &p2 = p[(i + 2) % 4];
        turn[i] = (p1.x - p0.x) * (p2.y - p1.y) - (p1.y - p0.y) * (p2.x - p1.x);
    }
    bool convex = (turn[0] > 0 && turn[1] > 0 && turn[2] > 0 && turn[3] > 0) ||
                  (turn[0] < 0 && turn[1] < 0 && turn[2] < 0 && turn[3] < 0);
    if (!convex) return false;
    const SDL_Vertex* corners[4] = {&a, &b, &c, &d};
    polygon(image, p, corners, 4, false);
    return true;
}

void SoftTarget::polygon(const Image* image, Point* p, const SDL_Vertex** vs, int n, bool shaded) {
    int64_t area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x);
    if (area == 0) return;
    if (area < 0) {
        // One winding for all, so that "inside" is the positive side of every edge.
        std::reverse(p + 1, p + n);
        std::reverse(vs + 1, vs + n);
    }

    // Pixels whose centres fall inside the bounding box, within the clip.
    int64_t minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (int i = 1; i < n; ++i) {
        minX = std::min(minX, p[i].x);
        maxX = std::max(maxX, p[i].x);
        minY = std::min(minY, p[i].y);
        maxY = std::max(maxY, p[i].y);
    }
    int64_t x0 = std::max<int64_t>(_clip.x, ceilDiv(minX - kHalf, kOne));
    int64_t x1 = std::min<int64_t>(_clip.x + _clip.w - 1, floorDiv(maxX - kHalf, kOne));
    int64_t y0 = std::max<int64_t>(_clip.y, ceilDiv(minY - kHalf, kOne));
    int64_t y1 = std::min<int64_t>(_clip.y + _clip.h - 1, floorDiv(maxY - kHalf, kOne));
    if (x0 > x1 || y0 > y1) return;

    const SDL_Color& color = vs[0]->color;
    Span s;
    s.mode = modeFor(image, !shaded, color);
    if (s.mode == Mode::Skip) return;
    s.image = image;
    s.color = color;
    s.packed = AnyFormat{_layout}.pack(color.r, color.g, color.b);

    // Edge i runs from p[i] to p[i+1]; a pixel centre (px, row) is inside where
    // a * px + b >= 0. Centres on an edge count for top and left edges only.
    struct Edge {
        int64_t a, b, step;
        double inverse;
    };
    Edge e[4];
    const int64_t firstRow = y0 * kOne + kHalf;
    for (int i = 0; i < n; ++i) {
        const Point &from = p[i], &to = p[(i + 1) % n];
        int64_t dx = to.x - from.x, dy = to.y - from.y;
        bool topLeft = dy < 0 || (dy == 0 && dx > 0);
        e[i].a = -dy * kOne;
        e[i].b = dx * (firstRow - from.y) - dy * (kHalf - from.x) - (topLeft ? 0 : 1);
        e[i].step = dx * kOne;
        e[i].inverse = e[i].a ? 1.0 / double(e[i].a) : 0.0;
    }

    // Attributes are planes through the first three corners.
    const double fx0 = double(p[0].x) / kOne, fy0 = double(p[0].y) / kOne;
    const double ex1 = double(p[1].x - p[0].x) / kOne, ey1 = double(p[1].y - p[0].y) / kOne;
    const double ex2 = double(p[2].x - p[0].x) / kOne, ey2 = double(p[2].y - p[0].y) / kOne;
    const double det = ex1 * ey2 - ex2 * ey1;
    struct Plane {
        double at0, dx, dy;
        double at(double x, double y) const { return at0 + dx * x + dy * y; }
    };
    auto plane = [&](double q0, double q1, double q2) {
        double gx = ((q1 - q0) * ey2 - (q2 - q0) * ey1) / det;
        double gy = ((q2 - q0) * ex1 - (q1 - q0) * ex2) / det;
        return Plane{q0 - gx * fx0 - gy * fy0, gx, gy};
    };
    Plane pu{}, pv{}, pc[4]{};
    if (image) {
        const double w = image->width, h = image->height;
        pu = plane(vs[0]->tex_coord.x * w, vs[1]->tex_coord.x * w, vs[2]->tex_coord.x * w);
        pv = plane(vs[0]->tex_coord.y * h, vs[1]->tex_coord.y * h, vs[2]->tex_coord.y * h);
        s.du = fixedStep(pu.dx);
        s.dv = fixedStep(pv.dx);
    }
    if (shaded) {
        auto channel = [&](int i, int j) {
            const SDL_Color& c = vs[i]->color;
            const Uint8 k[4] = {c.r, c.g, c.b, c.a};
            return double(k[j]) + 0.5;  // the stepped value is truncated
        };
        for (int j = 0; j < 4; ++j) {
            pc[j] = plane(channel(0, j), channel(1, j), channel(2, j));
            s.dc[j] = fixedStep(pc[j].dx);
        }
    }

    for (int64_t y = y0; y <= y1; ++y) {
        int64_t lo = x0, hi = x1;
        bool empty = false;
        // Each edge against the bounding box alone: the edges do not wait for one another.
        for (int i = 0; i < n; ++i) {
            Edge& edge = e[i];
            if (edge.a > 0)
                lo = std::max(lo, firstInside(edge.a, edge.b, -double(edge.b) * edge.inverse, x0, x1));
            else if (edge.a < 0)
                hi = std::min(hi, lastInside(edge.a, edge.b, -double(edge.b) * edge.inverse, x0, x1));
            else if (edge.b < 0)
                empty = true;
            edge.b += edge.step;
        }
        if (empty || lo > hi) continue;
        const double cx = double(lo) + 0.5, cy = double(y) + 0.5;
        if (image) {
            s.u = fixedStep(pu.at(cx, cy));
            s.v = fixedStep(pv.at(cx, cy));
        }
        if (shaded)
            for (int j = 0; j < 4; ++j) s.c[j] = fixedStep(pc[j].at(cx, cy));
        drawSpan(_layout, row(int(y)) + lo, int(hi - lo + 1), s);
    }
}

}  // namespace engine::sdl
