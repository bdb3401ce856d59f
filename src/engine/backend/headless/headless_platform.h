#pragma once
// No window: input comes only from a script, frames are not drawn, screenshots render offscreen.
#include <memory>

#include "engine/backend/platform.h"

namespace engine::headless {

std::unique_ptr<Platform> createPlatform(int screenshotWidth = 1280, int screenshotHeight = 720);

}  // namespace engine::headless
