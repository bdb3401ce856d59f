// Every screen of the game in each of the eight languages: every screen known and showing at
// start only where it should, object paths unique, every control bound to an operation, and
// every label fitting its box, as built and as the game fills it through a whole match.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/device/open_url.h"
#include "engine/media/audio.h"
#include "engine/media/haptics.h"
#include "engine/review/store_review.h"
#include "match/match_dump.h"
#include "match/match_fixture.h"
#include "progression/items.h"
#include "scenes/review_card.h"
#include "services/ad_network_manager.h"
#include "services/analytics_manager.h"
#include "support/label_fit.h"
#include "support/play_world.h"
#include "support/screen_geometry.h"
#include "support/screen_list.h"
#include "ui/gui_manager.h"

using namespace match_test;
using engine::GameObject;

namespace {

// A player far along: counters and numbers come out at their widest, every mode is open.
void FarAlongProfile() {
    Prefs::SetInt("coinCountPlayerHas", 9999999);
    Prefs::SetInt("bestScore", 999999);
    Prefs::SetInt("currentXpLevel", 99);
    Prefs::SetInt("currentInterXp", 0);
    Prefs::SetInt("ghostBoosterYouHave", 999);
    Prefs::SetInt("doubleGrowBoosterYouHave", 999);
    Prefs::SetInt("battleCount", 30);  // the location step still shows
    Prefs::SetInt("skinUnlockMax", 1);
}

// The scene "main" in a language, with the review card the program installs.
struct ScreensWorld : play_test::PlayWorld {
    ScreensWorld(const std::string& language, const std::function<void()>& profile)
        : PlayWorld([&] {
              engine::Localization::setLanguage(language);
              if (profile) profile();
          }) {
        engine::LocalStoreReview::install(buildReviewCard);
    }
};

// Labels that do not fit, each reported once with the screen it is on.
class FitReport {
public:
    // `where` names the screen size, when the same labels are checked at several.
    void check(label_fit::Meter& meter, const engine::World& w, bool shownOnly, const std::string& where = "") {
        screens::forEachUiObject(w, [&](GameObject* o) {
            if (shownOnly && !o->activeInHierarchy()) return;
            if (o->tag == kit::kScreenTag) screensSeen.insert(o->path());
            auto* t = o->GetComponent<engine::ui::Text>();
            if (!t || !t->enabled) return;
            label_fit::Fit f = meter.measure(*t);
            if (f.fits()) return;
            std::string key = where + o->path() + " \"" + t->text() + "\"";
            if (_seen.insert(key).second)
                _lines.push_back("[" + screens::screenOf(o)->path() + "] " + key + ": " + f.describe());
        });
    }
    std::string text() const {
        std::ostringstream s;
        for (const std::string& l : _lines) s << "\n  " << l;
        return s.str();
    }
    bool empty() const { return _lines.empty(); }
    std::set<std::string> screensSeen;

private:
    std::set<std::string> _seen;
    std::vector<std::string> _lines;
};

class EveryScreen : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { engine::Localization::setCatalogueDir(HS_LOCALE_DIR); }
    void TearDown() override { engine::Localization::setLanguage("English"); }
    const std::string& language() const { return GetParam(); }
};

TEST_P(EveryScreen, IsKnownAndOnlyTheMenuAndTheLoadingPanelShowAtStart) {
    for (bool fresh : {true, false}) {
        SCOPED_TRACE(fresh ? "fresh install" : "far along");
        ScreensWorld m(language(), fresh ? std::function<void()>{} : FarAlongProfile);
        m.step(2);
        for (GameObject* s : screens::taggedScreens(*m.world))
            EXPECT_NE(screens::find(s->path()), nullptr) << s->path() << " is a screen the list does not know";
        for (const screens::Screen& s : screens::all()) {
            GameObject* o = m.find(s.path);
            if (!o) {
                // Only the review card is built on demand.
                EXPECT_EQ(std::string(s.path).rfind("ReviewCard/", 0), 0u) << s.path << " is missing";
                continue;
            }
            EXPECT_EQ(o->activeInHierarchy(), s.shownAtStart) << s.path;
        }
        EXPECT_TRUE(m.shown("Canvas/CoinInterface"));
        // The loading panel goes after its seconds; the menu stays alone.
        m.seconds(3.1f);
        for (const screens::Screen& s : screens::all())
            EXPECT_EQ(m.shown(s.path), std::string(s.path) == "Canvas/MainMenu") << s.path << " after the loading";
    }
}

