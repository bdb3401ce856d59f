// The upgrade screen: prices and levels of the four tracks, refused buys, and the levels
// read by the next match.
#include <gtest/gtest.h>

#include "economy_fixture.h"
#include "engine/locale/localization.h"
#include "progression/upgrade_snake_manager.h"
#include "ui/ui_burst.h"

using namespace economy_test;

namespace {

// Tracks are numbered from 1 to 4 in the object names, and Upgrade() takes the same numbers.
std::string Track(int n) { return "Canvas/UpgradePopup/Window/Track" + std::to_string(n); }

struct Upgrades : EconomyFixture {
    // Looked up at each call instead of being stored, so no pointer to the screen is kept across a
    // Relaunch().
    UpgradeSnakeManager* manager() { return m->find("Canvas/UpgradePopup")->GetComponent<UpgradeSnakeManager>(); }
    void Open() { ASSERT_TRUE(m->press("Canvas/MainMenu/UpgradesButton")); }
};

}  // namespace

// A fresh profile holds 50 coins, exactly the price of one first upgrade. Buying track 3 leaves 0,
// so the other three lock as well, though their own level and price haven't changed.
TEST_F(Upgrades, FreshProfileBuyOneAndEveryButtonLocks) {
    Open();
    EXPECT_TRUE(m->shown("Canvas/UpgradePopup"));
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(TextAt(*m, Track(n) + "/Level"), "Level 1");
        EXPECT_EQ(TextAt(*m, Track(n) + "/BuyButton/Price"), "50");
        EXPECT_TRUE(Interactable(*m, Track(n) + "/BuyButton")) << n;
    }
    ASSERT_TRUE(m->press(Track(3) + "/BuyButton"));
    EXPECT_EQ(Items::coinCountPlayerHas(), 0);
    EXPECT_EQ(Params::currentLevelUpgrade_3(), 2);
    EXPECT_EQ(Params::currentPriceUpgrade_3(), 60);
    EXPECT_EQ(TextAt(*m, Track(3) + "/Level"), "Level 2");
    EXPECT_EQ(TextAt(*m, Track(3) + "/BuyButton/Price"), "60");
    EXPECT_EQ(TextAt(*m, "Canvas/UpgradePopup/Window/Coins/Count"), "0");
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(Interactable(*m, Track(n) + "/BuyButton")) << n;
    // The buy is felt, heard and seen.
    EXPECT_EQ(Plays("upgrade"), 1);
    EXPECT_EQ(engine::Haptics::taps(engine::Haptics::Strength::Light), 1);
    // fx is indexed from 0, so entry 2 belongs to track 3. Entry 0 staying at 0 shows that only
    // the bought track plays its effect.
    EXPECT_EQ(manager()->fx[2]->plays(), 1);
    EXPECT_EQ(manager()->fx[0]->plays(), 0);
    // Stored at once.
    Relaunch();
    EXPECT_EQ(Params::currentLevelUpgrade_3(), 2);
    EXPECT_EQ(Params::currentPriceUpgrade_3(), 60);
    EXPECT_EQ(Items::coinCountPlayerHas(), 0);
}

TEST_F(Upgrades, EveryStepUpToFifteenThenMax) {
    Items::setCoinCountPlayerHas(5000);
    Open();
    int spent = 0;
    // Stops before the top level, which makes 14 buys: the first costs 50, the second 60 and the
    // last, from level 14, 180. Together that is 14 * 50 + 10 * 91 = 1610.
    for (int level = 1; level < UpgradeSnakeManager::kMaxLevel; ++level) {
        int price = 50 + 10 * (level - 1);
        ASSERT_EQ(Params::currentLevelUpgrade_1(), level);
        ASSERT_EQ(Params::currentPriceUpgrade_1(), price);
        ASSERT_TRUE(m->press(Track(1) + "/BuyButton")) << level;
        spent += price;
        EXPECT_EQ(Items::coinCountPlayerHas(), 5000 - spent);
    }
    EXPECT_EQ(spent, 1610);
    EXPECT_EQ(Params::currentLevelUpgrade_1(), 15);
    EXPECT_EQ(TextAt(*m, Track(1) + "/Level"), "Level 15");
    EXPECT_EQ(TextAt(*m, Track(1) + "/BuyButton/Price"), "MAX");
    EXPECT_FALSE(Interactable(*m, Track(1) + "/BuyButton"));
    // Track 2 is still open with 3390 coins left, so track 1 is locked by its level and not by a
    // lack of money.
    EXPECT_TRUE(Interactable(*m, Track(2) + "/BuyButton"));
    // A buy past the top is refused even when called directly.
    EXPECT_FALSE(manager()->Upgrade(1));
    EXPECT_EQ(Items::coinCountPlayerHas(), 5000 - 1610);
    EXPECT_EQ(Params::currentLevelUpgrade_1(), 15);
    // A later visit with thousands of coins still shows the top.
    Relaunch();
    Items::setCoinCountPlayerHas(9999);
    Open();
    EXPECT_EQ(TextAt(*m, Track(1) + "/BuyButton/Price"), "MAX");
    EXPECT_FALSE(Interactable(*m, Track(1) + "/BuyButton"));
}

