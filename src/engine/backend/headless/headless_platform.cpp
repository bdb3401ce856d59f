#include "engine/backend/headless/headless_platform.h"

#include "engine/backend/sdl/sdl_platform.h"
#include "engine/ui/canvas.h"

namespace engine::headless {
namespace {
class HeadlessPlatform : public Platform {
public:
    HeadlessPlatform(int w, int h) : _w(w), _h(h) {
        // Script coordinates are canvas units, so the logical screen is the reference size.
        ui::Canvas::setScreenSize(ui::Canvas::kReferenceWidth, ui::Canvas::kReferenceHeight);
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

std::unique_ptr<Platform> createPlatform(int w, int h) { return std::make_unique<HeadlessPlatform>(w, h); }

}  // namespace engine::headless
