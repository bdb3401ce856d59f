#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/media/image.h"

namespace engine {

// An image with its size in world units (pixels / pixelsPerUnit) and a pivot.
struct Sprite {
    std::string name;
    std::shared_ptr<const Image> image;
    float pixelsPerUnit = 64;
    Vec2 pivot{0.5f, 0.5f};
    // Nine-slice border in pixels (left, top, right, bottom) for stretched panels.
    int border[4] = {0, 0, 0, 0};
    uint64_t id = 0;  // unique per sprite; backends key their textures by it

    Vec2 worldSize() const {
        if (!image) return {};
        return {float(image->width) / pixelsPerUnit, float(image->height) / pixelsPerUnit};
    }
    static std::shared_ptr<Sprite> make(std::string name, Image img, float pixelsPerUnit = 64);
};

using SpriteRef = std::shared_ptr<const Sprite>;

}  // namespace engine
