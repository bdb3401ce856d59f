// The local house advertisements: loading, fill, expiry, the held game, the worker-thread
// reward notification, and what each kind looks like on screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/ads/ad_viewer.h"
#include "engine/ads/house_ads.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/media/audio.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "sdl_test_util.h"

namespace {

using namespace engine;

// 48 lower-case hexadecimal digits, the form init() accepts; the malformed keys further down each
// depart from it in one way.
constexpr const char* kKey = "0123456789abcdef0123456789abcdef0123456789abcdef";

// Stands in for the game: its count moves only in frames where behaviours run.
struct Counter : ComponentOf<Counter, Behaviour> {
    int updates = 0;
    void Update() override { ++updates; }
};

// Drives HouseAds by stepping the world by hand and records every notification as text such as
// "rewarded finished". The mutex guards the record because a handler may run on a thread other
// than the test's.
struct HouseAdsTest : ::testing::Test {
    World world;
    ui::PointerRouter router;
    std::unique_ptr<HouseAds> ads;
    std::mutex mutex;
    std::vector<std::string> events;
    std::thread::id finishedOn;

    HouseAdsTest() {
        ui::Canvas::setScreenSize(1920, 1080);
        world.addSystem(&router);
        Log::clear();
        Audio::setPaused(false);
    }
    // The router is declared after the world and so is destroyed before it; it has to be taken out
    // here, or the world would be left with a system that is gone. The advertisements detach
    // first, while world and router are both still there.
    ~HouseAdsTest() override {
        if (ads) ads->detach();
        world.removeSystem(&router);
        Audio::setPaused(false);
    }

    // Replaces the previous HouseAds, so a test that calls this again detaches the old one first.
    // The loops count from 0 up to Finished, so an event numbered after Finished would not be
    // recorded.
    void make(HouseAds::Config c = {}) {
        ads = std::make_unique<HouseAds>(c);
        ads->attach(world);
        for (AdKind k : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded})
            for (int e = 0; e <= int(AdEvent::Finished); ++e)
                ads->setHandler(k, AdEvent(e), [this, k, e] {
                    std::lock_guard lock(mutex);
                    events.push_back(std::string(toString(k)) + " " + toString(AdEvent(e)));
                    if (AdEvent(e) == AdEvent::Finished) finishedOn = std::this_thread::get_id();
                });
    }
    // Short times that come out as whole frames at 60 steps a second; the retry of 2 s is 120
    // frames.
    static HouseAds::Config quick() {
        HouseAds::Config c;
        c.loadSeconds = 0.5f;   // 30 frames
        c.rewardedSeconds = 1;  // 60 frames
        c.retrySeconds = 2;
        return c;
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) world.step();
    }
    // Matches the whole text, so "rewarded closed" and "interstitial closed" are counted apart.
    int count(const std::string& e) {
        std::lock_guard lock(mutex);
        return int(std::count(events.begin(), events.end(), e));
    }
};

TEST_F(HouseAdsTest, EachKindLoadsAfterItsDelayAndReloadsAfterItWasShown) {
    make(quick());
    ads->init(kKey, AdKind::Interstitial);
    // One frame short of the 30 that the load takes, so the next step pins the exact frame.
    step(29);
    EXPECT_FALSE(ads->isLoaded(AdKind::Interstitial));
    step();
    EXPECT_TRUE(ads->isLoaded(AdKind::Interstitial));
    EXPECT_EQ(count("interstitial loaded"), 1);

    ads->showInterstitial();
    EXPECT_TRUE(ads->covering());
    EXPECT_FALSE(ads->isLoaded(AdKind::Interstitial));  // taken by the showing
    EXPECT_EQ(count("interstitial shown"), 1);
    // The close control is due after 2 s, which is 120 frames: at 119 pressClose() is refused and
    // changes nothing, one step later it works.
    step(119);
    EXPECT_FALSE(ads->closeOffered()) << "the close control comes after 2 s";
    EXPECT_FALSE(ads->pressClose());
    step();
    EXPECT_TRUE(ads->closeOffered());
    ASSERT_TRUE(ads->pressClose());
    EXPECT_FALSE(ads->covering());
    EXPECT_EQ(count("interstitial closed"), 1);
    // No second init() is needed: the service loads a new advertisement by itself, and it is there
    // 30 frames after the closing.
    step(30);
    EXPECT_TRUE(ads->isLoaded(AdKind::Interstitial));
    EXPECT_EQ(count("interstitial loaded"), 2);
}

