// The screens after a quick match in the order the player meets them, with what each pays:
// roulette, location progress, statistics with the double-experience offer, the level
// reached when the experience completes a level, then a fresh menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/match_fixture.h"
#include "progression/roulette_manager.h"
#include "progression/xp_manager.h"

using namespace match_test;

namespace {

std::vector<std::string> UpToTheMenu(const std::vector<std::string>& shown) {
    std::vector<std::string> out;
    for (const std::string& s : shown) {
        if (s == "MainMenu") break;
        out.push_back(s);
    }
    return out;
}

}  // namespace

TEST(EndOfMatchChain, QuickMatchWalksEveryScreenInOrderWithAndWithoutALevelUp) {
    for (bool levelUp : {false, true}) {
        SCOPED_TRACE(levelUp ? "with a level-up" : "without a level-up");
        MatchWorld m;
        m.step(2);
        if (levelUp) Items::setCurrentInterXp(XpManager::instance->LimitOf(1) - 1);
        const int coins = Items::coinCountPlayerHas();
        m.startQuickMatch();
        m.seconds(5);  // long enough to earn experience
        m.recordScreens = true;
        m.world->pressKey("M");
        m.walkEndOfMatch();
        std::vector<std::string> expected = {"RoulettePopup", "LocationProgressPopup", "StatisticsPopUp",
                                             "DoubleXpPopup"};
        if (levelUp) expected.push_back("PopUpXpLevelReached");
        EXPECT_EQ(UpToTheMenu(m.screensShown), expected);
        EXPECT_EQ(m.gm().gameState, GameState::MainMenu);

        const int base = RouletteManager::BaseRewardFor(Params::playerScore, false);
        EXPECT_EQ(Items::coinCountPlayerHas(), coins + base + (levelUp ? 50 : 0));
        EXPECT_EQ(Items::currentXpLevel(), levelUp ? 2 : 1);
        EXPECT_EQ(Prefs::GetInt("battleCount", 0), 1);
        EXPECT_FLOAT_EQ(Prefs::GetFloat("locProgress", 0), 0.2f);
        EXPECT_EQ(Prefs::GetInt("adsSkinCounter", 0), 1);
    }
}

TEST(EndOfMatchChain, FromTheFiftiethMatchTheLocationStepIsSkipped) {
    MatchWorld m;
    Prefs::SetInt("battleCount", 49);
    Prefs::SetInt("currentLoc", 5);
    Prefs::SetFloat("locProgress", 0.9f);
    m.step(2);
    m.startQuickMatch();
    m.recordScreens = true;
    m.world->pressKey("M");
    m.walkEndOfMatch();
    EXPECT_EQ(UpToTheMenu(m.screensShown), (std::vector<std::string>{"RoulettePopup", "StatisticsPopUp", "DoubleXpPopup"}));
    EXPECT_EQ(Prefs::GetInt("currentLoc", 0), 5);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("locProgress", 0), 0.9f);
}

// The statistics count the match up to the player's death, however long the player looks
// at the reward screens before them.
TEST(EndOfMatchChain, SurvivalTimeEndsAtTheDeathNotAtTheStatistics) {
    MatchWorld m;
    m.step(2);
    m.startQuickMatch();
    m.seconds(10);
    const float lived = float(engine::Time::time()) - XpManager::instance->gameStartTime;
    m.world->pressKey("M");
    ASSERT_TRUE(m.stepUntil([&] { return m.shown("Canvas/RoulettePopup"); }, 600));
    m.seconds(30);
    ASSERT_TRUE(m.press("Canvas/RoulettePopup/Window/RoulettePanel/NoThanksButton"));
    ASSERT_TRUE(m.stepUntil([&] { return m.press("Canvas/LocationProgressPopup/Window/CloseButton"); }, 200));
    ASSERT_TRUE(m.shown("Canvas/StatisticsPopUp"));
    EXPECT_NEAR(XpManager::instance->SurvivalTime(), lived, 0.1f);
    EXPECT_EQ(XpManager::instance->earnedXP, XpManager::ExperienceFor(XpManager::instance->SurvivalTime(), 0));
}

// Every third finished match the skin-for-videos offer comes with the double experience
// and its counter starts again; once every such skin is owned it never comes.
TEST(EndOfMatchChain, AdSkinCounterStartsAgainOnTheThirdMatchUnlessEverySkinIsOwned) {
    for (bool allOwned : {false, true}) {
        SCOPED_TRACE(allOwned ? "all owned" : "skins left");
        MatchWorld m;
        Prefs::SetInt("battleCount", 2);
        Prefs::SetInt("adsSkinCounter", 2);
        if (allOwned) Prefs::SetInt("skinUnlockMax", 1);
        m.step(2);
        m.startQuickMatch();
        m.world->pressKey("M");
        ASSERT_TRUE(m.stepUntil([&] { return m.shown("Canvas/RoulettePopup"); }, 600));
        EXPECT_EQ(Prefs::GetInt("adsSkinCounter", 0), 3);
        ASSERT_TRUE(m.press("Canvas/RoulettePopup/Window/RoulettePanel/NoThanksButton"));
        ASSERT_TRUE(m.stepUntil([&] { return m.press("Canvas/LocationProgressPopup/Window/CloseButton"); }, 200));
        ASSERT_TRUE(m.shown("Canvas/DoubleXpPopup"));
        EXPECT_EQ(Prefs::GetInt("adsSkinCounter", -1), allOwned ? 3 : 0);
        EXPECT_EQ(Params::unlockAdsSkinCounter, allOwned ? 3 : 0);
    }
}