// The far-along menu with the review card up: every object the scene builds on start-up.
std::unique_ptr<ScreensWorld> WithTheReviewCard(const std::string& language) {
    auto m = std::make_unique<ScreensWorld>(language, FarAlongProfile);
    Prefs::SetInt("battleCount", 3);  // the menu asks for the review card
    m->world->loadSceneNow("main");
    EXPECT_TRUE(m->stepUntil([&] { return m->shown("ReviewCard/ReviewPopup"); }, 10));
    return m;
}

// The path of every object in the scene, shown or hidden.
std::set<std::string> ScenePaths(const engine::World& w) {
    std::set<std::string> paths;
    auto walk = [&](auto& self, GameObject* o) -> void {
        if (o->isDestroyed()) return;
        paths.insert(o->path());
        for (const auto& c : o->children()) self(self, c.get());
    };
    for (const auto& r : w.roots()) walk(walk, r.get());
    return paths;
}

TEST_P(EveryScreen, PathsAreUniqueAndEveryControlHasAnOperation) {
    std::unique_ptr<ScreensWorld> world = WithTheReviewCard(language());
    ScreensWorld& m = *world;

    std::map<std::string, int> paths;
    int controls = 0;
    screens::forEachUiObject(*m.world, [&](GameObject* o) {
        ++paths[o->path()];
        const std::string where = "[" + screens::screenOf(o)->path() + "] " + o->path();
        if (auto* b = o->GetComponent<engine::ui::Button>()) {
            ++controls;
            EXPECT_FALSE(b->onClick.empty()) << where << ": a button that does nothing";
        }
        if (auto* t = o->GetComponent<engine::ui::Toggle>()) {
            ++controls;
            EXPECT_TRUE(bool(t->onValueChanged)) << where << ": a switch that does nothing";
        }
    });
    for (const auto& [path, n] : paths) EXPECT_EQ(n, 1) << path << " names " << n << " objects";
    EXPECT_GT(controls, 100);
}

// Scripts and tests find objects by path: no name may follow the language.
TEST_P(EveryScreen, PathsAreTheSameAsInEnglish) {
    if (language() == "English") GTEST_SKIP() << "the reference";
    std::set<std::string> english, here;
    {
        std::unique_ptr<ScreensWorld> m = WithTheReviewCard("English");
        english = ScenePaths(*m->world);
    }
    {
        std::unique_ptr<ScreensWorld> m = WithTheReviewCard(language());
        here = ScenePaths(*m->world);
    }
    ASSERT_GT(english.size(), 500u);
    for (const std::string& p : english) EXPECT_EQ(here.count(p), 1u) << p << " is missing in " << language();
    for (const std::string& p : here) EXPECT_EQ(english.count(p), 1u) << p << " is not in English";
}

TEST_P(EveryScreen, EveryLabelFitsItsBoxAsBuilt) {
    std::unique_ptr<ScreensWorld> world = WithTheReviewCard(language());
    ScreensWorld& m = *world;
    label_fit::Meter meter;
    ASSERT_TRUE(meter.ok());
    FitReport report;
    // A 16:9 screen, a tall phone held sideways and a tablet: the anchors give some boxes
    // another size.
    for (const screen_geometry::Aspect& a : screen_geometry::kAspects) {
        engine::ui::Canvas::setScreenSize(float(a.width), float(a.height));
        report.check(meter, *m.world, false, std::string(a.name) + " ");
    }
    engine::ui::Canvas::setScreenSize(1920, 1080);
    EXPECT_TRUE(report.empty()) << language() << ":" << report.text();
}