TEST_F(HouseAdsTest, AFullScreenAdvertisementHoldsTheGameAndPausesItsSound) {
    // The second pass starts with the sound already paused: closing has to put back the earlier
    // state, not simply switch the sound on.
    for (bool soundWasOff : {false, true}) {
        SCOPED_TRACE(soundWasOff ? "sound switched off before" : "sound on before");
        make(quick());
        auto* counter = world.createObject("Counter")->AddComponent<Counter>();
        ads->init(kKey, AdKind::Rewarded);
        step(31);
        Audio::setPaused(soundWasOff);
        // Taken after the load and just before the showing, so the differences below belong to the
        // card alone.
        int updates = counter->updates;
        double time = world.time();
        long long frame = world.frameCount();
        long long held = world.heldFrames();

        ads->showRewarded();
        ASSERT_TRUE(ads->covering());
        EXPECT_TRUE(Audio::paused());
        step(90);
        EXPECT_EQ(counter->updates, updates) << "no behaviour runs under the card";
        EXPECT_EQ(world.time(), time) << "the game clock stands still";
        // Frames go on being counted while the game is held, and each of the 90 counts as held
        // too. Only the clock and the behaviours stop.
        EXPECT_EQ(world.frameCount(), frame + 90);
        EXPECT_EQ(world.heldFrames(), held + 90);
        EXPECT_EQ(ads->adFrames(), 90);
        // The hold does not work through the time scale, so a game that sets its own scale finds
        // it unchanged.
        EXPECT_EQ(world.timeScale(), 1.0f);

        ASSERT_TRUE(ads->pressClose());
        EXPECT_EQ(Audio::paused(), soundWasOff);
        step();
        // The first step after closing already runs the behaviours again, once, with no catching
        // up for the held frames.
        EXPECT_EQ(counter->updates, updates + 1);
        EXPECT_GT(world.time(), time);
        ads->detach();
        ads.reset();
        Audio::setPaused(false);
    }
}

TEST_F(HouseAdsTest, RewardedVideoFinishesAtItsEndOnAnotherThreadAndNotWhenClosedEarly) {
    make(quick());
    ads->init(kKey, AdKind::Rewarded);
    step(30);

    ads->showRewarded();
    EXPECT_TRUE(ads->closeOffered()) << "a rewarded video can be closed at any time";
    // Half of the 60-frame video, so closing here must report closed but not finished.
    step(30);
    ASSERT_TRUE(ads->pressClose());
    EXPECT_EQ(count("rewarded finished"), 0);
    EXPECT_EQ(count("rewarded closed"), 1);

    step(30);
    ads->showRewarded();
    // The second video is watched from its own start: 59 frames give nothing, and the 60th earns
    // the reward. The 30 frames seen of the first one do not count towards it.
    step(59);
    EXPECT_EQ(count("rewarded finished"), 0);
    EXPECT_FALSE(ads->rewardEarned());
    step();
    EXPECT_EQ(count("rewarded finished"), 1);
    EXPECT_TRUE(ads->rewardEarned());
    // The count above is already 1 when step() returns, so the handler has run by then, though on
    // another thread. Game code that handles this event must not assume it is on the main thread.
    EXPECT_NE(finishedOn, std::this_thread::get_id());
    step(100);
    EXPECT_EQ(count("rewarded finished"), 1) << "once per video";
    ASSERT_TRUE(ads->pressClose());
}

