#pragma once
// How a player reaches each screen of the scene "main", from a fresh menu: through its
// control or the operation the game calls, so that the screen shows what it shows in play.
#include <functional>
#include <string>
#include <vector>

#include "match/match_fixture.h"
#include "progression/unlock_snake_controller.h"
#include "support/play_world.h"
#include "support/screen_geometry.h"
#include "ui/gui_manager.h"

namespace screen_geometry {

struct Opener {
    const char* screen;  // the object name of the screen
    std::function<void(match_test::MatchWorld&)> open;
};

inline GUiManager& Gui(match_test::MatchWorld& m) { return *m.gm().guiManager; }

// The screens that have one way in. The others (the connecting indicator, the no-internet
// popup, ...) come up the same from anywhere: OpenScreen shows them over the menu.
inline const std::vector<Opener>& Openers() {
    using match_test::MatchWorld;
    static const std::vector<Opener> openers = {
        {"MainMenu", [](MatchWorld&) {}},
        {"HUD", [](MatchWorld& m) { m.startQuickMatch(); }},
        {"PauseMenu",
         [](MatchWorld& m) {
             m.startQuickMatch();
             m.press("Canvas/HUD/PauseButton");
         }},
        {"RateUsPopup", [](MatchWorld& m) { m.press("Canvas/MainMenu/RateUsButton"); }},
        {"UpgradePopup", [](MatchWorld& m) { m.press("Canvas/MainMenu/UpgradesButton"); }},
        {"BoosterPopup", [](MatchWorld& m) { m.press("Canvas/MainMenu/BoostersButton"); }},
        {"SettingsPopup", [](MatchWorld& m) { m.press("Canvas/MainMenu/SettingsButton"); }},
        // Its control waits for the online account, which a test run has none of.
        {"LeaderboardScreen",
         [](MatchWorld& m) { ShowOnly(*m.world, m.find("Canvas/LeaderboardScreen"), m.find("Canvas/MainMenu")); }},
        {"SkinShop", [](MatchWorld& m) { m.press("Canvas/MainMenu/SkinButton"); }},
        {"TournamentScreen", [](MatchWorld& m) { m.press("Canvas/MainMenu/TournamentButton"); }},
        {"BattleRoyalePopup", [](MatchWorld& m) { Gui(m).ShowBRResultPopUp(); }},
        {"RoulettePopup", [](MatchWorld& m) { Gui(m).ShowRoulettePopUp(); }},
        {"LocationProgressPopup",
         [](MatchWorld& m) {
             Gui(m).ShowLocationProgress();
             m.stepUntil([&] { return m.shown("Canvas/LocationProgressPopup/Window/CloseButton"); }, 600);
         }},
        {"DoubleXpPopup", [](MatchWorld& m) { Gui(m).SetDoubleXpPopUp(true, 150); }},
        {"PopUpXpLevelReached", [](MatchWorld& m) { Gui(m).ShowXpLevelReachedPopUp(12, false); }},
        {"EarnedCoinPopup", [](MatchWorld& m) { Gui(m).AfterEarnCoinWithVideo(); }},
        {"UnlockSnake",
         [](MatchWorld& m) {
             if (auto* c = m.world->findObjectOfType<UnlockSnakeController>()) {
                 c->UnlockSnake->SetActive(true);
                 c->ShowOfferForAds();
             }
         }},
        {"BRSearchPlayersPopup", [](MatchWorld& m) { m.gm().ShowBRSearchPlayers(); }},
        {"RevivePopup", [](MatchWorld& m) { m.gm().ShowRevivePopup(); }},
        {"TournamentEndPopup", [](MatchWorld& m) { m.gm().ShowTournamentEndPopup(false); }},
    };
    return openers;
}

// Opens the named screen on a fresh menu and lets its opening settle; false when the scene
// has no screen of that name.
inline bool OpenScreen(match_test::MatchWorld& m, const std::string& name) {
    engine::GameObject* screen = nullptr;
    for (engine::GameObject* s : AllScreens(*m.world))
        if (s->name == name) screen = s;
    if (!screen) return false;
    const Opener* opener = nullptr;
    for (const Opener& o : Openers())
        if (name == o.screen) opener = &o;
    if (opener)
        opener->open(m);
    else
        ShowOnly(*m.world, screen, m.find("Canvas/MainMenu"));
    m.step(75);  // past the popups' own openings (the level-reached close control comes after 1 s)
    return true;
}

// A profile past its first match at level 3: every menu control shown, both locked modes open.
inline void MenuProfile(const std::string& language) {
    engine::Localization::setLanguage(language);
    Prefs::SetInt("currentXpLevel", 3);
    Prefs::SetInt("battleCount", 1);
}

// That profile, started on the menu past its loading panel.
inline std::unique_ptr<match_test::MatchWorld> MenuWorld(const std::string& language = "English") {
    auto m = std::make_unique<match_test::MatchWorld>(20240611, [&] { MenuProfile(language); });
    m->step(200);
    return m;
}

// The HUD of each mode with the panels of its own, started from the menu as a player does.
struct HudMode {
    const char* name;
    void (play_test::PlayWorld::*start)();
    const char* panel;  // shown only in this mode
};
inline constexpr HudMode kHudModes[] = {
    {"QuickMatch", &play_test::PlayWorld::startQuickMatch, "Canvas/HUD/PanelClassic/Leaderboard"},
    {"BattleRoyale", &play_test::PlayWorld::startBattleRoyale, "Canvas/HUD/PanelBR"},
    {"Tournament", &play_test::PlayWorld::startTournament, "Canvas/HUD/TournamentUI"},
};

// The mode's match running on a screen of the aspect.
inline std::unique_ptr<play_test::PlayWorld> HudWorld(const HudMode& mode, const Aspect& a,
                                                      const std::string& language = "English") {
    auto m = std::make_unique<play_test::PlayWorld>([&] { MenuProfile(language); });
    m->step(200);
    engine::ui::Canvas::setScreenSize(float(a.width), float(a.height));
    ((*m).*mode.start)();
    return m;
}

}  // namespace screen_geometry