TEST_P(EveryScreen, EveryLabelFitsItsBoxThroughAMatchAndItsEnd) {
    ScreensWorld m(language(), [] {
        FarAlongProfile();
        Prefs::SetInt("currentXpLevel", 14);  // the match's experience reaches level 15 and its skin
        Prefs::SetInt("currentInterXp", 100000);
    });
    label_fit::Meter meter;
    FitReport report;
    m.beforeStep = [&] {
        if (m.world->frameCount() % 6 == 0) report.check(meter, *m.world, true);
    };
    m.step(2);
    m.startQuickMatch();
    m.seconds(2);
    m.gm().myPlayer->Loose(0, false);
    ASSERT_TRUE(m.stepUntil([&] { return m.shown("Canvas/RoulettePopup"); }, 600));
    m.step(30);  // the arrow sweeps
    m.walkEndOfMatch();
    report.check(meter, *m.world, true);

    // The popups again with the widest values the game writes into them.
    GUiManager* gui = m.gm().guiManager;
    gui->SetDoubleXpPopUp(true, 99999);
    gui->ShowXpLevelReachedPopUp(99, true);
    gui->AfterEarnCoinWithVideo();
    gui->ShowBRResultPopUp();
    m.step(90);
    report.check(meter, *m.world, true);
    EXPECT_TRUE(report.empty()) << language() << ":" << report.text();
    for (const char* s : {"Canvas/MainMenu", "Canvas/HUD", "Canvas/RoulettePopup", "Canvas/LocationProgressPopup",
                          "Canvas/StatisticsPopUp", "Canvas/DoubleXpPopup", "Canvas/PopUpXpLevelReached",
                          "Canvas/EarnedCoinPopup", "Canvas/BattleRoyalePopup"})
        EXPECT_EQ(report.screensSeen.count(s), 1u) << s << " was never measured while showing";
}

// What a player or the stored profile could notice: the widgets, the profile, the clock, the
// sounds, the services and the match.
std::string Observable(const MatchWorld& m) {
    std::ostringstream s;
    auto color = [&](const engine::Color& c) { s << "#" << c.r << "," << c.g << "," << c.b << "," << c.a; };
    screens::forEachUiObject(*m.world, [&](GameObject* o) {
        s << o->path() << (o->activeSelf() ? "+" : "-");
        for (const auto& c : o->components()) {
            if (auto* t = dynamic_cast<const engine::ui::Text*>(c.get())) {
                s << "'" << t->text() << "'";
                color(t->color);
            } else if (auto* sel = dynamic_cast<const engine::ui::Selectable*>(c.get())) {
                s << (sel->interactable ? "i" : "x");
                color(sel->normalColor);  // a chosen tab
                if (auto* t = dynamic_cast<const engine::ui::Toggle*>(sel)) s << (t->isOn() ? "on" : "off");
            } else if (auto* img = dynamic_cast<const engine::ui::Image*>(c.get())) {
                if (!o->GetComponent<engine::ui::Selectable>()) color(img->color);
                s << "/" << img->fillAmount() << img->sprite.get();
            }
        }
        s << "\n";
    });
    for (const auto& e : Prefs::store().all()) s << e.key << "=" << e.intValue << e.floatValue << e.stringValue << "\n";
    s << m.world->timeScale() << " " << m.world->sceneLoads() << " " << engine::Audio::history().size() << " "
      << engine::UrlOpener::opened().size() << " " << engine::StoreReview::record().requests << " "
      << engine::Haptics::taps(engine::Haptics::Strength::Light) << "\n";
    s << dumpGame().dump() << AdNetworkManager::DumpOrNull().dump() << AnalyticsManager::Dump().dump();
    return s.str();
}

// Shows a screen and everything above it, whatever else is showing.
void Show(GameObject* screen) {
    for (GameObject* p = screen; p; p = p->parentObject()) p->SetActive(true);
}

// The buttons and switches a player sees on a screen as it opens.
std::vector<std::string> PressableControls(GameObject* screen) {
    std::vector<std::string> out;
    std::function<void(GameObject*)> walk = [&](GameObject* o) {
        if (!o->activeSelf()) return;
        auto* sel = o->GetComponent<engine::ui::Selectable>();
        if (sel && sel->interactable &&
            (o->GetComponent<engine::ui::Button>() || o->GetComponent<engine::ui::Toggle>()))
            out.push_back(o->path());
        for (const auto& c : o->children()) walk(c.get());
    };
    walk(screen);
    return out;
}

bool PressAt(const MatchWorld& m, const std::string& path) {
    GameObject* o = m.world->find(path);
    if (!o || !o->activeInHierarchy()) return false;
    if (auto* b = o->GetComponent<engine::ui::Button>()) return b->press();
    if (auto* t = o->GetComponent<engine::ui::Toggle>()) return t->press();
    return false;
}

// Controls that rightly do nothing on a screen as it opens.
const std::set<std::string> kNothingToDo = {
    "Canvas/LeaderboardScreen/Window/BestScoreTab",  // the board already showing
    "Canvas/SkinShop/PremiumTab",                    // the family already showing
};

