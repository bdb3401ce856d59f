#include "arena/player_fx_manager.h"

#include "progression/params.h"

static void show(engine::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

void PlayerFxManager::Update() {
    if (Params::isPlayerGrowActive) {
        show(fx_grow_1, true);
        show(fx_grow_2, true);
        Params::isPlayerGrowActive = false;
    }
    if (Params::isPlayerGrowUsed) {
        show(fx_grow_1, false);
        show(fx_grow_2, false);
        Params::isPlayerGrowUsed = false;
    }
    if (Params::isPlayerGhostActive) {
        show(fx_ghost, true);
        Params::isPlayerGhostActive = false;
    }
    if (Params::isPlayerGhostUsed) {
        show(fx_ghost, false);
        Params::isPlayerGhostUsed = false;
    }
}

void PlayerFxManager::remapReferences(const engine::CloneMap& m) {
    fx_grow_1 = m.map(fx_grow_1);
    fx_grow_2 = m.map(fx_grow_2);
    fx_ghost = m.map(fx_ghost);
}
