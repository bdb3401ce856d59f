/*
 * Builds small worlds, draws them and turns the result into an Image whose pixels a test can
 * measure. There are two ways through: renderViaPng writes a file and loads it again for a one-off
 * picture, while the target structs keep a SceneRenderer alive between draws so that its caches
 * and statistics can be observed. Both end in fromSurface, and the ink helpers then tell drawn
 * pixels from the camera's clear colour. The targets also change the UI screen size shared by all
 * canvases, so targets alive together must be destroyed in reverse order of creation.
 */
#pragma once
// Helpers for the offscreen drawing tests: tiny scenes, rendering, reading pixels back.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/backend/sdl/offscreen.h"
#include "engine/backend/sdl/scene_renderer.h"
#include "engine/backend/sdl/sdl_platform.h"
#include "engine/core/world.h"
#include "engine/media/sprite_renderer.h"
#include "engine/ui/widgets.h"

namespace sdltest {

using namespace engine;

// Has to match the clear colour set in addCamera: 0x102030 is 16, 32, 48. If the two drift apart,
// an empty picture counts as full of ink.
inline constexpr Rgba8 kBackground{16, 32, 48, 255};

// The process id in the name keeps test programs that run at the same time from overwriting each
// other's pictures.
inline std::filesystem::path tempDir() {
    auto dir = std::filesystem::temp_directory_path() / ("hs_sdl_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// Copies the pixels and does not free src, which stays with its owner. A failed conversion gives a
// default Image.
inline Image fromSurface(SDL_Surface* src) {
    Image out;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    if (!s) return out;
    out = Image(s->w, s->h);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            // Rows are addressed by pitch because SDL may pad them beyond w * 4 bytes. RGBA32
            // means the byte order r, g, b, a on any endianness.
            const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
            out.at(x, y) = {p[0], p[1], p[2], p[3]};
        }
    SDL_FreeSurface(s);
    return out;
}

// Renders through the PNG path and loads the file back.
inline Image renderViaPng(World& world, int w, int h, const std::string& name = "shot.png") {
    std::string path = (tempDir() / name).string();
    std::string error;
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. After a
    // failure the code goes on, and a file that does not load gives an empty Image.
    EXPECT_TRUE(sdl::renderToFile(world, w, h, path, error)) << error;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    EXPECT_NE(loaded, nullptr) << IMG_GetError();
    if (!loaded) return {};
    Image img = fromSurface(loaded);
    SDL_FreeSurface(loaded);
    return img;
}

// Compares the three colour channels one by one; alpha plays no part.
inline bool near(Rgba8 a, Rgba8 b, int tol = 6) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// The wider tolerance still keeps black apart from the background: its red differs by 16, more
// than 12, so a black pixel is ink.
inline bool isBackground(Rgba8 p) { return near(p, kBackground, 12); }

inline int inkPixels(const Image& img) {
    int n = 0;
    for (auto& p : img.pixels) n += isBackground(p) ? 0 : 1;
    return n;
}

// Bounding box of the non-background pixels; w = 0 when there are none.
struct Box {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    int w() const { return x1 >= x0 ? x1 - x0 + 1 : 0; }
    int h() const { return y1 >= y0 ? y1 - y0 + 1 : 0; }
};
inline Box inkBox(const Image& img) {
    // Starts inside out, so the first ink pixel sets all four edges. Without ink x1 stays -1,
    // below x0, and w() and h() give 0.
    Box b{img.width, img.height, -1, -1};
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (!isBackground(img.at(x, y))) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
    return b;
}

inline Camera* addCamera(World& world, float orthographicSize = 5) {
    auto* cam = world.createObject("Camera")->AddComponent<Camera>();
    // Half the height of the view: 5 shows 10 world units from top to bottom.
    cam->orthographicSize = orthographicSize;
    cam->backgroundColor = Color::rgb(0x102030);
    return cam;
}

// The sprite is px / ppu world units wide, so the defaults give 16 / 16 = 1.
inline SpriteRef solidSprite(Rgba8 c, int px = 16, float ppu = 16) { return Sprite::make("solid", Image(px, px, c), ppu); }

inline GameObject* addScreenCanvas(World& world) {
    GameObject* c = world.createObject("Canvas");
    c->AddComponent<ui::Canvas>();
    c->AddComponent<ui::RectTransform>();
    return c;
}

// A widget at a canvas rect given by its top-left corner and size.
inline GameObject* addWidget(World& world, GameObject* parent, Vec2 topLeft, Vec2 size) {
    GameObject* o = world.createObject("Widget", &parent->transform);
    o->AddComponent<ui::RectTransform>()->place({0, 0}, topLeft, size);
    return o;
}

// A world with a camera at the origin looking at 10 by 10 world units (on a square image).
class Scene : public ::testing::Test {
protected:
    void SetUp() override {
        camera = addCamera(world);
    }

    SpriteRenderer* sprite(Vec3 pos, SpriteRef s, int order = 0, Color tint = Color::white()) {
        GameObject* o = world.createObject("Sprite");
        o->transform.setPosition(pos);
        auto* r = o->AddComponent<SpriteRenderer>();
        r->sprite = std::move(s);
        r->sortingOrder = order;
        r->color = tint;
        return r;
    }

    GameObject* screenCanvas() { return addScreenCanvas(world); }
    GameObject* widget(GameObject* parent, Vec2 topLeft, Vec2 size) { return addWidget(world, parent, topLeft, size); }

    World world;
    Camera* camera = nullptr;
};

// The UI screen size for a target's lifetime.
struct ScreenSize {
    // The old size is saved in the initialiser list, before the body replaces it.
    ScreenSize(int w, int h) : previous(ui::Canvas::screenSize()) { ui::Canvas::setScreenSize(float(w), float(h)); }
    ~ScreenSize() { ui::Canvas::setScreenSize(previous.x, previous.y); }
    Vec2 previous;
};

// Draws straight into a software renderer, keeping the SceneRenderer (and its caches).
struct Target {
    Target(int w, int h, sdl::FontFiles fonts = {})
        : size(w, h), screen(w, h), scene(screen.renderer(), std::move(fonts)) {}
    Image draw(World& world) {
        scene.draw(world);
        return fromSurface(screen.surface());
    }
    // Member order matters: the screen size is set before anything is built and restored last, and
    // scene, which uses screen's renderer, is destroyed before it.
    ScreenSize size;
    sdl::Offscreen screen;
    sdl::SceneRenderer scene;
};

// SDL's software renderer on a surface of its own, which the scene renderer does not know:
// every batch then goes through SDL_RenderGeometry.
struct SdlTarget {
    SdlTarget(int w, int h)
        : size(w, h),
          surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer(surface ? SDL_CreateSoftwareRenderer(surface) : nullptr) {
        if (renderer) scene = std::make_unique<sdl::SceneRenderer>(renderer);
    }
    ~SdlTarget() {
        // Members are destroyed only after this body has run, so the scene is released by hand
        // while its renderer still exists. The surface goes last because the renderer draws into
        // it.
        scene.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    bool ok() const { return scene != nullptr; }
    // Call only when ok() holds, since scene is null otherwise.
    Image draw(World& world) {
        scene->draw(world);
        SDL_RenderFlush(renderer);
        return fromSurface(surface);
    }
    ScreenSize size;
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    std::unique_ptr<sdl::SceneRenderer> scene;
};

// A software renderer on a window of SDL's dummy video driver. Unlike an Offscreen's, it
// queues its commands until they are flushed.
struct WindowTarget {
    WindowTarget(int w, int h) : size(w, h) {
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        // Copied because setenv may invalidate the pointer that getenv returned.
        std::string saved = driver ? driver : "";
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // SDL reads the variable while it starts video, so the caller's setting can be put back
        // right afterwards.
        video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (driver)
            setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
        if (video) window = SDL_CreateWindow("test", 0, 0, w, h, 0);
        if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) {
            // Holds the message of whichever step failed, as each later step is skipped. Returning
            // here leaves scene null, which ok() reports.
            error = SDL_GetError();
            return;
        }
        scene = std::make_unique<sdl::SceneRenderer>(renderer);
    }
    ~WindowTarget() {
        scene.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool ok() const { return scene != nullptr; }
    Image draw(World& world) {
        scene->draw(world);
        SDL_RenderFlush(renderer);
        // The window owns this surface, so it is read and not freed.
        return fromSurface(SDL_GetWindowSurface(window));
    }

    ScreenSize size;
    // True only if this object's own video start succeeded; the destructor must balance that start
    // and no other.
    bool video = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<sdl::SceneRenderer> scene;
    std::string error;
};

}  // namespace sdltest
