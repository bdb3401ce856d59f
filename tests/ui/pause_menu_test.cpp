// The pause menu: opened from the HUD (or Escape and the pad's Start) only while a match runs,
// resume and quit, its copies of the switches (and the main menu's) agreeing with the settings
// screen, and the developer keys that stay off for players.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/game_hooks.h"
#include "economy_fixture.h"
#include "match/match_dump.h"
#include "match/tournament_manager.h"
#include "services/screenshot.h"
#include "ui/gui_manager.h"
#include "ui/switch_mirror.h"

using namespace economy_test;

namespace {

constexpr const char* kPauseButton = "Canvas/HUD/PauseButton";
constexpr const char* kPauseMenu = "Canvas/HUD/PauseMenu";
constexpr const char* kResume = "Canvas/HUD/PauseMenu/Window/ResumeButton";
constexpr const char* kQuit = "Canvas/HUD/PauseMenu/Window/QuitButton";

enum class Mode { Quick, Tournament };

// From the menu into the running match of the mode (the tournament's first round).
void StartMatch(MatchWorld& m, Mode mode) {
    if (mode == Mode::Quick) {
        m.startQuickMatch();
        return;
    }
    ASSERT_TRUE(m.press("Canvas/MainMenu/TournamentButton"));
    ASSERT_TRUE(m.stepUntil([&] { return m.shown("Canvas/TournamentScreen"); }, 120));
    ASSERT_TRUE(m.press("Canvas/TournamentScreen/Window/StartButton"));
    ASSERT_TRUE(m.stepUntil([&] { return m.gm().gameState == GameState::InGame; }, 9 * 60));
    m.step(40);  // past the fade
}

void OpenTheTournament() {
    Items::setCurrentXpLevel(3);  // the mode opens at level 3
    Prefs::SetInt("battleCount", 1);
}

bool Paused(const MatchWorld& m) { return m.shown(kPauseMenu); }

engine::ui::Toggle* ToggleAt(const MatchWorld& m, const std::string& path) {
    engine::GameObject* o = m.find(path);
    return o ? o->GetComponent<engine::ui::Toggle>() : nullptr;
}

}  // namespace

TEST(PauseMenu, PausingAQuickMatchOffersQuitATournamentDoesNot) {
    for (Mode mode : {Mode::Quick, Mode::Tournament}) {
        const bool tournament = mode == Mode::Tournament;
        SCOPED_TRACE(tournament ? "tournament" : "quick match");
        MatchWorld m;
        if (tournament) OpenTheTournament();
        m.step(2);
        StartMatch(m, mode);
        ASSERT_TRUE(m.press(kPauseButton));
        EXPECT_TRUE(Paused(m));
        EXPECT_EQ(m.world->timeScale(), 0.0f);
        EXPECT_EQ(m.shown(kQuit), !tournament);
        EXPECT_TRUE(m.shown(kResume));

        nlohmann::ordered_json g = dumpGame();
        EXPECT_EQ(g["screens"].front(), "PauseMenu");
        EXPECT_EQ(g["pause"]["pauseMenu"], true);
        EXPECT_EQ(g["pause"]["quitBtn"], !tournament);

        // Everything timed stands still under the menu, the bots too.
        std::vector<engine::Vec3> heads;
        for (Player* p : m.gm().allPlayers) heads.push_back(p->head->Position());
        const float clock = BattleTimer::timer;
        m.step(60);
        for (size_t i = 0; i < heads.size(); ++i) EXPECT_EQ(m.gm().allPlayers[i]->head->Position(), heads[i]) << i;
        EXPECT_EQ(BattleTimer::timer, clock);
    }
}

TEST(PauseMenu, ResumeHidesTheMenuAndTheMatchGoesOn) {
    MatchWorld m;
    m.step(2);
    m.startQuickMatch();
    ASSERT_TRUE(m.press(kPauseButton));
    m.step(30);
    const engine::Vec3 at = m.gm().myPlayer->head->Position();
    const float clock = BattleTimer::timer;
    ASSERT_TRUE(m.press(kResume));
    EXPECT_FALSE(Paused(m));
    EXPECT_EQ(m.world->timeScale(), 1.0f);
    m.step(30);
    EXPECT_NE(m.gm().myPlayer->head->Position(), at);
    EXPECT_NEAR(BattleTimer::timer, clock + 0.5f, 0.02f);
    EXPECT_EQ(dumpGame()["pause"]["pauseMenu"], false);
    // And it pauses again.
    ASSERT_TRUE(m.press(kPauseButton));
    EXPECT_TRUE(Paused(m));
}