TEST_F(HouseAdsTest, FillSettingChoosesWhetherLoadsAndShowsSucceed) {
    {
        SCOPED_TRACE("never");
        HouseAds::Config c = quick();
        c.fill = HouseAds::Fill::Never;
        make(c);
        ads->init(kKey, AdKind::Rewarded);
        step(30);
        EXPECT_EQ(count("rewarded failed to load"), 1);
        EXPECT_FALSE(ads->isLoaded(AdKind::Rewarded));
        // The first failure comes at frame 30 and the second within the retry time of 120 frames
        // after it.
        step(120);
        EXPECT_EQ(count("rewarded failed to load"), 2) << "the service tries again";
        // With nothing loaded a show reports its failure at once and does not cover the game.
        ads->showRewarded();
        EXPECT_FALSE(ads->covering());
        EXPECT_EQ(count("rewarded show failed"), 1);
        ads->detach();
        events.clear();
    }
    {
        SCOPED_TRACE("fail");
        HouseAds::Config c = quick();
        // Unlike Never, loading succeeds here and only the showing fails. The failed show still
        // uses up the advertisement, which is why it has to load again.
        c.fill = HouseAds::Fill::Fail;
        make(c);
        ads->init(kKey, AdKind::Interstitial);
        step(30);
        EXPECT_TRUE(ads->isLoaded(AdKind::Interstitial));
        ads->showInterstitial();
        EXPECT_FALSE(ads->covering());
        EXPECT_EQ(count("interstitial show failed"), 1);
        EXPECT_FALSE(ads->isLoaded(AdKind::Interstitial));
        step(30);
        EXPECT_TRUE(ads->isLoaded(AdKind::Interstitial)) << "it loads again after the failed show";
    }
}

TEST_F(HouseAdsTest, LoadedAdvertisementExpiresWhenNotShownInTime) {
    HouseAds::Config c = quick();
    c.expireSeconds = 1;
    make(c);
    ads->init(kKey, AdKind::Interstitial);
    // 30 frames to load plus 59 of the 60 it stays good for; the 90th step expires it, and a new
    // load takes another 30.
    step(30 + 59);
    EXPECT_EQ(count("interstitial expired"), 0);
    step();
    EXPECT_EQ(count("interstitial expired"), 1);
    EXPECT_FALSE(ads->isLoaded(AdKind::Interstitial));
    step(30);
    EXPECT_TRUE(ads->isLoaded(AdKind::Interstitial));
}

TEST_F(HouseAdsTest, MalformedApplicationKeyTurnsAdvertisementsOffWithoutLoggingTheKey) {
    const std::string keys[] = {
        "0123456789abcdef0123456789abcdef0123456789abcde",    // 47
        "0123456789abcdef0123456789abcdef0123456789abcdef0",  // 49
        "0123456789ABCDEF0123456789abcdef0123456789abcdef",   // upper case
        "0123456789abcdef0123456789abcdef0123456789abcdeg",   // not hexadecimal
    };
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        Log::clear();
        make(quick());
        ads->init(key, AdKind::Rewarded);
        ads->init(kKey, AdKind::Interstitial);  // a later good key does not turn them back on
        // Twice the load time, so a load that had started in spite of the bad key would show by
        // now.
        step(60);
        EXPECT_TRUE(ads->off());
        EXPECT_FALSE(ads->isLoaded(AdKind::Rewarded));
        EXPECT_FALSE(ads->isLoaded(AdKind::Interstitial));
        EXPECT_TRUE(Log::contains("application key is malformed"));
        // Looks for just the first 12 characters, so a log line that held a shortened key would be
        // caught as well.
        for (const LogEntry& e : Log::entries()) EXPECT_EQ(e.text.find(key.substr(0, 12)), std::string::npos) << e.text;
        ads->detach();
    }
    Log::clear();
    make(quick());
    ads->init("", AdKind::Rewarded);
    EXPECT_TRUE(ads->off());
    EXPECT_TRUE(Log::contains("no application key is set"));
}

TEST_F(HouseAdsTest, BannerAskedForBeforeItLoadedShowsWhenItArrivesAndComesBackAfterDestroy) {
    make(quick());
    ads->init(kKey, AdKind::Banner);
    // The request comes before anything is loaded and is remembered: the banner appears on the
    // frame its load ends, without a second call.
    ads->showBanner(BannerPosition::Bottom);
    step(29);
    EXPECT_FALSE(ads->bannerVisible());
    step();
    EXPECT_TRUE(ads->bannerVisible());
    EXPECT_EQ(count("banner shown"), 1);
    GameObject* banner = world.find(HouseAds::kBanner);
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(banner->GetComponent<ui::Button>()->press());
    EXPECT_EQ(count("banner clicked"), 1);

    // Destroying drops the loaded advertisement as well as the object on screen, so the next
    // showBanner() waits out a full load again.
    ads->destroyBanner();
    EXPECT_FALSE(ads->bannerVisible());
    EXPECT_FALSE(ads->isLoaded(AdKind::Banner));
    ads->showBanner(BannerPosition::Bottom);
    step(30);
    EXPECT_TRUE(ads->bannerVisible());
    EXPECT_EQ(count("banner shown"), 2);
}

