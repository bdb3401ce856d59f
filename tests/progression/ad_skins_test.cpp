// Ad skins: the offer after every third match, won by a watched rewarded video, and no
// offer any more once all eight are won.
#include <algorithm>
#include <string>
#include <vector>

#include "../services/ads_fixture.h"
#include "engine/analytics/analytics.h"
#include "engine/core/log.h"
#include "progression/items.h"
#include "progression/params.h"
#include "progression/prefs.h"
#include "progression/skin_grid_item.h"
#include "progression/skin_manager.h"
#include "progression/unlock_snake_controller.h"
#include "progression/xp_manager.h"

using ads_test::AdsWorld;

namespace {

constexpr const char* kPopup = "Canvas/UnlockSnake";
constexpr const char* kWatch = "Canvas/UnlockSnake/Window/Offer/WatchButton";
constexpr const char* kDecline = "Canvas/UnlockSnake/Window/Offer/CloseButton";
constexpr const char* kRewardOk = "Canvas/UnlockSnake/Window/Reward/CloseButton";

// Indexed by skin number, which starts at 1; the first entry only fills slot 0, so skin n reads
// kEvents[n].
const char* const kEvents[] = {"",
                               "[SKIN] Ads Green",
                               "[SKIN] Ads Sprunki",
                               "[SKIN] Ads Samurai",
                               "[SKIN] Ads Adidas",
                               "[SKIN] Ads Pixel",
                               "[SKIN] Ads Sprunki Purple",
                               "[SKIN] Ads Pepe",
                               "[SKIN] Ads Hippo"};

// Runs the offer from a finished match to the next scene. A test calls finishMatch(), answers the
// offer or lets its video play, then moves on with leave(), or with nextScene() when no offer
// opened.
struct AdSkins : ::testing::Test {
    std::unique_ptr<AdsWorld> a = std::make_unique<AdsWorld>();
    void SetUp() override { a->until(2); }

    // Looked up anew on each call, because nextScene() loads the scene again; a reference kept
    // across that call would point at the old controller.
    UnlockSnakeController& offer() const { return *UnlockSnakeController::instance; }
    // A finished match, as the game over counts it, then the end-of-match screens up to the
    // double experience, where the offer check runs.
    void finishMatch() {
        // The count has to go up before the experience step, where the offer check reads it. A
        // test that stores 2 first therefore gets its offer from this one match.
        Prefs::Increment("adsSkinCounter");
        XpManager::instance->CalculateXPtoAdd();
        a->step();
        ASSERT_TRUE(a->shown("Canvas/DoubleXpPopup"));
    }
    // The next match's scene.
    void nextScene() {
        a->world->loadSceneNow("main");
        a->step(2);
        ASSERT_NE(UnlockSnakeController::instance, nullptr);
    }
    // Declines or closes the offer: the double experience is still there below it.
    void leave(const char* control) {
        // Takes either closing button, the one of the offer or the one of the reward, and ends in
        // the next match's scene.
        ASSERT_TRUE(a->press(control));
        a->step();
        ASSERT_FALSE(a->shown(kPopup));
        EXPECT_TRUE(a->shown("Canvas/DoubleXpPopup"));
        nextScene();
    }
    void watchToTheEnd() {
        // The next video loads a while after the last one.
        for (int guard = 0; !a->dump()["rewardedLoaded"].get<bool>() && guard < 3000; ++guard) a->step();
        // Fails here if no video was loaded within the 3000 frames of the loop above.
        ASSERT_TRUE(a->press(kWatch));
        ASSERT_TRUE(a->ads->covering());
        // The video may be closed only once the reward is earned; closing it sooner wins nothing.
        // The guard keeps a video that never pays from hanging the test.
        for (int guard = 0; !a->ads->rewardEarned() && guard < 2000; ++guard) a->step();
        ASSERT_TRUE(a->ads->pressClose());
        a->step(2);
    }
    // Reads the stored list through the controller's own loader, so tests see the numbers the
    // controller gets from it.
    std::vector<int> queue() const { return offer().LoadArrayFromPrefs(); }
    std::vector<std::string> rewardedEvents() const {
        std::vector<std::string> out;
        // The parameters are stored as JSON text, so each matching event is parsed for its
        // placement; the order of recording is kept.
        for (const auto& e : engine::Analytics::recorded())
            if (e.name == "ADS Rewarded watched") out.push_back(nlohmann::json::parse(e.parameters)["placement"]);
        return out;
    }
};

}  // namespace

