// Rewarded placements 2 (double experience) and 6 (tournament revive) through the house
// advertisements: a watched video pays, a closed one leaves the popup for the other choice.
#include <gtest/gtest.h>

#include "match/auto_driver.h"
#include "progression/items.h"
#include "progression/xp_manager.h"
#include "services/ads_fixture.h"

using ads_test::AdsWorld;

namespace {

// Tests the condition before each step, so one that already holds costs no frame. Running out of
// frames is not reported here; the caller's next checks have to reveal it.
void StepUntil(AdsWorld& a, const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames && !done(); ++i) a.step();
}

// From the statistics of a match of `seconds` with no kills to the double-experience offer.
void OfferDoubleExperience(AdsWorld& a, float seconds) {
    a.until(2);
    XpManager& xp = *XpManager::instance;
    // Backdates the start so that the elapsed time is exact without playing a match: at 2 s with
    // `seconds` = 50 the start becomes -48. The clock must have been advanced first, as the start
    // is derived from it.
    xp.gameStartTime = float(a.world->time()) - seconds;
    xp.CalculateXPtoAdd();
    ASSERT_TRUE(a.shown("Canvas/DoubleXpPopup"));
}

}  // namespace

TEST(AdsDoubleExperience, AWatchedVideoAddsTheDoubleAmountAndAClosedOneNothing) {
    for (auto mode : {engine::AdViewer::Mode::Watch, engine::AdViewer::Mode::Close}) {
        bool watch = mode == engine::AdViewer::Mode::Watch;
        SCOPED_TRACE(watch ? "watch" : "close");
        AdsWorld a;
        a.watchWith(mode);
        OfferDoubleExperience(a, 50);  // 2 x 30 = 60, doubled 120
        ASSERT_TRUE(a.press("Canvas/DoubleXpPopup/Window/WatchButton"));
        ASSERT_TRUE(a.ads->covering());
        StepUntil(a, [&] { return !a.ads->covering(); }, 3000);
        // The reward is paid a frame after the video closes, so the results are read two frames
        // later.
        a.step(2);
        if (watch) {
            EXPECT_EQ(Items::currentXpLevel(), 2);  // 120 > 100
            // The level took 100 of the 120, which leaves 20 towards the next one.
            EXPECT_EQ(Items::currentInterXp(), 20);
            EXPECT_TRUE(a.shown("Canvas/PopUpXpLevelReached"));
            EXPECT_EQ(a.dump()["placement"], 2);
        } else {
            EXPECT_EQ(Items::currentInterXp(), 0);
            EXPECT_TRUE(a.shown("Canvas/DoubleXpPopup")) << "the plain choice is still there";
            ASSERT_TRUE(a.press("Canvas/DoubleXpPopup/Window/NoThanksButton"));
            // The plain choice adds the undoubled 60, which is below 100 and so leaves the level
            // alone.
            EXPECT_EQ(Items::currentInterXp(), 60);
        }
    }
}

TEST(AdsRevive, AWatchedVideoReplaysTheRound) {
    AdsWorld a;
    a.watchWith(engine::AdViewer::Mode::Watch);
    Items::setCurrentXpLevel(3);
    a.until(2);
    GameManager& gm = *GameManager::instance;
    // Set to 2 so that a replay can be told from a restart of the tournament: the round must still
    // be 2 after the revive.
    Params::currentTournametRound = 2;  // a round after the first
    Params::isTournament = true;
    gm.ShowRevivePopup();
    ASSERT_TRUE(a.press("Canvas/RevivePopup/Window/WatchButton"));
    ASSERT_TRUE(a.ads->covering());
    StepUntil(a, [&] { return !a.ads->covering(); }, 3000);
    a.step(2);
    EXPECT_TRUE(Params::isTournamentRevive);
    EXPECT_FALSE(a.shown("Canvas/RevivePopup"));
    EXPECT_TRUE(a.shown("Canvas/CurrentRoundPopup"));
    EXPECT_EQ(Params::currentTournametRound, 2);
    EXPECT_EQ(a.dump()["placement"], 6);
}

TEST(AdsRevive, WithNoVideoLoadedThePopupStays) {
    AdsWorld a(AdsWorld::SettingList{{"ads_fill", "never"}});
    a.until(2);
    GameManager::instance->ShowRevivePopup();
    // The button itself accepts the press. It is the request behind it that is dropped, so the
    // revive flag stays unset and the player can still choose otherwise.
    ASSERT_TRUE(a.press("Canvas/RevivePopup/Window/WatchButton"));
    a.step(5);
    EXPECT_FALSE(a.ads->covering());
    EXPECT_TRUE(a.shown("Canvas/RevivePopup"));
    EXPECT_FALSE(Params::isTournamentRevive);
}

TEST(AdsDriver, TakesTheAdvertisedDoubleExperienceThenTheLevelReachedPopup) {
    AdsWorld a;
    a.watchWith(engine::AdViewer::Mode::Watch);
    MatchAutoDriver driver;
    driver.takeAdvertised(true);
    OfferDoubleExperience(a, 50);
    // Taken after the offer is up, so the scene loads that built the world do not count and the
    // loop ends on the first load after it.
    const int loads = a.world->sceneLoads();
    for (int i = 0; i < 4000 && a.world->sceneLoads() == loads; ++i) {
        // The driver acts before the world steps, so its choice takes effect in the same frame.
        // The 4000 frames only bound a driver that gets stuck.
        driver.step();
        a.step();
    }
    EXPECT_EQ(a.world->sceneLoads(), loads + 1);
    // Two popups are answered, but only the first was answered through an advertisement.
    EXPECT_EQ(driver.advertisedChoices(), 1);
    EXPECT_EQ(driver.taken(), (std::vector<std::string>{"DoubleXpPopup", "PopUpXpLevelReached"}));
    EXPECT_EQ(Items::currentXpLevel(), 2);
}
