// The location step after a match through the real scene: the bar's timed fill, the names,
// the stored location advancing as the finished matches add up, and the step skipped from
// the fiftieth finished match on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/audio.h"
#include "match/match_fixture.h"
#include "progression/location_progress_manager.h"
#include "progression/terrain_manager.h"
#include "ui/gui_manager.h"

using namespace match_test;

namespace {

constexpr const char* kPopup = "Canvas/LocationProgressPopup";
constexpr const char* kClose = "Canvas/LocationProgressPopup/Window/CloseButton";

LocationProgressManager& Location(MatchWorld& m) { return *m.find(kPopup)->GetComponent<LocationProgressManager>(); }

int Plays(const std::string& clip) {
    int n = 0;
    for (const auto& e : engine::Audio::history()) n += e.play && e.clip == clip;
    return n;
}

// The game over of match n as far as the locations see it: the count raised, the land
// chosen, then the roulette's hand-over to the location step.
void FinishMatch(MatchWorld& m, int n) {
    Prefs::SetInt("battleCount", n);
    Params::battleCount = n;
    m.gm().TerrainManager->SetTerrain();
    m.gm().guiManager->ShowLocationProgress();
}

// Lets the fill run out and closes the popup when it opened.
void TakeLocationStep(MatchWorld& m) {
    if (!m.shown(kPopup)) return;
    ASSERT_TRUE(m.stepUntil([&] { return Location(m).Filled(); }, 200));
    ASSERT_TRUE(m.press(kClose));
}

}  // namespace

TEST(LocationProgress, FirstMatchFillsAFifthAfterAWaitAndNamesTheNextLocation) {
    MatchWorld m;
    m.step(2);
    engine::Audio::clearHistory();
    FinishMatch(m, 1);
    ASSERT_TRUE(m.shown(kPopup));
    LocationProgressManager& l = Location(m);
    EXPECT_EQ(TextAt(m, "Canvas/LocationProgressPopup/Window/Current/Name"), "Fields");
    EXPECT_EQ(TextAt(m, "Canvas/LocationProgressPopup/Window/Next/Name"), "Desert");
    EXPECT_EQ(l.loc_1->sprite, l.locImages[0]);
    EXPECT_EQ(l.loc_2->sprite, l.locImages[1]);
    EXPECT_FLOAT_EQ(l.loc_2->color.a, 0.2f);
    EXPECT_FALSE(m.shown(kClose)) << "closing before the fill is stored would lose it";

    m.step(59);  // just under the wait
    EXPECT_FLOAT_EQ(l.progressBar->fillAmount(), 0.0f);
    EXPECT_EQ(Plays("progress"), 0);
    m.step(1 + 15);  // a quarter second into the fill
    EXPECT_EQ(Plays("progress"), 1);
    EXPECT_GT(l.progressBar->fillAmount(), 0.05f);
    EXPECT_LT(l.progressBar->fillAmount(), 0.15f);
    m.step(20);
    EXPECT_FLOAT_EQ(l.progressBar->fillAmount(), 0.2f);
    EXPECT_TRUE(l.Filled());
    EXPECT_FLOAT_EQ(Prefs::GetFloat("locProgress", -1), 0.2f);
    EXPECT_EQ(Prefs::GetInt("currentLoc", 0), 0);
    EXPECT_EQ(Plays("newLevel"), 0);
    EXPECT_TRUE(m.shown(kClose));
}

TEST(LocationProgress, FifthMatchReachesTheDesertWithTheNextPictureOpaque) {
    MatchWorld m;
    m.step(2);
    Prefs::SetFloat("locProgress", 0.8f);
    engine::Audio::clearHistory();
    FinishMatch(m, 5);
    EXPECT_EQ(m.gm().TerrainManager->ShownClassicLand(), 1);
    LocationProgressManager& l = Location(m);
    ASSERT_TRUE(m.stepUntil([&] { return l.Filled(); }, 200));
    EXPECT_FLOAT_EQ(l.progressBar->fillAmount(), 1.0f);
    EXPECT_EQ(Plays("newLevel"), 1);
    EXPECT_FLOAT_EQ(l.loc_2->color.a, 1.0f);
    EXPECT_TRUE(m.shown("Canvas/LocationProgressPopup/Window/NewLocation"));
    EXPECT_EQ(Prefs::GetInt("currentLoc", -1), 1);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("locProgress", -1), 0.0f);
}