// Nine matches make three full rounds of the counter, and declining each offer shows that the next
// one still comes three matches later.
TEST_F(AdSkins, EveryThirdMatchOffersASkinNotWonYet) {
    std::vector<int> offeredAt;
    for (int match = 1; match <= 9; ++match) {
        finishMatch();
        if (!a->shown(kPopup)) {
            nextScene();
            continue;
        }
        offeredAt.push_back(match);
        EXPECT_TRUE(a->shown(std::string(kPopup) + "/Window/Offer"));
        EXPECT_FALSE(a->shown(std::string(kPopup) + "/Window/Reward"));
        // The counter falls back when the offer opens, not when it is answered, so declining costs
        // a wait of three more matches.
        EXPECT_EQ(Prefs::GetInt("adsSkinCounter", -1), 0) << "reset when the offer opens";
        int n = offer()._currentSkinId;
        EXPECT_GE(n, 1);
        EXPECT_LE(n, 8);
        // Skin numbers start at 1 and the list at 0: skin 8 has its picture in entry 7.
        EXPECT_EQ(offer().head->sprite, SkinManager::instance->skinsAds[size_t(n - 1)].Kafa);
        leave(kDecline);
    }
    EXPECT_EQ(offeredAt, (std::vector<int>{3, 6, 9}));
    // A lone underscore is the set without any skin in it.
    EXPECT_EQ(Items::unlockedAdsSkins(), "_");
    EXPECT_FALSE(Prefs::HasKey("SavedSkinAdsArray")) << "declining wins nothing";
}

TEST_F(AdSkins, AWatchedVideoUnlocksAndWearsTheOfferedSkin) {
    Prefs::SetInt("adsSkinCounter", 2);
    finishMatch();
    ASSERT_TRUE(a->shown(kPopup));
    // Kept from before the video, because the checks after the win need the number that was
    // offered.
    const int n = offer()._currentSkinId;
    watchToTheEnd();
    EXPECT_TRUE(a->shown(std::string(kPopup) + "/Window/Reward"));
    EXPECT_FALSE(a->shown(std::string(kPopup) + "/Window/Offer"));
    // For n = 3 the set reads _3_ and the queue keeps 1,2,4,5,6,7,8, stored with commas and no
    // spaces.
    EXPECT_EQ(Items::unlockedAdsSkins(), "_" + std::to_string(n) + "_");
    std::vector<int> rest;
    for (int k = 1; k <= 8; ++k)
        if (k != n) rest.push_back(k);
    EXPECT_EQ(queue(), rest);
    std::string stored;
    for (int k : rest) stored += (stored.empty() ? "" : ",") + std::to_string(k);
    EXPECT_EQ(Prefs::GetString("SavedSkinAdsArray"), stored);
    EXPECT_EQ(Items::lastSelectedSkinID(), n);
    EXPECT_EQ(Items::lastSelectedSkinTypeIndex(), int(SkinType::ads));
    // One watched video records two events, first the skin's own and then the general one; the
    // order is part of the check.
    EXPECT_EQ(rewardedEvents(), (std::vector<std::string>{kEvents[n], "ADS Unlock Skin"}));
    leave(kRewardOk);
    // The next scene wears it and shows it in the shop.
    EXPECT_EQ(std::string(SkinManager::instance->CardOf(int(SkinType::ads), n)->State()), "worn");
}