TEST_F(Upgrades, UnaffordableBuyChangesNothing) {
    Params::setCurrentLevelUpgrade_4(3);
    // Level and price are stored separately, so both are set to a matching pair: 50 + 10 * 2 = 70
    // at level 3. With 69 coins the track is one coin short, while track 1 at 50 can still be
    // bought.
    Params::setCurrentPriceUpgrade_4(70);
    Items::setCoinCountPlayerHas(69);
    Open();
    EXPECT_FALSE(Interactable(*m, Track(4) + "/BuyButton"));
    EXPECT_TRUE(Interactable(*m, Track(1) + "/BuyButton"));
    // Called directly, past the locked button, to show that Upgrade() checks the price itself. A
    // refusal must leave coins, level and price alone and give no sound or tap.
    EXPECT_FALSE(manager()->Upgrade(4));
    EXPECT_EQ(Items::coinCountPlayerHas(), 69);
    EXPECT_EQ(Params::currentLevelUpgrade_4(), 3);
    EXPECT_EQ(Params::currentPriceUpgrade_4(), 70);
    EXPECT_EQ(Plays("upgrade"), 0);
    EXPECT_EQ(engine::Haptics::taps(engine::Haptics::Strength::Light), 0);
    // Out-of-range tracks are refused too.
    EXPECT_FALSE(manager()->Upgrade(0));
    EXPECT_FALSE(manager()->Upgrade(5));
    EXPECT_EQ(Items::coinCountPlayerHas(), 69);
}

TEST_F(Upgrades, VibrationSwitchedOffBuysWithoutHaptics) {
    ASSERT_TRUE(m->press("Canvas/MainMenu/SettingsButton"));
    ASSERT_TRUE(SwitchAt(*m, "VibrationRow")->press());
    ASSERT_FALSE(Params::isVibroOn);
    Open();
    ASSERT_TRUE(m->press(Track(2) + "/BuyButton"));
    EXPECT_EQ(Params::currentLevelUpgrade_2(), 2);
    // The same buy gives one light tap when vibration is on. Here only the tap goes missing; the
    // level and the sound are unaffected.
    EXPECT_EQ(engine::Haptics::taps(engine::Haptics::Strength::Light), 0);
    EXPECT_EQ(Plays("upgrade"), 1);
}

TEST_F(Upgrades, LevelTermFollowsTheLanguage) {
    engine::Localization::setLanguage("Japanese");
    Relaunch();
    // Set again after the launch, so the screen opens in Japanese whatever language the launch
    // chose.
    engine::Localization::setLanguage("Japanese");
    Open();
    const std::string& term = engine::Localization::translate("Level");
    // Makes sure a translation exists; otherwise the next check could pass with the English word.
    EXPECT_NE(term, "Level");
    EXPECT_EQ(TextAt(*m, Track(2) + "/Level"), term + " 1");
}

TEST_F(Upgrades, BoughtLevelsChangeTheNextMatch) {
    struct Case {
        int startLevel;
        float length;
        int speedLevel;
    } cases[] = {{1, 80, 1}, {15, 360, 9}};
    for (const Case& c : cases) {
        // The levels are set after the launch and before the match starts, because the match takes
        // them over as it begins. Track 1 decides the starting length and track 3 the speed level.
        Relaunch();
        Params::setCurrentLevelUpgrade_1(c.startLevel);
        Params::setCurrentLevelUpgrade_3(c.speedLevel);
        m->startQuickMatch();
        Player* me = m->gm().myPlayer;
        ASSERT_NE(me, nullptr);
        EXPECT_NEAR(me->length, c.length, 25) << c.startLevel;  // eating in the first frames adds a little
        EXPECT_EQ(me->_currentSpeedLevel, c.speedLevel);
        // The speed level bought by the player is given to every player in the match, not just to
        // myPlayer.
        for (Player* p : m->gm().allPlayers) EXPECT_EQ(p->_currentSpeedLevel, c.speedLevel);
    }
}
