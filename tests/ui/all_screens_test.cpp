// Every screen of the game in each of the eight languages: every screen known and showing at
// start only where it should, object paths unique, every control bound to an operation, and
// every label fitting its box, as built and as the game fills it through a whole match.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/review/store_review.h"
#include "match/match_fixture.h"
#include "progression/items.h"
#include "scenes/review_card.h"
#include "support/label_fit.h"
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
struct ScreensWorld : MatchWorld {
    ScreensWorld(const std::string& language, const std::function<void()>& profile)
        : MatchWorld(20240611, [&] {
              engine::Localization::setLanguage(language);
              if (profile) profile();
          }) {
        engine::LocalStoreReview::install(buildReviewCard);
    }
};

// Labels that do not fit, each reported once with the screen it is on.
class FitReport {
public:
    void check(label_fit::Meter& meter, const engine::World& w, bool shownOnly) {
        screens::forEachUiObject(w, [&](GameObject* o) {
            if (shownOnly && !o->activeInHierarchy()) return;
            if (o->tag == kit::kScreenTag) screensSeen.insert(o->path());
            auto* t = o->GetComponent<engine::ui::Text>();
            if (!t || !t->enabled) return;
            label_fit::Fit f = meter.measure(*t);
            if (f.fits()) return;
            std::string key = o->path() + " \"" + t->text() + "\"";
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

TEST_P(EveryScreen, IsKnownAndOnlyTheMenuShowsAtStart) {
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
    }
}

TEST_P(EveryScreen, PathsAreUniqueAndEveryControlHasAnOperation) {
    ScreensWorld m(language(), FarAlongProfile);
    Prefs::SetInt("battleCount", 3);  // the menu asks for the review card
    m.world->loadSceneNow("main");
    ASSERT_TRUE(m.stepUntil([&] { return m.shown("ReviewCard/ReviewPopup"); }, 10));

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

TEST_P(EveryScreen, EveryLabelFitsItsBoxAsBuilt) {
    ScreensWorld m(language(), FarAlongProfile);
    Prefs::SetInt("battleCount", 3);
    m.world->loadSceneNow("main");
    ASSERT_TRUE(m.stepUntil([&] { return m.shown("ReviewCard/ReviewPopup"); }, 10));
    label_fit::Meter meter;
    ASSERT_TRUE(meter.ok());
    FitReport report;
    report.check(meter, *m.world, false);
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

INSTANTIATE_TEST_SUITE_P(Languages, EveryScreen, ::testing::ValuesIn(engine::Localization::languages()),
                         [](const auto& info) { return info.param; });

}  // namespace