TEST(PauseMenu, QuitEndsTheMatchThroughTheUsualGameOverAndItsScreens) {
    MatchWorld m;
    m.step(2);
    m.startQuickMatch();
    m.seconds(3);
    m.noteScreens();  // what shows already is not news
    m.screensShown.clear();
    m.recordScreens = true;
    ASSERT_TRUE(m.press(kPauseButton));
    ASSERT_TRUE(m.press(kQuit));
    EXPECT_FALSE(Paused(m));
    EXPECT_EQ(m.world->timeScale(), 1.0f);
    EXPECT_TRUE(Params::isQuit);
    m.step();
    EXPECT_TRUE(m.gm().myPlayer->isDead);
    EXPECT_FALSE(Params::isQuit);
    EXPECT_EQ(m.gm().gameState, GameState::GameOver);
    m.walkEndOfMatch();
    std::vector<std::string> chain;
    for (const std::string& s : m.screensShown) {
        if (s == "MainMenu") break;
        chain.push_back(s);
    }
    EXPECT_EQ(chain, (std::vector<std::string>{"PauseMenu", "RoulettePopup", "LocationProgressPopup",
                                               "StatisticsPopUp", "DoubleXpPopup"}));
    EXPECT_EQ(Prefs::GetInt("battleCount", 0), 1);
    EXPECT_EQ(m.gm().gameState, GameState::MainMenu);
}

