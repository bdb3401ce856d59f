/*
 * Turns SDL's background and foreground events, and a window's minimise and restore, into one
 * callback: true on leaving, false on return.
 */
#include <SDL.h>

#include <functional>

#include "engine/backend/sdl/sdl_platform.h"

namespace engine::sdl {
namespace {
std::function<void(bool)> g_onBackground;

int Watch(void*, SDL_Event* e) {
    if (!g_onBackground) return 0;
    if (e->type == SDL_APP_WILLENTERBACKGROUND) g_onBackground(true);
    else if (e->type == SDL_APP_DIDENTERFOREGROUND) g_onBackground(false);
    else if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_MINIMIZED) g_onBackground(true);
    else if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_RESTORED) g_onBackground(false);
    return 0;
}
}  // namespace

void watchBackground(std::function<void(bool)> onChange) {
    // Removed first, so that a second call does not leave Watch registered twice; an empty
    // function just stops the watching.
    SDL_DelEventWatch(Watch, nullptr);
    g_onBackground = std::move(onChange);
    if (g_onBackground) SDL_AddEventWatch(Watch, nullptr);
}

}  // namespace engine::sdl
