/*
 * Pairs a surface with a software renderer that draws into it, and saves the result as PNG or
 * JPEG. Each working pair is also listed in a locked table, so code holding just the renderer can
 * find its pixels through surfaceOf(). A failed construction leaves a message, and the save calls
 * pass it on.
 */
#include "engine/backend/sdl/offscreen.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <utility>
#include <vector>

namespace engine::sdl {
namespace {

std::mutex g_liveMutex;
std::vector<std::pair<const SDL_Renderer*, SDL_Surface*>> g_live;

}  // namespace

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
    // If this fails, the surface stays and the destructor frees it; ok() looks at the renderer
    // alone.
    _renderer = SDL_CreateSoftwareRenderer(_surface);
    if (!_renderer) {
        _error = std::string("cannot make a software renderer: ") + SDL_GetError();
        return;
    }
    std::lock_guard lock(g_liveMutex);
    g_live.emplace_back(_renderer, _surface);
}

Offscreen::~Offscreen() {
    if (_renderer) {
        {
            std::lock_guard lock(g_liveMutex);
            // Unlisted before it is destroyed, so a lookup cannot return the surface of a dead
            // renderer. The surface goes last because the renderer draws into it.
            std::erase_if(g_live, [this](const auto& e) { return e.first == _renderer; });
        }
        SDL_DestroyRenderer(_renderer);
    }
    if (_surface) SDL_FreeSurface(_surface);
}

SDL_Surface* Offscreen::surface() {
    // SDL queues drawing commands; without the flush the pixels could lack the latest ones.
    if (_renderer) SDL_RenderFlush(_renderer);
    return _surface;
}

SDL_Surface* Offscreen::surfaceOf(const SDL_Renderer* renderer) {
    std::lock_guard lock(g_liveMutex);
    auto it = std::find_if(g_live.begin(), g_live.end(), [&](const auto& e) { return e.first == renderer; });
    return it == g_live.end() ? nullptr : it->second;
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

bool Offscreen::saveImage(const std::string& path, std::string& error) {
    auto endsWith = [&](const char* ext) {
        std::string e(ext);
        // Keeps the index below from wrapping round for short paths. Only the path is lowered, so
        // "a.JPG" matches ".jpg" and the extension must be given in lower case.
        if (path.size() < e.size()) return false;
        for (size_t i = 0; i < e.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(path[path.size() - e.size() + i])) != e[i]) return false;
        return true;
    };
    if (!endsWith(".jpg") && !endsWith(".jpeg")) return savePng(path, error);
    if (!ok()) {
        error = _error;
        return false;
    }
    if (IMG_SaveJPG(surface(), path.c_str(), 90) != 0) {
        error = "cannot write " + path + ": " + IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace engine::sdl
