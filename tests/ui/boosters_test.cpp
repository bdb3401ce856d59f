// The booster stock: buying in the menu's popup, spending with the HUD's buttons, and every
// case in which nothing may change.
#include <gtest/gtest.h>

#include "economy_fixture.h"
#include "ui/gui_manager.h"

using namespace economy_test;

namespace {

// The trailing slash lets a child's path be appended directly; one operand has to be a
// std::string, since two C strings can't be joined with +.
const char* kPopup = "Canvas/BoosterPopup/Window/";

struct Boosters : EconomyFixture {
    // Looked up on each call, because Relaunch destroys the world and a kept reference would
    // dangle.
    GUiManager& gui() { return *m->gm().guiManager; }
    // A failed ASSERT here leaves only this helper; the calling test runs on.
    void OpenPopup() { ASSERT_TRUE(m->press("Canvas/MainMenu/BoostersButton")); }
    // In a match, past the start's protection (it counts as a running ghost).
    void Play() {
        m->keepPlayerAlive();
        m->startQuickMatch();
        m->beforeStep = nullptr;
        // Flag and time are both cleared, otherwise the test's first press would count as one made
        // while the ghost runs and would spend nothing.
        m->gm().myPlayer->isUsingGhostBooster = false;
        m->gm().myPlayer->timeForGhostBooster = 0;
    }
};

}  // namespace

TEST_F(Boosters, FreshStockAndBuyingUpToThree) {
    EXPECT_EQ(TextAt(*m, "Canvas/MainMenu/BoostersButton/GhostCount"), "2");
    EXPECT_EQ(TextAt(*m, "Canvas/MainMenu/BoostersButton/GrowCount"), "2");
    EXPECT_EQ(TextAt(*m, "Canvas/MainMenu/BoostersButton/Label"), "");
    OpenPopup();
    EXPECT_TRUE(m->shown(std::string(kPopup) + "GhostColumn/BuyButton"));
    EXPECT_TRUE(m->shown(std::string(kPopup) + "GrowColumn/BuyButton"));
    ASSERT_TRUE(m->press(std::string(kPopup) + "GrowColumn/BuyButton"));
    // The fresh profile's 50 coins pay exactly for one grow booster: 50 - 50 = 0.
    EXPECT_EQ(Items::coinCountPlayerHas(), 0);
    EXPECT_EQ(Items::doubleGrowBoosterYouHave(), 3);
    EXPECT_EQ(Items::ghostBoosterYouHave(), 2);
    EXPECT_EQ(TextAt(*m, std::string(kPopup) + "GrowColumn/Count"), "3");
    EXPECT_EQ(TextAt(*m, "Canvas/MainMenu/BoostersButton/GrowCount"), "3");
    EXPECT_FALSE(m->shown(std::string(kPopup) + "GrowColumn/BuyButton"));
    EXPECT_TRUE(m->shown(std::string(kPopup) + "GrowColumn/Full"));
    // With no coins left the ghost's button still shows: it depends on the stock, here 2 of 3, not
    // on the money.
    EXPECT_TRUE(m->shown(std::string(kPopup) + "GhostColumn/BuyButton"));
    EXPECT_EQ(Plays("upgrade"), 1);
    // The stock is stored, and the next menu hides the full one's button from the start.
    Relaunch();
    EXPECT_EQ(Items::doubleGrowBoosterYouHave(), 3);
    OpenPopup();
    EXPECT_FALSE(m->shown(std::string(kPopup) + "GrowColumn/BuyButton"));
}

// Each price is tried one coin short and exactly met. The order of the cases matters: Relaunch
// keeps the stock, so a column's purchase comes last, and each case starts from 2.
TEST_F(Boosters, TooFewCoinsBuysNothing) {
    struct Case {
        const char* column;
        int coins;
        bool bought;
    } cases[] = {{"GhostColumn", 99, false}, {"GhostColumn", 100, true}, {"GrowColumn", 49, false},
                 {"GrowColumn", 50, true}};
    for (const Case& c : cases) {
        // Also clears the audio history, so the sound count below belongs to this case alone.
        Relaunch();
        Items::setCoinCountPlayerHas(c.coins);
        OpenPopup();
        // The press itself succeeds even with too few coins; the refusal shows only in stock,
        // coins and sound.
        ASSERT_TRUE(m->press(std::string(kPopup) + c.column + "/BuyButton"));
        int stock = std::string(c.column) == "GhostColumn" ? Items::ghostBoosterYouHave()
                                                           : Items::doubleGrowBoosterYouHave();
        EXPECT_EQ(stock, c.bought ? 3 : 2) << c.column << " " << c.coins;
        EXPECT_EQ(Items::coinCountPlayerHas(), c.bought ? 0 : c.coins) << c.column << " " << c.coins;
        EXPECT_EQ(Plays("upgrade"), c.bought ? 1 : 0);
    }
}

TEST_F(Boosters, SecondPressWhileRunningSpendsNothing) {
    Play();
    Player* me = m->gm().myPlayer;
    EXPECT_EQ(TextAt(*m, "Canvas/HUD/GhostBoosterButton/Stock/Count"), "2");
    ASSERT_TRUE(m->press("Canvas/HUD/GhostBoosterButton"));
    EXPECT_TRUE(me->isUsingGhostBooster);
    EXPECT_EQ(Items::ghostBoosterYouHave(), 1);
    EXPECT_EQ(TextAt(*m, "Canvas/HUD/GhostBoosterButton/Stock/Count"), "1");
    // Half a second at 60 steps a second, so the ghost is still running at the second press.
    m->step(30);
    ASSERT_TRUE(m->press("Canvas/HUD/GhostBoosterButton"));
    EXPECT_EQ(Items::ghostBoosterYouHave(), 1);
    // The time bar runs down, and the other booster can still start.
    EXPECT_LT(gui().ghostBoosterTimeImage->fillAmount(), 1.0f);
    ASSERT_TRUE(m->press("Canvas/HUD/GrowBoosterButton"));
    EXPECT_TRUE(me->isUsingDoubleGrowBooster);
    EXPECT_EQ(Items::doubleGrowBoosterYouHave(), 1);
    // Two presses but one sound: the refused press is silent as well as free.
    EXPECT_EQ(Plays("ghost"), 1);
    EXPECT_EQ(Plays("growth"), 1);
}

TEST_F(Boosters, NothingIsSpentOutsideALiveMatchOrFromAnEmptyStock) {
    // In the menu.
    gui().UseGhostBooster();
    // Called directly, since the HUD with its buttons is hidden in the menu.
    gui().UseDoubleGrowBooster();
    EXPECT_EQ(Items::ghostBoosterYouHave(), 2);
    EXPECT_EQ(Items::doubleGrowBoosterYouHave(), 2);
    // Empty stock in a match.
    Items::setGhostBoosterYouHave(0);
    Play();
    ASSERT_TRUE(m->press("Canvas/HUD/GhostBoosterButton"));
    EXPECT_FALSE(m->gm().myPlayer->isUsingGhostBooster);
    EXPECT_EQ(Items::ghostBoosterYouHave(), 0);
    // After the player's death.
    m->gm().myPlayer->Loose(0, false);
    m->step(2);
    // The grow stock is still 2, so only the player's death can be what stops this call.
    gui().UseDoubleGrowBooster();
    EXPECT_EQ(Items::doubleGrowBoosterYouHave(), 2);
}
