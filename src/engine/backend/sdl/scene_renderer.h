#pragma once
// Draws one frame of the world with an SDL_Renderer: the camera's view of the sprites and
// particles, then the canvases over it. On SDL's software renderer of an Offscreen or a window,
// batches of our own images and plain colour are rasterised straight into its surface instead
// (labels stay SDL's); other renderers get every batch through SDL.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/backend/sdl/text_renderer.h"
#include "engine/core/world.h"
#include "engine/media/particles.h"
#include "engine/media/sprite_renderer.h"
#include "engine/ui/widgets.h"

namespace engine::sdl {

struct RenderStats {
    int spritesDrawn = 0;
    int spritesCulled = 0;
    int particlesDrawn = 0;
    int imagesDrawn = 0;
    int textsDrawn = 0;
    int textsRendered = 0;  // labels rasterised this frame (cache misses)
    int glyphsMissing = 0;  // characters of those labels that no font has
    int batches = 0;        // geometry submissions
};

class SceneRenderer {
public:
    explicit SceneRenderer(SDL_Renderer* renderer, FontFiles fonts = {});
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears and draws the whole frame into the renderer's current target (no present).
    // UI layout uses ui::Canvas::screenSize(), which the caller keeps equal to the output.
    void draw(World& world);

    const RenderStats& stats() const { return _stats; }
    size_t cachedTextures() const { return _textures.size(); }
    size_t cachedLabels() const { return _text.cachedLabels(); }

private:
    struct Item {
        int order;
        int kind;  // 0 sprite, 1 particle system: particles go over sprites of the same order
        uint64_t index;
        const void* ptr;
    };
    struct CachedTexture {
        SDL_Texture* texture = nullptr;  // made when SDL draws the image
        std::weak_ptr<const Image> image;
        uint64_t lastUsed = 0;
    };

    bool useSprite(const Sprite& sprite);
    SDL_Surface* frameSurface();
    void drawWorld(const Camera& cam, float w, float h);
    void drawSprite(const SpriteRenderer& sr, Vec3 camPos, float ppu, float w, float h);
    void drawParticles(const ParticleSystem& ps, Vec3 camPos, float ppu, float w, float h);
    // `fadingOut`: inside a hidden screen that still fades (its objects drawn by their own flags).
    void drawCanvasTree(GameObject* obj, float scale, bool fadingOut = false);
    void drawWorldCanvas(const ui::Canvas& canvas, const Camera* cam, float w, float h);
    void drawImage(const ui::Image& img, const ui::Rect& r, float scale);
    void drawText(const ui::Text& text, float x, float y, float w, float h, float fontPixels, float scale,
                  bool centreOnPoint);

    // Batched textured triangles: a texture of SDL's, or an image of ours, or neither for plain colour.
    void use(SDL_Texture* tex, const Image* image);
    void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, SDL_Color c);
    void vertex(float x, float y, float u, float v, SDL_Color c);
    void flush();
    void pushClip(const SDL_Rect& r);
    void popClip();
    void sweep();

    SDL_Renderer* _renderer;
    bool _software = false;
    SDL_Surface* _target = nullptr;   // an Offscreen's; a window's is looked up each frame
    SDL_Surface* _surface = nullptr;  // this frame's, when we draw into it
    bool _sdlQueued = false;          // SDL commands not yet run
    TextRenderer _text;
    Image _circleImage;
    SDL_Texture* _circle = nullptr;
    std::unordered_map<uint64_t, CachedTexture> _textures;
    std::vector<Item> _items;
    std::vector<SDL_Vertex> _verts;
    std::vector<int> _indices;
    SDL_Texture* _batchTexture = nullptr;
    const Image* _batchImage = nullptr;
    std::vector<SDL_Rect> _clips;
    std::vector<ui::Text*> _worldTexts;
    RenderStats _stats;
    // The canvas groups above what is being drawn: their fades, and their zooms as one
    // mapping of pixels, p -> k p + (x, y).
    float _alpha = 1;
    struct Zoom {
        float k = 1, x = 0, y = 0;
    } _zoom;
    uint64_t _frame = 0;
    uint64_t _lastSweep = 0;
};

}  // namespace engine::sdl
