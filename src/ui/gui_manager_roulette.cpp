// The roulette and the location step of the end of a match.
#include "engine/core/world.h"
#include "match/game_manager.h"
#include "progression/location_progress_manager.h"
#include "progression/params.h"
#include "progression/roulette_manager.h"
#include "progression/xp_manager.h"
#include "ui/gui_manager.h"

void GUiManager::ShowRoulettePopUp() {
    engine::setActive(roulettePopup, true);
    // Also when the popup was already showing: every match end starts it afresh.
    if (auto* r = roulettePopup ? roulettePopup->GetComponent<RouletteManager>() : nullptr) r->ResetAll();
}

void GUiManager::ShowLocationProgress() {
    auto* l = locationProgressPopup ? locationProgressPopup->GetComponent<LocationProgressManager>() : nullptr;
    if (Params::battleCount >= 50 || !l) {
        CloseLocationProgress();
        return;
    }
    engine::setActive(locationProgressPopup, true);
    l->ShowProgress();
}

void GUiManager::CloseLocationProgress() {
    engine::setActive(locationProgressPopup, false);
    if (XpManager::instance) XpManager::instance->CalculateXPtoAdd();
    else if (GameManager::instance) GameManager::instance->ReloadScene();  // nothing more to show
}
