#pragma once
// A software renderer drawing into a surface: no window and no display needed.
#include <SDL.h>

#include <string>

namespace engine::sdl {

class Offscreen {
public:
    Offscreen(int width, int height);
    ~Offscreen();
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;

    bool ok() const { return _renderer != nullptr; }
    const std::string& error() const { return _error; }
    SDL_Renderer* renderer() const { return _renderer; }
    // The pixels, after every queued drawing command has run.
    SDL_Surface* surface();
    bool savePng(const std::string& path, std::string& error);
    // JPEG for a .jpg or .jpeg name, PNG otherwise.
    bool saveImage(const std::string& path, std::string& error);

    // The surface a live Offscreen's renderer draws into; null for other renderers.
    static SDL_Surface* surfaceOf(const SDL_Renderer* renderer);

private:
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::string _error;
};

}  // namespace engine::sdl