TEST_F(AdSkins, AVideoClosedBeforeItsEndLeavesTheOfferOpenAndWinsNothing) {
    Prefs::SetInt("adsSkinCounter", 2);
    finishMatch();
    ASSERT_TRUE(a->shown(kPopup));
    // Closed before its end.
    ASSERT_TRUE(a->press(kWatch));
    // Sixty frames are too few to earn the reward, so the close below ends the video early.
    a->step(60);
    ASSERT_TRUE(a->ads->pressClose());
    a->step(30);
    EXPECT_TRUE(a->shown(std::string(kPopup) + "/Window/Offer"));
    EXPECT_EQ(Items::unlockedAdsSkins(), "_");
    EXPECT_TRUE(rewardedEvents().empty());
    EXPECT_EQ(Params::adsPlacement, 4);
    // The count is not given back for an unfinished video; the offer still open is the chance that
    // remains.
    EXPECT_EQ(Prefs::GetInt("adsSkinCounter", -1), 0);
}

// Wins skin after skin, each in a scene of its own, and checks that no number comes up twice
// before the offers end.
TEST_F(AdSkins, AfterAllEightAreWonNoOfferOpensAgain) {
    std::vector<int> won;
    for (int round = 0; round < 8; ++round) {
        Prefs::SetInt("adsSkinCounter", 2);
        finishMatch();
        ASSERT_TRUE(a->shown(kPopup)) << "round " << round;
        int n = offer()._currentSkinId;
        EXPECT_EQ(std::count(won.begin(), won.end(), n), 0) << "offered again: " << n;
        won.push_back(n);
        watchToTheEnd();
        leave(kRewardOk);
    }
    // The question mark is what a missing key would return, so this also proves that the key was
    // written.
    EXPECT_EQ(Prefs::GetString("SavedSkinAdsArray", "?"), "");
    EXPECT_TRUE(Prefs::HasKey("skinUnlockMax"));
    // Only "locked" is ruled out, since one of the eight is worn and its state differs from the
    // others.
    for (const SkinGridItem* c : SkinManager::instance->adsSkinItems) EXPECT_NE(std::string(c->State()), "locked");
    // Six matches pass the mark of three twice, so an offer that merely came late would be caught
    // too.
    for (int match = 1; match <= 6; ++match) {
        finishMatch();
        EXPECT_FALSE(a->shown(kPopup)) << "match " << match;
        nextScene();
    }
}

TEST_F(AdSkins, StoredQueueKeepsOnlyItsNumbers) {
    struct Case {
        const char* stored;
        std::vector<int> read;
    };
    // Entries that are not whole numbers drop out, such as x, a gap between commas or 1e2, and
    // spaces around a number are ignored. The range is not checked in reading: -1 and 9 stay,
    // though the skins run from 1 to 8.
    const Case cases[] = {{"3,x,7,,8", {3, 7, 8}}, {"2", {2}}, {" 4, 5 ", {4, 5}}, {"-1,9,1e2", {-1, 9}}, {"", {1, 2, 3, 4, 5, 6, 7, 8}}};
    for (const Case& c : cases) {
        Prefs::SetString("SavedSkinAdsArray", c.stored);
        EXPECT_EQ(queue(), c.read) << c.stored;
    }
    // Only the 6 survives the reading, which leaves the offer a single skin to pick.
    Prefs::SetString("SavedSkinAdsArray", "6,x");
    Prefs::SetInt("adsSkinCounter", 2);
    finishMatch();
    ASSERT_TRUE(a->shown(kPopup));
    EXPECT_EQ(offer()._currentSkinId, 6);
}

TEST_F(AdSkins, ACountThatRanPastTheMarkStillOpensTheOffer) {
    // The match raises this to 6, well past three. The offer opens all the same, and the count
    // returns to 0 instead of keeping the surplus.
    Prefs::SetInt("adsSkinCounter", 5);
    finishMatch();
    EXPECT_TRUE(a->shown(kPopup));
    EXPECT_EQ(Prefs::GetInt("adsSkinCounter", -1), 0);
}
