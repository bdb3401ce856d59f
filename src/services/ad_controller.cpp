/*
 * Passes the menu's requests for rewarded placements 1 to 3 to the ad network manager and carries
 * out the reward of placement 1. Awake publishes this object through `current` and registers it as
 * the owner of that placement; OnDestroy undoes both.
 */
#include "services/ad_controller.h"

#include <climits>

#include "engine/core/object.h"
#include "match/game_manager.h"
#include "services/ad_network_manager.h"
#include "services/rewarded_placements.h"
#include "ui/gui_manager.h"

adController* adController::current = nullptr;

namespace {
void Show(int placement) {
    // Without a network manager the request is dropped silently.
    if (AdNetworkManager::instance) AdNetworkManager::instance->ShowRewarded(placement);
}
GUiManager* Menus() { return GameManager::instance ? GameManager::instance->guiManager : nullptr; }
}  // namespace

void adController::Awake() {
    current = this;
    // The name must match the one used by Invoke and CancelInvoke in timeCheckStart.
    registerOperation("timeCheckActivate", [this] { timeCheckActivate(); });
    RewardedPlacements::SetOwner(1, this, [this] { GetDoubleMass(); });
}

void adController::Start() { timeCheckForIncentivized = true; }

void adController::OnDestroy() {
    RewardedPlacements::ClearOwner(1, this);
    // Cleared only if it still points here, so a newer controller that took over stays published.
    if (current == this) current = nullptr;
}

void adController::ShowIncentivizedAdForDoubleMass() { Show(1); }
void adController::ShowIncentivizedAdForDoubleXP() { Show(2); }
void adController::ShowIncentivizedAdForCoin() { Show(3); }

void adController::GetDoubleMass() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    // The offer is answered: its popup goes, as it does for the plain start.
    engine::setActive(gm->doubleMassPopup, false);
    gm->CheckGameMode(true);
}

void adController::ShowIncentivizedAd() {
    if (GUiManager* g = Menus()) g->SetVideoButton(false);
}

void adController::onIncentivizedAdSuccess() {
    timeCheckStart(afterIncentivizedDelay);
    // Doubling stops at the largest int rather than overflowing.
    afterIncentivizedDelayForIncentivized = afterIncentivizedDelayForIncentivized > INT_MAX / 2
                                                ? INT_MAX
                                                : afterIncentivizedDelayForIncentivized * 2;
    if (adSuccess) {
        // Moved out and cleared before the call, so it runs once and may set a new adSuccess
        // without losing it.
        auto action = std::move(adSuccess);
        adSuccess = nullptr;
        action();
    }
    if (GUiManager* g = Menus()) g->SetVideoButton(true);
}

void adController::timeCheckStart(int delayTime) {
    timeCheck = false;
    // Drops a pending call first; otherwise an earlier, shorter wait could set timeCheck too soon.
    CancelInvoke("timeCheckActivate");
    Invoke("timeCheckActivate", float(delayTime));
}

void adController::timeCheckActivate() { timeCheck = true; }

void adController::timeCheckStartForIncentivized(int) { timeCheckForIncentivized = true; }
void adController::timeCheckActivateForIncentivized() { timeCheckForIncentivized = true; }
