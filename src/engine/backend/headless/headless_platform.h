#pragma once
// No window: input comes only from a script, frames are not drawn, screenshots render offscreen.
#include <memory>

#include "engine/backend/platform.h"

namespace engine::headless {

// Screenshots at 1280 by 720; the logical screen is the canvas's reference size.
std::unique_ptr<Platform> createPlatform();
// The screen of a window of this pixel size: the canvas, the layout and the screenshots follow it.
std::unique_ptr<Platform> createPlatform(int width, int height);

}  // namespace engine::headless
