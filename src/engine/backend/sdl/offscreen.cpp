#include "engine/backend/sdl/offscreen.h"

#include <SDL_image.h>

namespace engine::sdl {

Offscreen::Offscreen(int width, int height) {
    if (width <= 0 || height <= 0) {
        _error = "bad image size " + std::to_string(width) + "x" + std::to_string(height);
        return;
    }
    _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!_surface) {
        _error = std::string("cannot make a surface: ") + SDL_GetError();
        return;
    }
    _renderer = SDL_CreateSoftwareRenderer(_surface);
    if (!_renderer) _error = std::string("cannot make a software renderer: ") + SDL_GetError();
}

Offscreen::~Offscreen() {
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_surface) SDL_FreeSurface(_surface);
}

SDL_Surface* Offscreen::surface() {
    if (_renderer) SDL_RenderFlush(_renderer);
    return _surface;
}

bool Offscreen::savePng(const std::string& path, std::string& error) {
    if (!ok()) {
        error = _error;
        return false;
    }
    if (IMG_SavePNG(surface(), path.c_str()) != 0) {
        error = "cannot write " + path + ": " + IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace engine::sdl
