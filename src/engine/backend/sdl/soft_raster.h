#pragma once
// Textured triangles drawn straight into the pixels of a 32-bit surface: what SDL's software
// renderer does for SDL_RenderGeometry, at a fraction of its cost per pixel.
#include <SDL.h>

#include <cstddef>
#include <cstdint>

#include "engine/media/image.h"

namespace engine::sdl {

// Draws into a surface's pixels, which stay locked while this lives.
//
// A pixel is covered when its centre is inside a triangle. Centres exactly on an edge belong
// to the triangle below or to the right of it, so triangles that share an edge neither
// overlap nor leave a gap. Texels are sampled nearest at the pixel centre, multiplied by the
// vertex colour (interpolated over the triangle) and blended "over" like SDL_BLENDMODE_BLEND.
class SoftTarget {
public:
    explicit SoftTarget(SDL_Surface* surface);
    ~SoftTarget();
    SoftTarget(const SoftTarget&) = delete;
    SoftTarget& operator=(const SoftTarget&) = delete;

    // 32 bits a pixel, a whole byte a channel: other surfaces are left alone.
    static bool supports(const SDL_Surface* surface);
    bool ok() const { return _pixels != nullptr; }

    // Drawing stays inside this rect; null is the whole surface.
    void setClip(const SDL_Rect* clip);
    // Every pixel set to the colour, whatever the clip, like SDL_RenderClear.
    void clear(SDL_Color c);
    // Three indices a triangle (consecutive vertices when indices is null); texture
    // coordinates run 0..1 over the image. Without an image the vertex colour is drawn.
    // Quads indexed as (a b c) (c d a) go faster when axis-aligned or parallelograms.
    void triangles(const Image* image, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                   int indexCount);

    // Where the channels sit in a pixel.
    struct Layout {
        int r = 16, g = 8, b = 0, a = 24;
        uint32_t alphaMask = 0xff000000u;
        enum class Known { None, Argb, Xrgb, Abgr } known = Known::None;  // formats with their own code
    };

private:
    struct Point {
        int64_t x, y;  // in 1/256 pixel
    };

    // False for coordinates too far out to draw (or not numbers).
    static bool snap(const SDL_FPoint& p, Point& out);

    bool rect(const Image* image, const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
              const SDL_Vertex& d);
    bool quad(const Image* image, const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
              const SDL_Vertex& d);
    // A convex polygon of 3 or 4 corners, with texture coordinates (and colour when shaded)
    // on the plane through the first three.
    void polygon(const Image* image, Point* corners, const SDL_Vertex** vertices, int n, bool shaded);
    uint32_t* row(int y) const { return reinterpret_cast<uint32_t*>(_pixels + ptrdiff_t(y) * _pitch); }

    SDL_Surface* _surface = nullptr;
    uint8_t* _pixels = nullptr;
    int _pitch = 0;
    bool _locked = false;
    Layout _layout;
    SDL_Rect _clip{0, 0, 0, 0};
};

}  // namespace engine::sdl
