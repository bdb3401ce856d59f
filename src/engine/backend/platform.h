#pragma once
// What a backend gives the program: a loop that feeds input and draws frames.
#include <memory>
#include <string>

#include "engine/core/world.h"

namespace engine {

class Platform {
public:
    virtual ~Platform() = default;
    // Reads pending window/touch/keyboard events into the world. False when asked to quit.
    virtual bool pumpEvents(World& world) = 0;
    // Draws the current frame (no-op headless).
    virtual void present(World& world) = 0;
    // Renders the current frame offscreen into an image file, JPEG for a .jpg name and PNG
    // otherwise (works with no display).
    virtual bool screenshot(World& world, const std::string& path, std::string& error) = 0;
    // The size in pixels of what screenshot() writes.
    virtual void pixelSize(int& width, int& height) const = 0;
    virtual bool headless() const = 0;
};

}  // namespace engine
