// The advertising manager through the real scene and the local service: the interstitial
// cool-down, requests with nothing loaded, the reward dispatch and its thread, the banner's
// memory threshold, the persistent single manager and the two placements the menus offer.
#include <gtest/gtest.h>

#include <thread>

#include "ads_fixture.h"
#include "arena/player.h"
#include "engine/core/log.h"
#include "engine/media/audio.h"
#include "progression/items.h"
#include "progression/prefs.h"
#include "services/rewarded_placements.h"
#include "ui/gui_manager.h"

namespace {

using ads_test::AdsWorld;
using engine::Log;

constexpr const char* kFreeCoins = "Canvas/MainMenu/FreeCoinsButton";
constexpr const char* kEarnedPopup = "Canvas/EarnedCoinPopup";

// Reads the manager's own count from its dump, so the tests compare what the manager believes it
// showed and not what the ad service has on screen.
int Shown(const AdsWorld& a) { return a.dump()["interstitialsShown"].get<int>(); }

// Asks for an interstitial and closes it if one came up.
void RequestInterstitial(AdsWorld& a) {
    // Asking is legal at any time. A refused request leaves the screen uncovered, and the helper
    // then returns without stepping, so the game clock stays at the moment the caller chose.
    a.manager().ShowInterstitial();
    if (!a.ads->covering()) return;
    a.step(120);
    // A failed ASSERT returns from this helper only, and the calling test carries on. Callers
    // therefore check the count themselves after each request.
    ASSERT_TRUE(a.ads->pressClose());
}

// Drives the cool-down by game time. Three requests inside the first minute are refused, one at
// 60.2 s is shown, and showing it starts the next minute. Frames held under the advertisement do
// not advance the clock, so the second window can be reckoned from 60.2 as well.
TEST(AdsCoolDown, NoInterstitialWithinSixtySecondsOfLaunchOrOfTheLastOne) {
    AdsWorld a;
    a.until(2);
    // An interstitial must already be loaded, or the zero counts below would hold for the wrong
    // reason.
    ASSERT_TRUE(a.manager().CheckIntAds());
    for (double t : {2.0, 30.0, 59.5}) {
        a.until(t);
        RequestInterstitial(a);
        EXPECT_EQ(Shown(a), 0) << "at " << t << " s";
    }
    EXPECT_FALSE(a.manager().interstitialTimerReady);
    a.until(60.2);
    EXPECT_TRUE(a.manager().interstitialTimerReady);
    RequestInterstitial(a);
    EXPECT_EQ(Shown(a), 1);
    EXPECT_EQ(Log::count("show int"), 1u);
    // Three refused requests and the shown one make 4, while "show int" stands at 1. Both numbers
    // can hold only because the count does not match fragments: "Try to show int" contains "show
    // int".
    EXPECT_EQ(Log::count("Try to show int"), 4u);

    // 60.2 + 59.5 = 119.7 s is still inside the window the last interstitial opened, and the next
    // try at 120.7 s is outside it.
    a.until(60.2 + 59.5);
    RequestInterstitial(a);
    EXPECT_EQ(Shown(a), 1) << "two requests less than 60 s apart show one";
    a.until(60.2 + 60.5);
    RequestInterstitial(a);
    EXPECT_EQ(Shown(a), 2);
}

// Starting a rewarded video is enough to restart the cool-down. The video here is closed after 30
// frames, long before its reward, and interstitials stay blocked at 129.5 s and are allowed again
// at 130.5 s.
TEST(AdsCoolDown, RewardedVideoStartedBlocksInterstitialsForSixtySeconds) {
    AdsWorld a;
    a.until(70);
    ASSERT_TRUE(a.manager().interstitialTimerReady);
    a.manager().ShowRewarded(3);
    ASSERT_TRUE(a.ads->covering());
    // Checked while the video still covers the game, which shows that the start and not the close
    // resets the flag.
    EXPECT_FALSE(a.manager().interstitialTimerReady);
    a.step(30);
    ASSERT_TRUE(a.ads->pressClose());
    a.until(70 + 59.5);
    RequestInterstitial(a);
    EXPECT_EQ(Shown(a), 0);
    a.until(70 + 60.5);
    RequestInterstitial(a);
    EXPECT_EQ(Shown(a), 1);
}

TEST(AdsNothingLoaded, RequestsAreDroppedWithoutTouchingTheCoolDown) {
    AdsWorld a(AdsWorld::SettingList{{"ads_fill", "never"}});
    // One second past the launch cool-down, so the missing advertisement is the only thing left
    // that can stop a request.
    a.until(61);
    ASSERT_TRUE(a.manager().interstitialTimerReady);
    // The handle stands for the running timer. Finding the same one after each dropped request is
    // the test's evidence that no new cool-down was started.
    int timer = a.manager().timerHandle;
    int coins = Items::coinCountPlayerHas();

    a.manager().ShowInterstitial();
    EXPECT_EQ(Log::count("Try to show int"), 1u);
    EXPECT_EQ(Log::count("show int"), 0u);
    EXPECT_TRUE(a.manager().interstitialTimerReady);
    EXPECT_EQ(a.manager().timerHandle, timer) << "the cool-down is not restarted";

    // Any value other than 3 would do here. It makes the overwrite by the button's request
    // visible.
    a.manager().placement = 1;
    ASSERT_TRUE(a.press(kFreeCoins));
    EXPECT_EQ(a.manager().placement, 3) << "the request still overwrites the placement";
    EXPECT_EQ(Log::count("Try to show rew"), 1u);
    EXPECT_EQ(Log::count("can't show rew"), 1u);
    EXPECT_EQ(Log::count("show rew"), 0u);
    EXPECT_FALSE(a.ads->covering());
    EXPECT_EQ(a.manager().timerHandle, timer);
    EXPECT_TRUE(a.manager().interstitialTimerReady);
    // A second of further frames gives a mistaken payment time to arrive before the coins are
    // compared.
    a.step(60);
    EXPECT_EQ(Items::coinCountPlayerHas(), coins);
    EXPECT_TRUE(Log::contains("RewardedVideo failed to load"));
}

TEST(AdsRewards, VideoClosedEarlyGrantsNothing) {
    AdsWorld a;
    a.until(2);
    int coins = Items::coinCountPlayerHas();
    ASSERT_TRUE(a.press(kFreeCoins));
    ASSERT_TRUE(a.ads->covering());
    a.step(240);  // four of the five seconds
    ASSERT_TRUE(a.ads->pressClose());
    // Payment comes a frame after the close, so the coins are compared only after more frames have
    // run.
    a.step(60);
    EXPECT_EQ(Items::coinCountPlayerHas(), coins);
    EXPECT_FALSE(a.shown(kEarnedPopup));
    EXPECT_EQ(a.dump()["rewardedFinished"], 0);
    EXPECT_EQ(a.dump()["rewardsPaid"], 0);
    EXPECT_EQ(Log::count("RewardedVideo closed"), 1u);
}

// Takes over placement 3 with a callback that notes its thread and frame and then pays the way the
// menu does. The coins must stay unchanged through the end of the video and through the close
// itself, rise by 25 in the very next frame, and not rise again in the 300 frames after it.
TEST(AdsRewards, WatchedVideoIsPaidOnceOnTheMainThreadInTheNextFrame) {
    AdsWorld a;
    a.until(2);
    const std::thread::id mainThread = std::this_thread::get_id();
    GUiManager* gui = GameManager::instance->guiManager;
    std::thread::id paidOn;
    long long paidInFrame = -1;
    int token = 0;
    // The address of `token` identifies the owner, so the same address has to be given to
    // ClearOwner later.
    RewardedPlacements::SetOwner(3, &token, [&] {
        paidOn = std::this_thread::get_id();
        paidInFrame = a.world->frameCount();
        gui->AfterEarnCoinWithVideo();
    });
    int coins = Items::coinCountPlayerHas();

    ASSERT_TRUE(a.press(kFreeCoins));
    ASSERT_TRUE(a.ads->covering());
    ASSERT_TRUE(engine::Audio::paused());
    while (!a.ads->rewardEarned()) a.step();
    a.step(30);  // the finished notice has come; the game is still covered
    EXPECT_EQ(Items::coinCountPlayerHas(), coins);
    ASSERT_TRUE(a.ads->pressClose());
    EXPECT_FALSE(engine::Audio::paused());
    // Closing does not step the world, so this is the frame the close happened in and the payment
    // is due in this number plus one.
    long long closedIn = a.world->frameCount();
    EXPECT_EQ(Items::coinCountPlayerHas(), coins);

    a.step();
    EXPECT_EQ(paidInFrame, closedIn + 1);
    EXPECT_EQ(paidOn, mainThread);
    EXPECT_EQ(Items::coinCountPlayerHas(), coins + 25);
    EXPECT_TRUE(a.shown(kEarnedPopup));
    a.step(300);
    EXPECT_EQ(Items::coinCountPlayerHas(), coins + 25) << "paid once";
    EXPECT_EQ(a.dump()["rewardedFinished"], 1);
    // The callback refers to locals that are destroyed before `a`, so it is withdrawn while they
    // still exist.
    RewardedPlacements::ClearOwner(3, &token);

    ASSERT_TRUE(a.press("Canvas/EarnedCoinPopup/CloseButton"));
    EXPECT_FALSE(a.shown(kEarnedPopup));
}

TEST(AdsRewards, PlacementWithoutAnOwnerOrOutOfRangePaysAndReportsNothing) {
    for (int placement : {0, 4, 5, 7}) {
        SCOPED_TRACE(placement);
        AdsWorld a;
        a.watchWith(engine::AdViewer::Mode::Watch);
        a.until(2);
        int coins = Items::coinCountPlayerHas();
        a.manager().ShowRewarded(placement);
        ASSERT_TRUE(a.ads->covering());
        // The video lasts five seconds, or 300 frames. The other 20 leave the viewer room to close
        // it, and the single step further down is the frame in which a reward would be paid.
        a.step(320);
        ASSERT_FALSE(a.ads->covering());
        a.step();
        EXPECT_EQ(a.dump()["rewardedFinished"], 1);
        EXPECT_EQ(a.dump()["rewardsPaid"], 0);
        EXPECT_EQ(Items::coinCountPlayerHas(), coins);
        // 4 and 5 are valid placements that lack an owner and are logged as such, while 0 and 7
        // are out of range and leave no such line. As 7 runs after 4 and 5, the check also depends
        // on each new AdsWorld starting with a clean log.
        EXPECT_EQ(Log::contains("nothing in this scene pays it"), placement == 4 || placement == 5);
    }
}

TEST(AdsBanner, ShownAtLaunchOnlyFrom2744Megabytes) {
    struct Case {
        const char* memory;
        bool banner;
    };
    // 2743 and 2744 pin the exact edge, and 1024 and 8192 show that nothing changes further out.
    // Each value replaces the fixture's 4096, which would show the banner.
    for (Case c : {Case{"2743", false}, Case{"2744", true}, Case{"1024", false}, Case{"8192", true}}) {
        SCOPED_TRACE(c.memory);
        AdsWorld a(AdsWorld::SettingList{{"device_memory_mb", c.memory}});
        a.until(2);
        EXPECT_EQ(a.dump()["bannerShown"], c.banner);
        EXPECT_EQ(a.ads->bannerVisible(), c.banner);
        EXPECT_EQ(a.shown(engine::HouseAds::kBanner), c.banner);
        EXPECT_EQ(Log::count("Banner loaded"), c.banner ? 1u : 0u) << "no banner is even initialised";
        // The memory limit concerns the banner alone: the other two kinds are loaded in all four
        // cases.
        EXPECT_TRUE(a.manager().CheckIntAds());
        EXPECT_TRUE(a.ads->isLoaded(engine::AdKind::Rewarded));
    }
}

TEST(AdsManager, SecondCopyFromASceneLoadLeavesTheFirstInCharge) {
    AdsWorld a;
    a.until(30);
    AdNetworkManager* first = AdNetworkManager::instance;
    int timer = first->timerHandle;
    GameManager::instance->ReloadScene();
    // A few frames for the load to happen and for the second copy to give way.
    a.step(3);
    EXPECT_EQ(AdNetworkManager::instance, first);
    int managers = 0;
    // Counts on the root objects, so a copy that lost the `instance` slot but stayed in the scene
    // would still be found.
    for (const auto& root : a.world->roots()) managers += root->GetComponent<AdNetworkManager>() ? 1 : 0;
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(first->timerHandle, timer) << "the cool-down runs on across the load";
    // The timer set at launch comes due at its original time although the scene was replaced
    // around 30 s.
    a.until(60.2);
    EXPECT_TRUE(first->interstitialTimerReady);
    EXPECT_EQ(Log::count("Initialization Finished"), 1u);
}

// The double-mass offer before a quick match: the advertised start through placement 1.
TEST(AdsDoubleMass, WatchedVideoStartsTheMatchLongerAndAClosedOneLeavesTheOfferOpen) {
    struct Case {
        engine::AdViewer::Mode mode;
        float length;
    };
    for (Case c : {Case{engine::AdViewer::Mode::Watch, 260}, Case{engine::AdViewer::Mode::Close, 80}}) {
        SCOPED_TRACE(c.length);
        AdsWorld a;
        Prefs::SetInt("battleCount", 1);
        a.watchWith(c.mode);
        a.until(2);
        ASSERT_TRUE(a.press("Canvas/MainMenu/QuickMatchButton"));
        // The wait is bounded to ten seconds of frames, so a popup that fails to come ends in a
        // failed press and not in a hang.
        for (int i = 0; i < 600 && !a.shown("Canvas/DoubleMassPopup"); ++i) a.step();
        ASSERT_TRUE(a.press("Canvas/DoubleMassPopup/RewardedStartButton"));
        ASSERT_TRUE(a.ads->covering());
        // Checked in Watch mode only, where the five-second video is sure to outlast these 60
        // frames. The clock is held and not merely slowed, so exact equality is right.
        if (c.mode == engine::AdViewer::Mode::Watch) {
            double time = a.world->time();
            a.step(60);
            EXPECT_EQ(a.world->time(), time) << "the menu is held under the video";
        }
        for (int i = 0; i < 600 && a.ads->covering(); ++i) a.step();
        // The reward is handed out in the frame after the close, so the popup is judged only once
        // that frame is over.
        a.step(2);
        if (c.mode == engine::AdViewer::Mode::Close) {
            EXPECT_TRUE(a.shown("Canvas/DoubleMassPopup")) << "the offer stays for the plain start";
            ASSERT_TRUE(a.press("Canvas/DoubleMassPopup/PlainStartButton"));
        } else {
            EXPECT_FALSE(a.shown("Canvas/DoubleMassPopup"));
        }
        for (int i = 0; i < 200 && GameManager::instance->gameState != GameState::InGame; ++i) a.step();
        ASSERT_EQ(GameManager::instance->gameState, GameState::InGame);
        EXPECT_FLOAT_EQ(GameManager::instance->myPlayer->length, c.length);
        // The request sets the placement, not the reward, so it reads 1 after the closed video
        // too.
        EXPECT_EQ(a.dump()["placement"], 1);
    }
}

}  // namespace
