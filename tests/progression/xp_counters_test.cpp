/*
 * Checks the counters that the experience manager keeps during a match and what a kill sets off in
 * each game mode. Every test starts with a manager and a kills label; a match driver is added only
 * where the mode matters, so AddKill is seen both with and without one. Results are read from the
 * manager, the driver, the label and the static Params.
 */
#include <string>

#include "engine/ui/widgets.h"
#include "match/game_manager.h"
#include "progression/params.h"
#include "progression/xp_manager.h"
#include "profile_fixture.h"

using progression_test::ProfileFixture;

namespace {

struct XpCounters : ProfileFixture {
    XpManager* xp = nullptr;
    GameManager* gm = nullptr;
    engine::ui::Text* killsLabel = nullptr;

    void SetUp() override {
        ProfileFixture::SetUp();
        xp = world->createObject("XpManager")->AddComponent<XpManager>();
        killsLabel = world->createObject("Kills")->AddComponent<engine::ui::Text>();
        // No count can produce a dash, so a label that was never written is told apart from one
        // showing a number.
        killsLabel->setText("-");
        xp->killsTxt = killsLabel;
    }

    GameManager* AddGameManager(GameMode mode) {
        gm = world->createObject("GameManager")->AddComponent<GameManager>();
        gm->_GameMode = mode;
        return gm;
    }
};

}  // namespace

TEST_F(XpCounters, ManagerIsReachableThroughInstance) {
    EXPECT_EQ(XpManager::instance, xp);
    world->destroyImmediate(xp->gameObject());
    // The static pointer must not outlive its object, or later code would reach a destroyed
    // manager.
    EXPECT_EQ(XpManager::instance, nullptr);
}

TEST_F(XpCounters, CountKillsAndFoodAndResetAtTheNextStart) {
    for (int i = 0; i < 3; ++i) xp->AddKill();
    for (int i = 0; i < 17; ++i) xp->AddEatableMass();
    xp->earnedXP = 40;
    EXPECT_EQ(xp->KillCount(), 3);
    EXPECT_EQ(xp->EatableCount(), 17);

    // Moves the clock on first, so that a start time equal to the current time cannot be mistaken
    // for an untouched zero.
    for (int i = 0; i < 30; ++i) world->step();
    xp->ResetValuesForStart();
    EXPECT_EQ(xp->KillCount(), 0);
    EXPECT_EQ(xp->EatableCount(), 0);
    EXPECT_EQ(xp->EjectedCount(), 0);
    EXPECT_EQ(xp->earnedXP, 0);
    EXPECT_FLOAT_EQ(xp->gameStartTime, float(engine::Time::time()));
    EXPECT_GT(xp->gameStartTime, 0.4f);
}

TEST_F(XpCounters, QuickMatchKillOnlyCounts) {
    AddGameManager(GameMode::FastGame);
    int leftBefore = gm->playersBRLeftCount;
    xp->AddKill();
    EXPECT_EQ(xp->KillCount(), 1);
    EXPECT_EQ(Params::brFrags, 0);
    EXPECT_FALSE(Params::isBossDefeat);
    EXPECT_EQ(killsLabel->text(), "-");
    EXPECT_EQ(gm->playersBRLeftCount, leftBefore);
}

TEST_F(XpCounters, BattleRoyaleKillRaisesFragsShowsCountAndLowersSurvivors) {
    AddGameManager(GameMode::BattleRoyale);
    gm->playersBRLeftCount = 40;
    // The place stays one above the survivors: 40 left and place 41 become 38 and 39 after two
    // kills.
    Params::brPlace = 41;
    xp->AddKill();
    xp->AddKill();
    EXPECT_EQ(xp->KillCount(), 2);
    EXPECT_EQ(Params::brFrags, 2);
    EXPECT_EQ(killsLabel->text(), "2");
    EXPECT_EQ(gm->playersBRLeftCount, 38);
    EXPECT_EQ(Params::brPlace, 39);
    EXPECT_FALSE(Params::isBossDefeat);
}

TEST_F(XpCounters, BossKillMarksTheBossDefeated) {
    AddGameManager(GameMode::Boss);
    engine::GameObject* banner = world->createObject("WinBoss");
    // Hidden beforehand, so only the kill can have shown it.
    banner->SetActive(false);
    gm->winBoss = banner;
    xp->AddKill();
    EXPECT_EQ(xp->KillCount(), 1);
    EXPECT_TRUE(Params::isBossDefeat);
    EXPECT_TRUE(banner->activeSelf());
    EXPECT_EQ(Params::brFrags, 0);
}

TEST_F(XpCounters, KillWithoutAMatchDriverStillCounts) {
    xp->AddKill();
    EXPECT_EQ(xp->KillCount(), 1);
}