// Only a running match with nothing over it pauses: neither the menus nor the fades nor a
// dead snake waiting for its game over nor the end-of-match screens.
TEST(PauseMenu, PausingTakesOnlyWhileTheMatchRunsWithNothingOverIt) {
    struct Case {
        const char* name;
        std::function<void(MatchWorld&)> reach;
    } cases[] = {
        {"main menu", [](MatchWorld&) {}},
        {"opening fade",
         [](MatchWorld& m) {
             ASSERT_TRUE(m.press("Canvas/MainMenu/QuickMatchButton"));
             ASSERT_TRUE(m.stepUntil([&] { return m.gm().gameState == GameState::InGame; }, 200));
             ASSERT_TRUE(m.shown("Canvas/Fader"));
         }},
        {"boss fade",
         [](MatchWorld& m) {
             m.keepPlayerAlive();
             m.startQuickMatch();
             BattleTimer::timer = 89.9f;
             ASSERT_TRUE(m.stepUntil([] { return Params::isBossBattle; }, 30));
             ASSERT_TRUE(m.shown("Canvas/FaderBossFight"));
         }},
        {"dead snake",
         [](MatchWorld& m) {
             m.startQuickMatch();
             m.gm().myPlayer->Loose(0, false);
             ASSERT_EQ(m.gm().gameState, GameState::InGame);  // until the frame step sees it
         }},
        {"roulette",
         [](MatchWorld& m) {
             m.startQuickMatch();
             m.gm().myPlayer->Loose(0, false);
             ASSERT_TRUE(m.stepUntil([&] { return m.shown("Canvas/RoulettePopup"); }, 600));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchWorld m;
        m.step(2);
        c.reach(m);
        const float scale = m.world->timeScale();
        m.gm().guiManager->PauseGame();
        EXPECT_FALSE(m.gm().guiManager->IsPaused());
        m.world->pressKey("Escape");
        m.step();
        EXPECT_FALSE(Paused(m));
        EXPECT_EQ(m.world->timeScale(), scale);
        EXPECT_EQ(dumpGame()["pause"]["pauseMenu"], false);
    }
}

// Every copy of the three switches (the main menu's, the pause menu's, the settings
// screen's) shows what is stored, whichever copy changed it, in this run and the next.
struct SwitchCopies : EconomyFixture {
    struct Switch {
        const char* name;  // the icon switch's object name
        const char* row;   // the settings screen's row
        const char* key;
    };
    static constexpr Switch kSwitches[] = {
        {"Sound", "SoundRow", "soundOff"}, {"Music", "MusicRow", "musicOff"}, {"Vibration", "VibrationRow", "vibroOff"}};

    engine::ui::Toggle* menuCopy(const Switch& s) { return ToggleAt(*m, std::string("Canvas/MainMenu/Switches/") + s.name); }
    engine::ui::Toggle* pauseCopy(const Switch& s) {
        return ToggleAt(*m, std::string("Canvas/HUD/PauseMenu/Window/Switches/") + s.name);
    }
    engine::ui::Toggle* settingsCopy(const Switch& s) { return SwitchAt(*m, s.row); }
    void openSettings() { ASSERT_TRUE(m->press("Canvas/MainMenu/SettingsButton")); }
    void closeSettings() { ASSERT_TRUE(m->press("Canvas/SettingsPopup/Window/CloseButton")); }
};

TEST_F(SwitchCopies, EveryCopyShowsTheStoredStateWhicheverCopyChangedIt) {
    for (const Switch& s : kSwitches) {
        SCOPED_TRACE(s.name);
        for (const Switch& each : kSwitches) Prefs::DeleteKey(each.key);
        Relaunch();
        // Off from the main menu's copy: stored, and the settings screen agrees.
        ASSERT_TRUE(menuCopy(s)->press());
        EXPECT_EQ(Prefs::GetInt(s.key, 0), 1);
        openSettings();
        EXPECT_FALSE(settingsCopy(s)->isOn());
        // Back on from the settings screen: the menu's copy follows at once.
        ASSERT_TRUE(settingsCopy(s)->press());
        EXPECT_FALSE(Prefs::HasKey(s.key));
        m->step();
        EXPECT_TRUE(menuCopy(s)->isOn());
        // Off again there, then into a match: the pause menu opens showing it off.
        ASSERT_TRUE(settingsCopy(s)->press());
        closeSettings();
        m->step();
        EXPECT_FALSE(menuCopy(s)->isOn());
        m->startQuickMatch();
        ASSERT_TRUE(m->press(kPauseButton));
        EXPECT_FALSE(pauseCopy(s)->isOn());
        for (const Switch& other : kSwitches)
            if (&other != &s) {
                EXPECT_TRUE(pauseCopy(other)->isOn()) << other.name;
            }
        // On from the pause menu: stored, and the next launch shows it on everywhere.
        ASSERT_TRUE(pauseCopy(s)->press());
        EXPECT_FALSE(Prefs::HasKey(s.key));
        ASSERT_TRUE(pauseCopy(s)->press());  // and off once more, to be kept
        EXPECT_EQ(Prefs::GetInt(s.key, 0), 1);
        Relaunch();
        EXPECT_FALSE(menuCopy(s)->isOn());
        openSettings();
        EXPECT_FALSE(settingsCopy(s)->isOn());
    }
}

// A change shows on every open copy in the moment it is made, with no copy looking each frame.
TEST_F(SwitchCopies, OpenCopiesFollowAChangeAtOnceWithoutWatchingEachFrame) {
    openSettings();
    m->step();
    for (const char* path : {"Canvas/MainMenu/Switches", "Canvas/SettingsPopup"}) {
        engine::GameObject* o = m->find(path);
        ASSERT_TRUE(o) << path;
        EXPECT_TRUE(o->GetComponent<SwitchMirror>()->updatesAsleep()) << path;
    }
    for (const Switch& s : kSwitches) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(settingsCopy(s)->press());
        EXPECT_FALSE(menuCopy(s)->isOn());
        ASSERT_TRUE(menuCopy(s)->press());
        EXPECT_TRUE(settingsCopy(s)->isOn());
    }
}

TEST_F(SwitchCopies, ThePauseMenusSwitchesActAtOnce) {
    m->startQuickMatch();
    ASSERT_TRUE(m->press(kPauseButton));
    engine::Audio::clearHistory();
    ASSERT_TRUE(pauseCopy(kSwitches[0])->press());
    EXPECT_TRUE(engine::Audio::paused());
    ASSERT_TRUE(pauseCopy(kSwitches[1])->press());
    bool musicStopped = false;
    for (const auto& e : engine::Audio::history()) musicStopped |= e.clip == "music" && !e.play;
    EXPECT_TRUE(musicStopped);
    ASSERT_TRUE(pauseCopy(kSwitches[2])->press());
    EXPECT_FALSE(Params::isVibroOn);
    nlohmann::ordered_json settings = dumpGame()["settings"];
    EXPECT_EQ(settings["soundToggle"], false);
    EXPECT_EQ(settings["musicToggle"], false);
    EXPECT_EQ(settings["vibroToggle"], false);
    // Still paused: the switches do not resume the match.
    EXPECT_TRUE(Paused(*m));
    EXPECT_EQ(m->world->timeScale(), 0.0f);
}

// Q and W sit among the steering keys: for players they only steer.
TEST(DevShortcuts, QAndWDoNothingUnlessTheSettingIsOn) {
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "dev_shortcuts = on" : "dev_shortcuts off");
        MatchWorld m;
        OpenTheTournament();
        if (on) engine::Settings::set("dev_shortcuts", "on");
        m.step(2);
        StartMatch(m, Mode::Tournament);
        const int kills = m.gm()._TournamentManager->currentKills;
        m.world->pressKey("W");
        m.step();
        EXPECT_EQ(m.gm()._TournamentManager->currentKills, kills + (on ? 1 : 0));
        m.world->pressKey("Q");
        m.step();
        EXPECT_EQ(m.gm().myPlayer->isDead, on);
    }
}

