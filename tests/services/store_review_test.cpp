// The store's review prompt: when the menu asks for it, the desktop's review card, and a
// request that fails.
#include <gtest/gtest.h>

#include "engine/device/open_url.h"
#include "engine/review/store_review.h"
#include "match/auto_driver.h"
#include "match/match_fixture.h"
#include "scenes/review_card.h"

using namespace match_test;
using engine::StoreReview;

namespace {

constexpr const char* kCard = "ReviewCard/ReviewPopup";
constexpr const char* kWindow = "ReviewCard/ReviewPopup/Window/";

// The real scene, reloaded as the menu after the given number of finished matches.
struct ReviewWorld : MatchWorld {
    // The store, the settings and the match count must be in place before the load, because the
    // menu decides during its start-up whether to ask. The record and the log are emptied after
    // it, so the tests count only what their own steps cause.
    explicit ReviewWorld(int battleCount, const char* storeReview = "on") {
        engine::LocalStoreReview::install(buildReviewCard);
        engine::Settings::set("store_review", storeReview);
        engine::Settings::set("store_page_url", "https://store.example/hornsnake");
        Prefs::SetInt("battleCount", battleCount);
        world->loadSceneNow("main");
        StoreReview::resetRecord();
        engine::Log::clear();
    }
};

TEST(StoreReviewPrompt, TheMenuAsksAfterTheThirdEleventhAndTwentiethMatchOnly) {
    // The neighbours 2, 4, 10, 12 and 21 show that the count must match exactly. A rule such as "3
    // or more" would ask at 4 as well.
    for (int count : {0, 2, 3, 4, 10, 11, 12, 20, 21, 50}) {
        ReviewWorld m(count);
        m.step(10);
        bool asked = count == 3 || count == 11 || count == 20;
        EXPECT_EQ(StoreReview::record().requests, asked ? 1 : 0) << count;
        EXPECT_EQ(engine::Log::count("Start review"), asked ? 1u : 0u) << count;
        EXPECT_EQ(m.shown(kCard), asked) << count;
    }
}

// The request and the launch are answered in later frames: after one step there is a request but
// no card, and within five more the card is up.
TEST(StoreReviewPrompt, RequestAndLaunchAnswerInLaterFrames) {
    ReviewWorld m(3);
    m.step();  // the menu's start-up asks; nothing answers within that frame
    EXPECT_EQ(StoreReview::record().requests, 1);
    EXPECT_FALSE(m.shown(kCard));
    EXPECT_EQ(StoreReview::record().launches, 0);
    ASSERT_TRUE(m.stepUntil([&] { return m.shown(kCard); }, 5));
    EXPECT_EQ(StoreReview::record().launches, 1);
    EXPECT_TRUE(StoreReview::record().cardShowing);
    // A launch is done when the card has closed, not when it appears.
    EXPECT_EQ(StoreReview::record().launchesDone, 0);
}

TEST(StoreReviewCard, AStarOpensTheStorePageAndTheCardThanksThenCloses) {
    for (int stars : {1, 3, 5}) {
        ReviewWorld m(11);
        ASSERT_TRUE(m.stepUntil([&] { return m.shown(kCard); }, 10));
        ASSERT_TRUE(m.press(kWindow + std::string("Star") + std::to_string(stars)));
        // The whole list is compared, so a second opening or a different address would fail too.
        EXPECT_EQ(engine::UrlOpener::opened(), std::vector<std::string>{"https://store.example/hornsnake"});
        EXPECT_EQ(StoreReview::record().rating, stars);
        EXPECT_EQ(TextAt(m, kWindow + std::string("Title")), "Thank you!");
        // After a choice the stars no longer take a press, so neither the rating nor the list of
        // opened pages can change.
        EXPECT_FALSE(m.press(kWindow + std::string("Star2"))) << "one choice only";
        EXPECT_EQ(engine::UrlOpener::opened().size(), 1u);

        // Half the thank-you time must leave the card standing. It then has at most one full
        // thank-you time more to remove itself.
        m.step(engine::LocalStoreReview::kThanksFrames / 2);
        EXPECT_TRUE(m.shown(kCard)) << stars;
        ASSERT_TRUE(m.stepUntil([&] { return !m.find("ReviewCard"); }, engine::LocalStoreReview::kThanksFrames));
        EXPECT_EQ(StoreReview::record().launchesDone, 1);
        EXPECT_FALSE(StoreReview::record().cardShowing);
    }
}

TEST(StoreReviewCard, TouchesOnTheMenuBelowTheCardDoNothing) {
    ReviewWorld m(3);
    ASSERT_TRUE(m.stepUntil([&] { return m.shown(kCard); }, 10));
    // A tap where the quick-match control is, beside the card's window.
    for (auto phase : {engine::PointerPhase::Down, engine::PointerPhase::Up}) {
        m.world->pushPointer({phase, 0, {1850, 648}});
        m.step();
    }
    m.world->pushPointer({engine::PointerPhase::Down, 0, {960, 648}});
    m.step();
    m.world->pushPointer({engine::PointerPhase::Up, 0, {960, 648}});
    // The extra frames give the menu time to start a match or open a popup, had a tap reached it.
    m.step(30);
    EXPECT_EQ(m.gm().gameState, GameState::MainMenu);
    EXPECT_FALSE(m.shown("Canvas/Loader"));
    EXPECT_FALSE(m.shown("Canvas/DoubleMassPopup"));
    EXPECT_TRUE(m.shown(kCard));
}

// Closing without a rating still completes the launch: launchesDone rises to 1 while the rating
// stays 0.
TEST(StoreReviewCard, NotNowClosesAtOnceAndOpensNothing) {
    ReviewWorld m(20);
    ASSERT_TRUE(m.stepUntil([&] { return m.shown(kCard); }, 10));
    ASSERT_TRUE(m.press(kWindow + std::string("NotNowButton")));
    m.step(2);
    EXPECT_EQ(m.find("ReviewCard"), nullptr);
    EXPECT_TRUE(engine::UrlOpener::opened().empty());
    EXPECT_EQ(StoreReview::record().rating, 0);
    EXPECT_EQ(StoreReview::record().launchesDone, 1);
}

TEST(StoreReviewCard, WithoutAStorePageAStarOpensNothing) {
    ReviewWorld m(3);
    // Replaces the address set by the constructor before any card is shown.
    engine::Settings::set("store_page_url", "");
    ASSERT_TRUE(m.stepUntil([&] { return m.shown(kCard); }, 10));
    ASSERT_TRUE(m.press(kWindow + std::string("Star4")));
    EXPECT_TRUE(engine::UrlOpener::opened().empty());
    // The rating is recorded even though there is no page to open.
    EXPECT_EQ(StoreReview::record().rating, 4);
}

TEST(StoreReviewCard, TheCardStaysOverASceneLoad) {
    ReviewWorld m(3);
    ASSERT_TRUE(m.stepUntil([&] { return m.shown(kCard); }, 10));
    // At 4 the reloaded menu does not ask again, so a card seen after the load must be the first
    // one. The launch count of 1 confirms it.
    Prefs::SetInt("battleCount", 4);
    m.world->loadSceneNow("main");
    m.step(5);
    EXPECT_TRUE(m.shown(kCard));
    EXPECT_EQ(StoreReview::record().launches, 1);
    // The card must also keep working after the load: its button still closes it and completes the
    // launch.
    ASSERT_TRUE(m.press(kWindow + std::string("NotNowButton")));
    m.step(2);
    EXPECT_EQ(StoreReview::record().launchesDone, 1);
}

TEST(StoreReviewCard, ThePlayingDriverSaysNotNowAndStartsTheMatch) {
    ReviewWorld m(3);
    MatchAutoDriver driver;
    // The driver acts before each step, as a player would. The card takes the menu's touches, so
    // the match can start only once the driver has closed it.
    m.beforeStep = [&] { driver.step(); };
    ASSERT_TRUE(m.stepUntil([&] { return m.gm().gameState == GameState::InGame; }, 600));
    EXPECT_EQ(m.find("ReviewCard"), nullptr);
    EXPECT_EQ(StoreReview::record().launchesDone, 1);
    // A rating of 0 shows that the driver did not get rid of the card by pressing a star.
    EXPECT_EQ(StoreReview::record().rating, 0);
}

// The menu still asks and logs its line, but the request fails, so no launch follows and no card
// appears.
TEST(StoreReviewPrompt, TheSettingOffMakesTheRequestFailSilently) {
    ReviewWorld m(3, "off");
    m.step(30);
    EXPECT_EQ(StoreReview::record().requests, 1);
    EXPECT_EQ(StoreReview::record().failedRequests, 1);
    EXPECT_EQ(StoreReview::record().launches, 0);
    EXPECT_FALSE(m.shown(kCard));
    EXPECT_EQ(engine::Log::count("Start review"), 1u);
    // Silent means that the failure leaves no warning or error in the log.
    for (const auto& e : engine::Log::entries()) EXPECT_EQ(e.level, engine::LogLevel::Info) << e.text;
}

TEST(StoreReviewPrompt, WithNoStoreInstalledTheRequestFails) {
    ReviewWorld m(3);
    // Has to follow the constructor, which installs the local store. That world has not been
    // stepped yet, so the reload with count 11 gives the single failed request.
    StoreReview::setFactory(nullptr);
    Prefs::SetInt("battleCount", 11);
    m.world->loadSceneNow("main");
    m.step(10);
    EXPECT_EQ(StoreReview::record().failedRequests, 1);
    EXPECT_EQ(StoreReview::record().launches, 0);
    // The factory is shared by the whole process, so it is put back for whatever runs next.
    engine::LocalStoreReview::install(buildReviewCard);
}

}  // namespace
