/*
 * Hands on SDL's own figure for system memory, already in megabytes.
 */
#include <SDL.h>

#include "engine/backend/sdl/sdl_platform.h"

namespace engine::sdl {

int systemRamMegabytes() { return SDL_GetSystemRAM(); }

}  // namespace engine::sdl
