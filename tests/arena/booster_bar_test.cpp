// The in-match display: the booster time bars and the score labels of the
// player's snake (needs the match driver's and the display's records, not their scene).
#include "arena_fixture.h"
#include "engine/ui/widgets.h"
#include "match/game_manager.h"
#include "ui/gui_manager.h"

using namespace arena_test;

struct ArenaBoosterBars : ArenaFixture {
    GameManager gm;
    GUiManager gui;
    engine::ui::Image ghostBar, growBar;
    engine::ui::Text score, best;
    void SetUp() override {
        ArenaFixture::SetUp();
        Build();
        gui.ghostBoosterTimeImage = &ghostBar;
        gui.growBoosterTimeImage = &growBar;
        gui.scoreInGameTxt = &score;
        gui.maxScoreInGameTxt = &best;
        gm.guiManager = &gui;
        gm.myCamera = camera;
        GameManager::instance = &gm;
    }
    void TearDown() override {
        GameManager::instance = nullptr;
        ArenaFixture::TearDown();
    }
};

TEST_F(ArenaBoosterBars, GhostBarEmptiesOverTwentySecondsAndRefills) {
    PlayerSnake* p = SpawnPlayer({50, 50, 0}, 60);
    // The start-up immortality shows at most 0.2 and fills the bar when it ends.
    p->CommonUpdate();
    EXPECT_LE(ghostBar.fillAmount(), 0.2f);
    EXPECT_NEAR(ghostBar.fillAmount(), (4 - 1 / 60.f) / 20, 1e-4);
    for (int f = 0; f < 240; ++f) p->CommonUpdate();
    EXPECT_FALSE(p->isUsingGhostBooster);
    EXPECT_EQ(ghostBar.fillAmount(), 1);
    p->UseGhostBooster();
    for (int f = 0; f < 600; ++f) p->CommonUpdate();
    EXPECT_NEAR(ghostBar.fillAmount(), 0.5f, 1e-3);
    for (int f = 0; f < 601; ++f) p->CommonUpdate();
    EXPECT_EQ(ghostBar.fillAmount(), 1);
}

TEST_F(ArenaBoosterBars, GrowBarEmptiesOverThirtySeconds) {
    PlayerSnake* p = SpawnPlayer({50, 50, 0}, 60);
    p->UseDoubleGrowBooster();
    for (int f = 0; f < 900; ++f) p->CommonUpdate();
    EXPECT_NEAR(growBar.fillAmount(), 0.5f, 1e-3);
    for (int f = 0; f < 901; ++f) p->CommonUpdate();
    EXPECT_FALSE(p->isUsingDoubleGrowBooster);
    EXPECT_EQ(growBar.fillAmount(), 1);
    // A bot's boosters never touch the bars.
    BotSnake* b = SpawnBot(2, {20, 20, 0}, 60);
    growBar.setFillAmount(0.3f);
    b->UseDoubleGrowBooster();
    b->CommonUpdate();
    EXPECT_FLOAT_EQ(growBar.fillAmount(), 0.3f);
}

TEST_F(ArenaBoosterBars, ScoreLabelsFollowEarnAndLoose) {
    PlayerSnake* p = SpawnPlayer({50, 50, 0}, 80);
    p->Earn(3);
    EXPECT_EQ(score.text(), "83");
    EXPECT_EQ(best.text(), "83");
    p->Loose(5, false);
    EXPECT_EQ(score.text(), "40");
    EXPECT_EQ(best.text(), "83");  // maxScore is unchanged by a cut
    EXPECT_EQ(p->maxScore, 83);
    p->Earn(3);
    EXPECT_EQ(score.text(), "42");  // bodySize 1.05 after the cut: 0.95 x 3
    EXPECT_EQ(best.text(), "83");
}
