#include "match/auto_driver.h"

#include "engine/ads/ad_service.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "match/game_manager.h"

MatchAutoDriver MatchAutoDriver::forMode(const std::string& mode) {
    return MatchAutoDriver(mode == "br" ? kBattleRoyaleButton : kQuickMatchButton);
}

bool MatchAutoDriver::press(const std::string& path) {
    engine::GameObject* obj = engine::World::get().find(path);
    auto* button = obj ? obj->GetComponent<engine::ui::Button>() : nullptr;
    auto* rect = obj ? obj->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (!button || !rect) return false;
    // A finger reaches only the topmost control: not one under a popup or a fade.
    engine::ui::Rect r = rect->rect();
    if (engine::ui::PointerRouter::hit({r.x + r.w * 0.5f, r.y + r.h * 0.5f}) != button) return false;
    return button->press();  // false while hidden or not interactable
}

void MatchAutoDriver::endOfMatchStep() {
    engine::GameObject* popup = engine::World::get().find(kBRResultPopup);
    if (!popup || !popup->activeInHierarchy()) {
        _resultFrames = 0;
        return;
    }
    if (++_resultFrames < kReadFrames) return;
    if (press(kBRResultContinue)) {
        ++_resultsTaken;
        _resultFrames = 0;
    }
}

void MatchAutoDriver::step() {
    if (!engine::World::exists()) return;
    engine::World& w = engine::World::get();
    // A freshly loaded menu takes input once it has run its first frame.
    if (w.sceneLoads() != _seenLoads) {
        _seenLoads = w.sceneLoads();
        _loadFrame = w.frameCount();
        _resultFrames = 0;
        return;
    }
    if (w.frameCount() <= _loadFrame) return;
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    if (gm->gameState == GameState::GameOver) {
        endOfMatchStep();
        return;
    }
    if (gm->gameState != GameState::MainMenu) return;
    // The menu is waiting for the connectivity answer.
    if (engine::GameObject* l = w.find(kLoader); l && l->activeInHierarchy()) return;

    // The store's review card: not now.
    if (press(kReviewNotNow)) return;
    if (engine::GameObject* popup = w.find(kDoubleMassPopup); popup && popup->activeInHierarchy()) {
        if (_takeAdvertised && !_adTried) {
            _adTried = true;
            _adFrame = w.frameCount();
            if (press(kRewardedStartButton)) ++_rewardedPresses;
            return;
        }
        // The advertisement is up, or its reward comes with the next frame.
        engine::AdService* ads = engine::Ads::service();
        if (ads && ads->covering()) _adFrame = w.frameCount();
        if (w.frameCount() <= _adFrame + 1) return;
        if (press(kPlainStartButton)) ++_plainPresses;
        return;
    }
    _adTried = false;
    // No connection: close the notice; the next frame tries again from the menu.
    if (press(kNoInternetClose)) return;
    if (engine::GameObject* popup = w.find(kDoubleMassPopup); popup && popup->activeInHierarchy()) return;
    if (press(_modeButton)) ++_modePresses;
}
