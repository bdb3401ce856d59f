// The analytics events of the game, through the real scene: the end of a match, the
// interstitial shown and the rewarded video watched, and the managers that start the services.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads_fixture.h"
#include "engine/analytics/analytics.h"
#include "progression/prefs.h"
#include "services/analytics_manager.h"

namespace {

using ads_test::AdsWorld;
using engine::Analytics;

// Gives each event as its name, followed by a space and the parameters if it has some, so a test
// can compare the whole record in order with one list.
std::vector<std::string> Events() {
    std::vector<std::string> out;
    for (const auto& e : Analytics::recorded()) out.push_back(e.parameters.empty() ? e.name : e.name + " " + e.parameters);
    return out;
}

// Starts a quick match from the menu and ends it with the debug key that cuts the first snake.
void PlayAndDie(AdsWorld& a) {
    ASSERT_TRUE(a.press("Canvas/MainMenu/QuickMatchButton"));
    // Whether the offer comes before the match depends on the profile, so the wait ends on either
    // the popup or the running match.
    for (int i = 0; i < 600 && !a.shown("Canvas/DoubleMassPopup") && GameManager::instance->gameState != GameState::InGame; ++i)
        a.step();
    if (a.shown("Canvas/DoubleMassPopup")) {
        ASSERT_TRUE(a.press("Canvas/DoubleMassPopup/PlainStartButton"));
    }
    for (int i = 0; i < 200 && GameManager::instance->gameState != GameState::InGame; ++i) a.step();
    ASSERT_EQ(GameManager::instance->gameState, GameState::InGame);
    a.step(40);
    a.world->pressKey("M");
    // The key is handled when the world steps, so the match is over only after this frame.
    a.step();
    ASSERT_EQ(GameManager::instance->gameState, GameState::GameOver);
}

TEST(AnalyticsEvents, BattleFinishCarriesTheFinishedMatchCountThreeSecondsAfterTheEnd) {
    for (int before : {0, 9}) {
        SCOPED_TRACE(before);
        AdsWorld a;
        a.until(2);
        // Set before the match, since the event must carry this number plus the match just played:
        // 1 from 0, and 10 from 9.
        Prefs::SetInt("battleCount", before);
        PlayAndDie(a);
        // 2.9 s is 174 frames and the 12 that follow make 186, so the event due at 180 frames
        // falls between the two checks.
        a.step(int(2.9f * 60));
        EXPECT_TRUE(Events().empty());
        a.step(12);
        EXPECT_EQ(Events(), std::vector<std::string>{"Battle finish {\"Count\":" + std::to_string(before + 1) + "}"});
    }
}

// Of three requests in the first world only the middle one is shown, and the record holds exactly
// one event. The inner block destroys that world before the second is built, because both use the
// same process-wide services and event record.
TEST(AnalyticsEvents, InterstitialIsReportedOnlyWhenItIsShown) {
    {
        AdsWorld a;
        a.until(10);
        a.manager().ShowInterstitial();  // cool-down running
        a.until(61);
        a.manager().ShowInterstitial();
        ASSERT_TRUE(a.ads->covering());
        a.step(120);
        ASSERT_TRUE(a.ads->pressClose());
        a.manager().ShowInterstitial();  // cool-down again
        EXPECT_EQ(Events(), std::vector<std::string>{"ADS Intersitial watched"});
    }
    AdsWorld empty(AdsWorld::SettingList{{"ads_fill", "never"}});
    empty.until(61);
    empty.manager().ShowInterstitial();
    EXPECT_TRUE(Events().empty()) << "nothing loaded: nothing shown, nothing reported";
}

TEST(AnalyticsEvents, RewardedVideoIsReportedWithItsLabelOnlyWhenItPaid) {
    AdsWorld a;
    a.until(2);
    // Closed early.
    ASSERT_TRUE(a.press("Canvas/MainMenu/FreeCoinsButton"));
    a.step(60);
    ASSERT_TRUE(a.ads->pressClose());
    // Leaves time for a wrong report to turn up. The next video starts well within a minute of
    // this one, which works because the cool-down holds back interstitials and not rewarded
    // videos.
    a.step(90);
    EXPECT_TRUE(Events().empty());
    // Watched to its end.
    ASSERT_TRUE(a.press("Canvas/MainMenu/FreeCoinsButton"));
    while (!a.ads->rewardEarned()) a.step();
    ASSERT_TRUE(a.ads->pressClose());
    EXPECT_TRUE(Events().empty()) << "reported with the reward, in the next frame";
    // The event leaves together with the payment, one frame after the close.
    a.step();
    EXPECT_EQ(Events(), std::vector<std::string>{"ADS Rewarded watched {\"placement\":\"ADS Free Coins\"}"});
}

// A service that counts its starts.
struct CountingService : engine::AnalyticsService {
    int activations = 0;
    std::string key;
    // The configuration is checked at each start, so a copy of the manager made by a scene load
    // must pass the same values as the first.
    void activate(const engine::AnalyticsConfig& c) override {
        ++activations;
        key = c.apiKey;
        EXPECT_TRUE(c.crashReporting);
        EXPECT_EQ(c.sessionTimeoutSeconds, 10);
        EXPECT_FALSE(c.locationTracking);
        EXPECT_FALSE(c.logs);
        EXPECT_FALSE(c.firstActivationAsUpdate);
        EXPECT_TRUE(c.dataSending);
    }
    void reportEvent(const std::string&, const std::string&) override {}
};

TEST(AnalyticsManagers, StartedAtLaunchAndKeptAcrossSceneLoads) {
    // Declared outside the block and registered before the world exists: the scene starts the
    // service while loading, and the service has to outlive the world that uses it.
    CountingService service;
    Analytics::setService(&service);
    {
        AdsWorld a(AdsWorld::SettingList{{"analytics_api_key", "0f8fad5b-d9cb-469f-a165-70867728950e"}});
        a.step(2);
        EXPECT_TRUE(engine::ProgressionAnalytics::initialized());
        EXPECT_EQ(service.activations, 1);
        EXPECT_EQ(service.key, "0f8fad5b-d9cb-469f-a165-70867728950e");
        AnalyticsManager* first = AnalyticsManager::instance;
        ASSERT_NE(first, nullptr);
        GameManager::instance->ReloadScene();
        a.step(3);
        EXPECT_EQ(AnalyticsManager::instance, first);
        EXPECT_EQ(service.activations, 2) << "the copy starts the service too; the service ignores it";
        int managers = 0;
        // The second activation shows that a copy ran its start, and this count shows that it did
        // not stay.
        for (const auto& root : a.world->roots()) managers += root->GetComponent<AnalyticsManager>() ? 1 : 0;
        EXPECT_EQ(managers, 1);
    }
    // The service is a local, so the global pointer to it is cleared before the test returns.
    Analytics::setService(nullptr);
}

}  // namespace
