#pragma once
#include "app/game_app.h"
#include "app/options.h"

namespace app {

// Binds the game's scenes, profile, dump and drivers to the program.
GameHooks gameHooks(const Options& options);

}  // namespace app
