/*
 * Turns request flags in Params into shown or hidden effects. Each flag is cleared once acted on,
 * so one request switches an effect once.
 */
#include "arena/player_fx_manager.h"

#include "progression/params.h"

void PlayerFxManager::Update() {
    if (Params::isPlayerGrowActive) {
        engine::setActive(fx_grow_1, true);
        engine::setActive(fx_grow_2, true);
        Params::isPlayerGrowActive = false;
    }
    // Tested after the activation flag: if both are set in one frame, the effects end hidden.
    if (Params::isPlayerGrowUsed) {
        engine::setActive(fx_grow_1, false);
        engine::setActive(fx_grow_2, false);
        Params::isPlayerGrowUsed = false;
    }
    if (Params::isPlayerGhostActive) {
        engine::setActive(fx_ghost, true);
        Params::isPlayerGhostActive = false;
    }
    if (Params::isPlayerGhostUsed) {
        engine::setActive(fx_ghost, false);
        Params::isPlayerGhostUsed = false;
    }
}

void PlayerFxManager::remapReferences(const engine::CloneMap& m) {
    fx_grow_1 = m.map(fx_grow_1);
    fx_grow_2 = m.map(fx_grow_2);
    fx_ghost = m.map(fx_ghost);
}