TEST(EveryScreenControl, PressingItChangesSomethingAPlayerCouldNotice) {
    engine::Localization::setCatalogueDir(HS_LOCALE_DIR);
    // Screens a player reaches only in a match; the others are shown over the menu.
    const std::map<std::string, std::function<void(MatchWorld&)>> openers = {
        {"Canvas/HUD", [](MatchWorld& m) { m.startQuickMatch(); }},
        {"Canvas/HUD/PauseMenu",
         [](MatchWorld& m) {
             m.startQuickMatch();
             ASSERT_TRUE(m.press("Canvas/HUD/PauseButton"));
         }},
    };
    int pressed = 0;
    for (const screens::Screen& screen : screens::all()) {
        if (std::string(screen.path).rfind("ReviewCard/", 0) == 0) continue;  // the store review tests press it
        SCOPED_TRACE(screen.path);
        std::unique_ptr<ScreensWorld> m;
        int loads = 0;
        auto open = [&] {
            m.reset();
            engine::Audio::clearHistory();
            m = std::make_unique<ScreensWorld>("English", [] {
                FarAlongProfile();
                // The studio's pages, as its settings file gives them (the social skins' buttons open them).
                for (const char* key : {"social_youtube_url", "social_twitter_url", "social_facebook_url"})
                    engine::Settings::set(key, std::string("https://example.com/") + key);
            });
            m->step(2);
            auto it = openers.find(screen.path);
            if (it != openers.end()) it->second(*m);
            loads = m->world->sceneLoads();
        };
        auto settle = [&] {
            if (GameObject* s = m->find(screen.path)) Show(s);
            m->step(3);
            return Observable(*m);
        };
        open();
        ASSERT_NE(m->find(screen.path), nullptr);
        Show(m->find(screen.path));
        for (const std::string& path : PressableControls(m->find(screen.path))) {
            if (kNothingToDo.count(path)) continue;
            if (!m->find(screen.path) || m->world->sceneLoads() != loads) open();
            std::string before = settle();
            if (!PressAt(*m, path)) {  // an earlier press changed the screen: from the start again
                open();
                before = settle();
                if (!PressAt(*m, path)) {
                    ADD_FAILURE() << path << " cannot be pressed on its screen";
                    continue;
                }
            }
            ++pressed;
            m->step(3);
            EXPECT_TRUE(Observable(*m) != before) << path << ": pressing it changes nothing";
        }
    }
    EXPECT_GT(pressed, 60);
}

TEST_P(EveryScreen, EveryLabelFitsItsBoxThroughABattleRoyaleAndATournament) {
    ScreensWorld m(language(), FarAlongProfile);
    label_fit::Meter meter;
    FitReport report;
    m.beforeStep = [&] {
        if (m.world->frameCount() % 6 == 0) report.check(meter, *m.world, true);
    };
    m.step(2);
    // A battle royale: a few opponents down, then the player's end and its result.
    m.startBattleRoyale();
    m.kill(3);
    m.seconds(1);
    m.gm().myPlayer->Loose(1, false);
    ASSERT_TRUE(m.stepUntil([&] { return m.shown("Canvas/BattleRoyalePopup"); }, 600));
    m.seconds(1);
    ASSERT_TRUE(m.press("Canvas/BattleRoyalePopup/Window/ContinueButton"));
    m.walkEndOfMatch();
    // A tournament: the first round won, the second lost, the revive declined.
    m.startTournament();
    m.winTournamentRound();
    m.nextTournamentRound();
    m.kill(2);
    m.gm().myPlayer->Loose(1, false);
    ASSERT_TRUE(m.stepUntil([&] { return m.shown("Canvas/RevivePopup"); }, 600));
    m.seconds(1);
    ASSERT_TRUE(m.press("Canvas/RevivePopup/Window/NoThanksButton"));
    ASSERT_TRUE(m.stepUntil([&] { return m.shown("Canvas/TournamentEndPopup"); }, 600));
    m.seconds(1);
    report.check(meter, *m.world, true);
    EXPECT_TRUE(report.empty()) << language() << ":" << report.text();
    for (const char* s :
         {"Canvas/BRSearchPlayersPopup", "Canvas/BattleRoyalePopup", "Canvas/TournamentScreen",
          "Canvas/CurrentRoundPopup", "Canvas/TournamentRoundPopup", "Canvas/RevivePopup", "Canvas/TournamentEndPopup"})
        EXPECT_EQ(report.screensSeen.count(s), 1u) << s << " was never measured while showing";
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryScreen, ::testing::ValuesIn(engine::Localization::languages()),
                         [](const auto& info) { return info.param; });

}  // namespace