// From a fresh profile, match after match as the game over and the roulette run them.
TEST(LocationProgress, LocationAdvancesAtTheFifthEleventhAndEveryTenthMatchThenStopsAtFifty) {
    MatchWorld m;
    m.step(2);
    std::vector<int> advancedAt;
    std::vector<float> progressAt(56, -1);
    for (int n = 1; n <= 55; ++n) {
        SCOPED_TRACE(n);
        const int before = Prefs::GetInt("currentLoc", 0);
        Prefs::SetInt("battleCount", n);
        Params::battleCount = n;
        m.gm().TerrainManager->SetTerrain();
        m.gm().guiManager->ShowRoulettePopUp();
        bool popupOpens = false;
        m.beforeStep = [&] { popupOpens = popupOpens || m.shown(kPopup); };
        m.walkEndOfMatch();
        m.beforeStep = nullptr;
        EXPECT_EQ(popupOpens, n < 50);
        if (Prefs::GetInt("currentLoc", 0) != before) advancedAt.push_back(n);
        progressAt[size_t(n)] = Prefs::GetFloat("locProgress", 0);
    }
    EXPECT_EQ(advancedAt, (std::vector<int>{5, 11, 21, 31, 41}));
    EXPECT_EQ(Prefs::GetInt("currentLoc", 0), 5);
    EXPECT_NEAR(progressAt[10], 0.9f, 1e-5f) << "the tenth match already steps by a tenth";
    EXPECT_NEAR(progressAt[49], 0.8f, 1e-5f);
    EXPECT_NEAR(progressAt[55], 0.8f, 1e-5f) << "untouched from fifty on";
    EXPECT_EQ(Prefs::GetInt("countToNextLevel", 0), 10);
}

// The tenth match steps by a tenth however it ended: in the boss battle and the battle royale
// the arena keeps its own land, but the count still follows the finished matches.
TEST(LocationProgress, TheTenthMatchStepsByATenthAlsoWhenItEndsInTheBossBattleOrTheBattleRoyale) {
    for (GameMode mode : {GameMode::FastGame, GameMode::Boss, GameMode::BattleRoyale}) {
        SCOPED_TRACE(toString(mode));
        MatchWorld m(20240611, [] {
            Prefs::SetInt("battleCount", 9);
            Prefs::SetInt("currentLoc", 1);
            Prefs::SetFloat("locProgress", 0.8f);
        });
        m.step(2);
        ASSERT_EQ(Params::countToNextLevel, 5);
        m.gm()._GameMode = mode;
        FinishMatch(m, 10);
        TakeLocationStep(m);
        EXPECT_NEAR(Prefs::GetFloat("locProgress", 0), 0.9f, 1e-5f);
        EXPECT_EQ(Prefs::GetInt("currentLoc", 0), 1);
        EXPECT_EQ(Prefs::GetInt("countToNextLevel", 0), 10);
        EXPECT_EQ(m.gm().TerrainManager->ShownClassicLand(), mode == GameMode::FastGame ? 2 : -1);
    }
}

TEST(LocationProgress, AtTheLastLocationTheNamesStayAndTheNextPictureIsTheLast) {
    MatchWorld m;
    m.step(2);
    FinishMatch(m, 44);
    LocationProgressManager& l = Location(m);
    ASSERT_TRUE(m.stepUntil([&] { return l.Filled(); }, 200));
    Prefs::SetInt("currentLoc", 5);
    m.gm().guiManager->ShowLocationProgress();
    EXPECT_EQ(TextAt(m, "Canvas/LocationProgressPopup/Window/Current/Name"), "Fields");
    EXPECT_EQ(TextAt(m, "Canvas/LocationProgressPopup/Window/Next/Name"), "Desert");
    EXPECT_EQ(l.loc_1->sprite, l.locImages[5]);
    EXPECT_EQ(l.loc_2->sprite, l.locImages[5]);
}

TEST(LocationProgress, ClosingGoesOnToTheStatistics) {
    MatchWorld m;
    m.step(2);
    FinishMatch(m, 1);
    TakeLocationStep(m);
    EXPECT_FALSE(m.shown(kPopup));
    EXPECT_TRUE(m.shown("Canvas/StatisticsPopUp"));
}
