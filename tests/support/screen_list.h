#pragma once
// Every screen of the game in one list, and walks over the widgets of the screen-space
// canvases: for the tests that go over all screens at once.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "scenes/ui_kit.h"

namespace screens {

struct Screen {
    const char* path;   // from the root of its canvas
    bool shownAtStart;  // on a fresh install's first menu
};

// Every object tagged as a screen; a new screen must be added here (the all-screens test
// fails on one it does not know).
inline const std::vector<Screen>& all() {
    static const std::vector<Screen> list = {
        {"Canvas/MainMenu", true},
        {"Canvas/HUD", false},
        {"Canvas/HUD/PauseMenu", false},
        {"Canvas/DoubleMassPopup", false},
        {"Canvas/NoInternetPopup", false},
        {"Canvas/EarnedCoinPopup", false},
        {"Canvas/Loader", false},
        {"Canvas/BRSearchPlayersPopup", false},
        {"Canvas/BattleRoyalePopup", false},
        {"Canvas/RoulettePopup", false},
        {"Canvas/LocationProgressPopup", false},
        {"Canvas/LeaderboardScreen", false},
        {"Canvas/StatisticsPopUp", false},
        {"Canvas/DoubleXpPopup", false},
        {"Canvas/PopUpXpLevelReached", false},
        {"Canvas/TournamentScreen", false},
        {"Canvas/CurrentRoundPopup", false},
        {"Canvas/TournamentRoundPopup", false},
        {"Canvas/RevivePopup", false},
        {"Canvas/TournamentEndPopup", false},
        {"Canvas/UpgradePopup", false},
        {"Canvas/BoosterPopup", false},
        {"Canvas/SettingsPopup", false},
        {"Canvas/SkinShop", false},
        {"Canvas/UnlockSnake", false},
        {"Canvas/LoadingPanel", true},  // over the menu for the first seconds of every start-up
        {"Canvas/RateUsPopup", false},
        {"Canvas/MainMenu/EarnedXpAnim", false},  // flies after a match only
        // Built when the store review is asked for, over everything else.
        {"ReviewCard/ReviewPopup", false},
    };
    return list;
}

inline const Screen* find(const std::string& path) {
    for (const Screen& s : all())
        if (path == s.path) return &s;
    return nullptr;
}

// Roots of the screen-space canvases (the menus, the HUD, the popups, the review card).
inline std::vector<engine::GameObject*> uiRoots(const engine::World& w) {
    std::vector<engine::GameObject*> out;
    for (const auto& r : w.roots()) {
        auto* c = r->GetComponent<engine::ui::Canvas>();
        if (c && c->renderMode == engine::ui::RenderMode::ScreenSpace && !r->isDestroyed()) out.push_back(r.get());
    }
    return out;
}

// Every object under the screen-space canvases, shown or not, parents before children.
inline void forEachUiObject(const engine::World& w, const std::function<void(engine::GameObject*)>& f) {
    std::function<void(engine::GameObject*)> walk = [&](engine::GameObject* o) {
        f(o);
        for (const auto& c : o->children()) walk(c.get());
    };
    for (engine::GameObject* r : uiRoots(w)) walk(r);
}

// The screen an object belongs to: its nearest ancestor tagged as a screen, or else the
// child of the canvas it hangs under (a panel such as the coin display).
inline engine::GameObject* screenOf(engine::GameObject* o) {
    engine::GameObject* top = o;
    for (engine::GameObject* p = o; p; p = p->parentObject()) {
        if (p->tag == kit::kScreenTag) return p;
        if (p->parentObject() && !p->parentObject()->parentObject()) top = p;
    }
    return top;
}

inline std::vector<engine::GameObject*> taggedScreens(const engine::World& w) {
    std::vector<engine::GameObject*> out;
    forEachUiObject(w, [&](engine::GameObject* o) {
        if (o->tag == kit::kScreenTag) out.push_back(o);
    });
    return out;
}

}  // namespace screens