TEST_F(HouseAdsTest, ViewerWatchesToTheEndOrClosesAtOnce) {
    // closedAfterFrames counts world steps from the showing to the viewer's closing. For an
    // interstitial both modes give 120, since neither can close it before the control is offered.
    struct Case {
        AdViewer::Mode mode;
        bool rewarded;
        int closedAfterFrames;
        int finished;
    };
    const Case cases[] = {
        {AdViewer::Mode::Watch, true, 60, 1},   // to the end of the video
        {AdViewer::Mode::Close, true, 0, 0},    // at once: no reward
        {AdViewer::Mode::Watch, false, 120, 0},  // an interstitial until its close control shows
        {AdViewer::Mode::Close, false, 120, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rewarded ? "rewarded " : "interstitial ") +
                     (c.mode == AdViewer::Mode::Watch ? "watch" : "close"));
        events.clear();
        make(quick());
        AdViewer viewer(*ads, c.mode);
        ads->init(kKey, c.rewarded ? AdKind::Rewarded : AdKind::Interstitial);
        step(30);
        c.rewarded ? ads->showRewarded() : ads->showInterstitial();
        int frames = 0;
        // The limit of 1000 frames ends the loop if the viewer never closes. The viewer acts
        // before the world moves, and the break skips the count, so closing at once gives 0
        // frames.
        while (ads->covering() && frames < 1000) {
            viewer.step();
            if (!ads->covering()) break;
            step();
            ++frames;
        }
        EXPECT_EQ(frames, c.closedAfterFrames);
        EXPECT_EQ(count("rewarded finished"), c.finished);
        EXPECT_EQ(viewer.closes(), 1);
        ads->detach();
    }
}

// Each kind on screen, in the software renderer the screenshots use. With HS_AD_SHOTS set, the
// pictures stay in that folder to be looked at.
TEST_F(HouseAdsTest, EachKindDrawsWhereItBelongs) {
    HouseAds::Config c = quick();
    make(c);
    // A creative with a known flat colour lets the test recognise the advertisement by single
    // pixels.
    ads->setCreatives({{"BATTLE ROYALE", "51 snakes, one shrinking arena.", "", Color::rgb(0x7b2ff7)}});
    for (AdKind k : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded}) ads->init(kKey, k);
    step(30);
    const char* keep = std::getenv("HS_AD_SHOTS");
    // Draws at 640 by 360, a third of the 1920 by 1080 screen in each direction, so the layout
    // keeps its proportions. The copy overwrites, so the kept pictures are those of the latest
    // run.
    auto shot = [&](const std::string& name) {
        engine::Image img = sdltest::renderViaPng(world, 640, 360, name);
        if (keep) std::filesystem::copy_file(sdltest::tempDir() / name, std::filesystem::path(keep) / name,
                                             std::filesystem::copy_options::overwrite_existing);
        return img;
    };
    const Rgba8 purple{0x7b, 0x2f, 0xf7, 255};

    ads->showBanner(BannerPosition::Bottom);
    engine::Image banner = shot("ad_banner.png");
    ASSERT_EQ(banner.width, 640);
    // Row 358 is next to the last of 360, inside a strip at the bottom edge; row 100 of the same
    // column must stay free of it.
    EXPECT_TRUE(sdltest::near(banner.at(320, 358), purple, 20)) << "the strip lies along the bottom";
    EXPECT_FALSE(sdltest::near(banner.at(320, 100), purple, 20));

    ads->showInterstitial();
    // 120 frames bring up the close control, so the picture includes it and the pressClose() below
    // can succeed.
    step(120);
    engine::Image inter = shot("ad_interstitial.png");
    EXPECT_TRUE(sdltest::near(inter.at(90, 60), purple, 20)) << "the card fills the middle";
    // The corner lies outside the card, so anything but the background colour there means the
    // surround is covered too.
    EXPECT_FALSE(sdltest::near(inter.at(5, 5), sdltest::kBackground, 12)) << "nothing of the game shows";
    ASSERT_TRUE(ads->pressClose());

    step(30);
    ads->showRewarded();
    // Well past the 60 frames of the video: the card stays up after the end until it is closed.
    step(150);
    engine::Image rew = shot("ad_rewarded.png");
    EXPECT_TRUE(sdltest::near(rew.at(90, 60), purple, 20));
    ASSERT_TRUE(ads->pressClose());
}

}  // namespace
