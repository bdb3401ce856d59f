#pragma once
// The SDL2 window backend, and offscreen rendering that needs no display.
#include <functional>
#include <memory>
#include <string>

#include "engine/backend/platform.h"

namespace engine::sdl {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool vsync = true;
    std::string title = "Hornsnake";
};

// Opens a resizable, high-DPI aware window. Null (with error set) on failure. Events feed
// the world's pointer/key/text input; the caller adds the world's ui::PointerRouter and
// starts sound with startAudio.
std::unique_ptr<Platform> createWindowPlatform(const WindowOptions& options, std::string& error);

// Draws the world's current frame (camera view of the sprites and particles, then the
// canvases) with the software renderer into a w by h image and writes it: JPEG for a .jpg
// or .jpeg name, PNG otherwise.
bool renderToFile(World& world, int width, int height, const std::string& path, std::string& error);

// Starts SDL audio (SDL_mixer) and installs it as the engine's AudioOutput. False when no
// audio device is available (the engine then stays silent).
bool startAudio(std::string& error);

// Opens an address in the desktop's browser (SDL_OpenURL). False with the reason on failure.
bool openUrl(const std::string& url, std::string& error);

// Calls onChange(true) when the app goes to the background (or the window is minimised)
// and onChange(false) when it comes back; an empty function stops the calls.
void watchBackground(std::function<void(bool)> onChange);

// The machine's memory in megabytes (needs no display).
int systemRamMegabytes();

// Rumbles the first connected game controller (strength 0..1); nothing without one.
void rumble(float strength, int ms);

}  // namespace engine::sdl
