#include "match/auto_driver.h"

#include "engine/ads/ad_service.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "match/game_manager.h"
#include "progression/params.h"
#include "scenes/ui_kit.h"

namespace {

constexpr int kRouletteStopStep = 37;
constexpr int kRouletteSweepFrames = 143;

struct EndScreen {
    const char* name;
    const char* plain;
    const char* advertised;  // null: the screen offers no advertisement
};

constexpr EndScreen kEndScreens[] = {
    {"PopUpXpLevelReached", "Canvas/PopUpXpLevelReached/Window/CloseButton", nullptr},
    {"DoubleXpPopup", "Canvas/DoubleXpPopup/Window/NoThanksButton", "Canvas/DoubleXpPopup/Window/WatchButton"},
    {"StatisticsPopUp", "Canvas/StatisticsPopUp/Window/ContinueButton", nullptr},
    {"BattleRoyalePopup", "Canvas/BattleRoyalePopup/Window/ContinueButton", nullptr},
    // Stopped in a gap the arrow asks for no video: then the plain take follows.
    {"RoulettePopup", "Canvas/RoulettePopup/Window/RoulettePanel/NoThanksButton",
     "Canvas/RoulettePopup/Window/RoulettePanel/StopButton"},
    {"LocationProgressPopup", "Canvas/LocationProgressPopup/Window/CloseButton", nullptr},
    {"RevivePopup", "Canvas/RevivePopup/Window/NoThanksButton", "Canvas/RevivePopup/Window/WatchButton"},
    {"TournamentRoundPopup", "Canvas/TournamentRoundPopup/Window/ContinueButton", nullptr},
    {"TournamentEndPopup", "Canvas/TournamentEndPopup/Window/CloseButton", nullptr},
};


}  // namespace

MatchAutoDriver MatchAutoDriver::forMode(const std::string& mode) {
    const char* button = mode == "br" ? kBattleRoyaleButton : mode == "tournament" ? kTournamentButton
                                                                                    : kQuickMatchButton;
    return MatchAutoDriver(button);
}

const std::string& MatchAutoDriver::topScreen(const engine::World& w) {
    static const std::string none;
    w.findGameObjectsWithTag(kit::kScreenTag, _shown);
    return _shown.empty() ? none : _shown.back()->name;
}

bool MatchAutoDriver::press(std::string_view path) {
    engine::GameObject* obj = engine::World::get().find(path);
    auto* button = obj ? obj->GetComponent<engine::ui::Button>() : nullptr;
    auto* rect = obj ? obj->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (!button || !rect) return false;
    // A finger reaches only the topmost control: not one under a popup or a fade.
    engine::ui::Rect r = rect->rect();
    if (engine::ui::PointerRouter::hit({r.x + r.w * 0.5f, r.y + r.h * 0.5f}) != button) return false;
    return button->press();  // false while hidden or not interactable
}

bool MatchAutoDriver::endOfMatchStep(const std::string& top) {
    const EndScreen* screen = nullptr;
    for (const EndScreen& s : kEndScreens)
        if (top == s.name) screen = &s;
    if (!screen) {
        _screen.clear();
        return false;
    }
    if (top != _screen) {
        _screen = top;
        _screenFrames = 0;
        _adTried = false;
    }
    // An advertisement that could not be shown leaves the screen up: then the plain choice.
    bool wantAd = _takeAdvertised && screen->advertised && !_adTried;
    // The roulette's arrow is stopped a little later each match, so that it stops over
    // every zone in turn (a sweep takes about 143 frames).
    const bool stopping = wantAd && top == "RoulettePopup";
    const int readFrames = kReadFrames + (stopping ? (_rouletteStops * kRouletteStopStep) % kRouletteSweepFrames : 0);
    if (++_screenFrames < readFrames) return true;
    if (press(wantAd ? screen->advertised : screen->plain)) {
        _screenFrames = 0;
        if (stopping) ++_rouletteStops;
        if (top == "RoulettePopup") wantAd ? _log.rouletteStopped() : _log.rouletteDeclined();
        if (top == "DoubleXpPopup" && !wantAd) _log.doubleXpDeclined();
        if (wantAd) {
            _adTried = true;
            _adFrame = engine::World::get().frameCount();
            ++_adPresses;
        }
        ++_resultsTaken;
        _taken.push_back(top);
    }
    return true;
}

void MatchAutoDriver::step() {
    if (!engine::World::exists()) return;
    _log.observe();
    engine::World& w = engine::World::get();
    // A freshly loaded menu takes input once it has run its first frame.
    if (w.sceneLoads() != _seenLoads) {
        _seenLoads = w.sceneLoads();
        _loadFrame = w.frameCount();
        _screen.clear();
        return;
    }
    if (w.frameCount() <= _loadFrame) return;
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    // Waiting for the connectivity answer.
    const auto loaderUp = [&w] {
        engine::GameObject* l = w.find(kLoader);
        return l && l->activeInHierarchy();
    };
    // An advertisement is up, or its reward comes with the next frame.
    engine::AdService* ads = engine::Ads::service();
    const bool covered = ads && ads->covering();
    // Nothing to press while a quick match or a battle royale is played (and the search
    // for the top screen walks the whole scene): only a covering advertisement is noted,
    // unless the loader is up. The path is looked up only then.
    if (gm->gameState == GameState::InGame && !Params::isTournament) {
        if (covered && !loaderUp()) _adFrame = w.frameCount();
        return;
    }
    if (loaderUp()) return;
    if (covered) _adFrame = w.frameCount();
    if (w.frameCount() <= _adFrame + 1) return;
    const std::string& top = topScreen(w);
    // The ad-skin offer over the double experience: the video when advertised choices are
    // taken, else (or when it did not pay) no thanks; OK on the reward.
    if (top == "UnlockSnake") {
        if (_takeAdvertised && !_skinAdTried && press(kAdSkinWatch)) {
            _skinAdTried = true;
            _adFrame = w.frameCount();
            ++_adPresses;
            _log.adSkinWatchPressed();
            return;
        }
        if (press(kAdSkinRewardOk) || press(kAdSkinDecline)) {
            _skinAdTried = false;
            return;
        }
    }
    if (endOfMatchStep(top)) return;
    if (gm->gameState != GameState::MainMenu) return;
    // The store's review card: not now.
    if (press(kReviewNotNow)) return;
    if (top == "DoubleMassPopup") {
        if (_takeAdvertised && !_massAdTried) {
            _massAdTried = true;
            _adFrame = w.frameCount();
            if (press(kRewardedStartButton)) ++_rewardedPresses;
            return;
        }
        if (press(kPlainStartButton)) ++_plainPresses;
        return;
    }
    _massAdTried = false;
    // No connection: close the notice; the next frame tries again from the menu.
    if (top == "NoInternetPopup") {
        press(kNoInternetClose);
        return;
    }
    if (top == "TournamentScreen") {
        press(kTournamentStart);
        return;
    }
    // The earned-experience badge flies over the menu without taking touches.
    if ((top == "MainMenu" || top == "EarnedXpAnim") && press(_modeButton)) ++_modePresses;
}