// A call or the home key sends the app away: a running match waits in the pause menu
// instead of going on without its player.
TEST(PauseMenu, GoingToTheBackgroundPausesARunningMatch) {
    const app::GameHooks hooks = app::gameHooks(app::Options{});
    ASSERT_TRUE(hooks.appAway);
    MatchWorld m;
    m.step(2);
    m.world->enqueueMainThread(hooks.appAway);
    m.step();
    EXPECT_FALSE(Paused(m));  // nothing to pause in the menu
    m.startQuickMatch();
    m.world->enqueueMainThread(hooks.appAway);
    m.step();
    EXPECT_TRUE(Paused(m));
    EXPECT_EQ(m.world->timeScale(), 0.0f);
    m.world->enqueueMainThread(hooks.appAway);  // and back, and away again: still paused
    m.step();
    EXPECT_TRUE(Paused(m));
}

// The pause menu and the diagnostic pause (Z) each hold the game on their own: it runs only
// when neither holds it, whichever lets go first; a cut (M, quit) restarts nothing that a
// pause still holds.
TEST(PauseMenu, TheMenuAndTheDiagnosticPauseEachHoldTheGame) {
    struct Step {
        const char* action;  // "Z", "Escape" (opens or closes the menu), "resume", "quit" or "M"
        bool menu;           // the menu shows after it
        bool runs;           // the game clock moves after it
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"Z under the menu, twice", {{"Escape", true, false}, {"Z", true, false}, {"Z", true, false}, {"resume", false, true}}},
        {"Z, then the menu, Z lets go first",
         {{"Z", false, false}, {"Escape", true, false}, {"Z", true, false}, {"Escape", false, true}}},
        {"Z, then the menu, the menu lets go first",
         {{"Z", false, false}, {"Escape", true, false}, {"resume", false, false}, {"Z", false, true}}},
        {"the menu, then Z, the menu lets go first",
         {{"Escape", true, false}, {"Z", true, false}, {"Escape", false, false}, {"Z", false, true}}},
        // M cuts the player's snake (the first in the list): its game over hides the HUD
        // with the menu, and the game runs on to its end screens.
        {"a cut under the menu", {{"Escape", true, false}, {"M", false, true}}},
        {"a cut under Z", {{"Z", false, false}, {"M", false, false}, {"Z", false, true}}},
        {"quit under Z", {{"Z", false, false}, {"Escape", true, false}, {"quit", false, false}, {"Z", false, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchWorld m;
        m.step(2);
        m.startQuickMatch();
        ASSERT_FALSE(Screenshot::instance->paused);
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.action);
            const std::string a = s.action;
            if (a == "resume") {
                ASSERT_TRUE(m.press(kResume));
            } else if (a == "quit") {
                ASSERT_TRUE(m.press(kQuit));
            } else {
                m.world->pressKey(a);
                m.step();
            }
            EXPECT_EQ(Paused(m), s.menu);
            EXPECT_EQ(dumpGame()["pause"]["pauseMenu"], s.menu);
            EXPECT_EQ(m.world->timeScale(), s.runs ? 1.0f : 0.0f);
            const double t = m.world->time();
            m.step(5);
            if (s.runs)
                EXPECT_GT(m.world->time(), t);
            else
                EXPECT_EQ(m.world->time(), t);
        }
    }
}
