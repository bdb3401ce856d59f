/*
 * Provides a platform with no window: the loop goes on, presenting does nothing, and a screenshot
 * renders through the SDL offscreen path at the size given at construction. Construction also sets
 * the canvas's static screen size, so the platform made last decides the layout.
 */
#include "engine/backend/headless/headless_platform.h"

#include "engine/backend/sdl/sdl_platform.h"
#include "engine/ui/canvas.h"

namespace engine::headless {
namespace {
class HeadlessPlatform : public Platform {
public:
    HeadlessPlatform(int w, int h, Vec2 logicalScreen) : _w(w), _h(h) {
        ui::Canvas::setScreenSize(logicalScreen.x, logicalScreen.y);
    }
    bool pumpEvents(World&) override { return true; }
    void present(World&) override {}
    bool screenshot(World& world, const std::string& path, std::string& error) override {
        return sdl::renderToFile(world, _w, _h, path, error);  // puts the screen size back
    }
    void pixelSize(int& width, int& height) const override {
        width = _w;
        height = _h;
    }
    bool headless() const override { return true; }

private:
    int _w, _h;
};
}  // namespace

std::unique_ptr<Platform> createPlatform() {
    // Pixels and logical units may differ here; the overload below uses one size for both.
    return std::make_unique<HeadlessPlatform>(1280, 720,
                                              Vec2{ui::Canvas::kReferenceWidth, ui::Canvas::kReferenceHeight});
}

std::unique_ptr<Platform> createPlatform(int w, int h) {
    return std::make_unique<HeadlessPlatform>(w, h, Vec2{float(w), float(h)});
}

}  // namespace engine::headless
