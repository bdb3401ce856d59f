// The main menu's first-login hiding, the loading panel of every start-up, the rate-us popup
// and the earned-experience badge.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/device/open_url.h"
#include "engine/ui/widgets.h"
#include "match/match_fixture.h"
#include "progression/xp_manager.h"
#include "ui/gui_manager.h"
#include "ui/menu_dump.h"

using match_test::MatchWorld;
using match_test::TextAt;

namespace {

constexpr const char* kPopup = "Canvas/RateUsPopup";
constexpr const char* kOpener = "Canvas/MainMenu/RateUsButton";
constexpr const char* kLoading = "Canvas/LoadingPanel";
constexpr const char* kBadge = "Canvas/MainMenu/EarnedXpAnim";
constexpr const char* kStorePage = "https://store.example/hornsnake";
// Turns seconds into a number of steps where a test needs frame accuracy.
constexpr int kFramesPerSecond = 60;

GUiManager& Gui(const MatchWorld& m) { return *m.gm().guiManager; }

// A missing object or one without a Button counts as not pressable. Only the button's own state
// and its parents' are read, so a panel lying over it makes no difference; the loading panel test
// asks the pointer router for that.
bool Pressable(const MatchWorld& m, const char* path) {
    engine::GameObject* o = m.find(path);
    auto* b = o ? o->GetComponent<engine::ui::Button>() : nullptr;
    return b && b->interactable && o->activeInHierarchy();
}

// The stars showing, as "10100" for the first and third.
std::string LitStars(const MatchWorld& m) {
    // Stars are read from 1 to 5, so the leftmost character is Star1.
    std::string s;
    for (int i = 1; i <= 5; ++i) s += m.shown(std::string(kPopup) + "/Window/Star" + std::to_string(i) + "/Lit") ? '1' : '0';
    return s;
}

// A player with one finished match, past the loading panel, the store page set.
struct RateUs : ::testing::Test {
    std::unique_ptr<MatchWorld> m;
    // Tests with several cases call this again from their loops to get a new world with the popup
    // open, because a rating closes the popup for good.
    void SetUp() override {
        // Without this, make_unique would build the new world before the assignment destroyed the
        // old one, and two would exist for a moment.
        m.reset();  // one World at a time
        // With no finished match the opener would be hidden and the press below would fail.
        m = std::make_unique<MatchWorld>(7, [] { Prefs::SetInt("battleCount", 1); });
        engine::Settings::set("store_page_url", kStorePage);
        // The extra 0.1 s takes the run past the moment the loading panel goes.
        m->seconds(GUiManager::kLoadingPanelSeconds + 0.1f);
        ASSERT_TRUE(m->press(kOpener));
        ASSERT_TRUE(m->shown(kPopup));
    }
};

}  // namespace

TEST(FirstLogin, AFreshInstallHidesTheSideButtonsUntilTheFirstMatchIsFinished) {
    MatchWorld m;
    m.step(2);
    GUiManager& gui = Gui(m);
    ASSERT_EQ(gui.objToHide.size(), 3u);
    // Reads each object's own flag, so a hidden parent can't make this pass; after the match
    // activeInHierarchy also demands that the parents are on.
    for (engine::GameObject* o : gui.objToHide) EXPECT_FALSE(o->activeSelf()) << o->name;
    EXPECT_FALSE(m.shown(kOpener));
    EXPECT_TRUE(m.shown("Canvas/MainMenu/TournamentLock"));
    EXPECT_TRUE(m.shown("Canvas/MainMenu/BattleRoyaleLock"));
    EXPECT_FALSE(Pressable(m, "Canvas/MainMenu/TournamentButton"));
    EXPECT_FALSE(Pressable(m, "Canvas/MainMenu/BattleRoyaleButton"));
    EXPECT_EQ(TextAt(m, "Canvas/CoinInterface/Count"), "50");
    EXPECT_EQ(TextAt(m, "Canvas/MainMenu/BestScore/Value"), "0");
    // What a new player still has: the match, the name, the settings.
    EXPECT_TRUE(Pressable(m, "Canvas/MainMenu/QuickMatchButton"));
    EXPECT_TRUE(m.shown("Canvas/MainMenu/SettingsButton"));

    m.startQuickMatch();
    m.seconds(2);
    m.world->pressKey("M");
    m.walkEndOfMatch();
    // The manager is fetched again, as gui was taken before the match and the menu may have been
    // loaded anew since.
    for (engine::GameObject* o : Gui(m).objToHide) EXPECT_TRUE(o->activeInHierarchy()) << o->name;
    EXPECT_TRUE(m.shown(kOpener));
    // An ordered_json object compares its keys in order too, so this also fixes the sequence of
    // the three buttons.
    EXPECT_EQ(dumpMenu()["objToHide"], nlohmann::ordered_json({{"UpgradesButton", true},
                                                               {"BoostersButton", true},
                                                               {"SkinButton", true}}));
}

TEST(LoadingPanel, CoversEveryMenuStartUpForThreeSeconds) {
    MatchWorld m;
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load == 0 ? "first start-up" : "after a reload");
        // The second round reloads the scene in the same world, so the panel has to come back
        // without a new launch.
        if (load == 1) m.world->loadSceneNow("main");
        m.step(1);
        ASSERT_TRUE(m.shown(kLoading));
        EXPECT_EQ(m.gm().guiManager->loadingPanel->name, "LoadingPanel");
        // A finger on the quick match meets the panel, not the button.
        engine::ui::Rect r = m.find("Canvas/MainMenu/QuickMatchButton")->GetComponent<engine::ui::RectTransform>()->rect();
        auto* quick = m.find("Canvas/MainMenu/QuickMatchButton")->GetComponent<engine::ui::Button>();
        EXPECT_NE(engine::ui::PointerRouter::hit(r.center()), quick);
        // 3 * 60 - 2 = 178 steps, with the one above 179, or 2.98 s. The two steps further down
        // make 181, or 3.02 s, so the panel must go in between.
        m.step(int(GUiManager::kLoadingPanelSeconds * kFramesPerSecond) - 2);
        EXPECT_TRUE(m.shown(kLoading)) << "not before 3 s";
        EXPECT_EQ(dumpMenu()["loadingPanel"], true);
        m.step(2);
        EXPECT_FALSE(m.shown(kLoading));
        // The same point as before now reaches the button, so it was the panel that took the
        // press.
        EXPECT_EQ(engine::ui::PointerRouter::hit(r.center()), quick);
        EXPECT_EQ(dumpMenu()["loadingPanel"], false);
    }
}

TEST_F(RateUs, EveryStarCountShowsItsStarsAndOpensTheStorePage) {
    for (int stars : {1, 3, 5}) {
        SCOPED_TRACE(stars);
        // gtest has already run SetUp once, but each count needs an unrated profile and an open
        // popup.
        SetUp();
        Gui(*m).RateUs(stars);
        // For 3 stars this is "111" + "00": every star up to the chosen one lights.
        EXPECT_EQ(LitStars(*m), std::string(size_t(stars), '1') + std::string(size_t(5 - stars), '0'));
        m->step(11);  // just short of 0.2 s
        EXPECT_TRUE(engine::UrlOpener::opened().empty());
        // 13 steps in all, or 0.22 s, just past the delay before the store opens.
        m->step(2);
        EXPECT_EQ(engine::UrlOpener::opened(), std::vector<std::string>{kStorePage});
        EXPECT_EQ(Prefs::GetInt("rateus", 0), 1);
        // 40 steps, or 0.67 s, are still short of 0.2 + 0.5 = 0.7 s; the four steps below reach
        // 44, or 0.73 s.
        m->step(27);  // 0.5 s later the popup goes
        EXPECT_TRUE(m->shown(kPopup));
        m->step(4);
        EXPECT_FALSE(m->shown(kPopup));
        // Asked once: the opener is gone, and stays gone at the next start-up.
        EXPECT_FALSE(m->shown(kOpener));
        // The reload keeps the stored "rateus" value, which is what must hide the opener now.
        m->world->loadSceneNow("main");
        m->step(2);
        EXPECT_FALSE(m->shown(kOpener));
    }
}

TEST_F(RateUs, AStarOfThePopupRatesWithItsOwnCount) {
    ASSERT_TRUE(m->press("Canvas/RateUsPopup/Window/Star2"));
    EXPECT_EQ(LitStars(*m), "11000");
    EXPECT_EQ(dumpMenu()["stars"], nlohmann::ordered_json({true, true, false, false, false}));
    // A second tap while the first is on its way opens the store only once.
    ASSERT_TRUE(m->press("Canvas/RateUsPopup/Window/Star4"));
    EXPECT_EQ(LitStars(*m), "11000");
    // Longer than the 0.7 s a rating takes, so a second opening would have happened by now.
    m->seconds(1);
    EXPECT_EQ(engine::UrlOpener::opened().size(), 1u);
}

TEST_F(RateUs, CountsOutsideOneToFiveDoNothing) {
    // The nearest values beyond both ends, and a negative one. No new SetUp is needed, since a
    // refused count leaves the popup open and unlit.
    for (int stars : {0, 6, -1}) {
        Gui(*m).RateUs(stars);
        m->seconds(1);
        EXPECT_EQ(LitStars(*m), "00000") << stars;
        EXPECT_TRUE(m->shown(kPopup)) << stars;
    }
    EXPECT_TRUE(engine::UrlOpener::opened().empty());
    // Asks for the key itself, because a read with default 0 couldn't tell a stored 0 from nothing
    // stored.
    EXPECT_FALSE(Prefs::HasKey("rateus"));
    // "Not now" leaves the opener for another time.
    ASSERT_TRUE(m->press("Canvas/RateUsPopup/Window/NotNowButton"));
    EXPECT_FALSE(m->shown(kPopup));
    EXPECT_TRUE(m->shown(kOpener));
}

TEST_F(RateUs, WithoutAUsableStorePageNothingOpensAndThePopupStillCloses) {
    struct Case {
        const char* page;
        const char* line;
    } cases[] = {{"", "Rate us: no store page is set (store_page_url); nothing opened"},
                 {"ftp://store.example/x",
                  "Rate us: the store page 'ftp://store.example/x' is not an http or https address; nothing opened"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        SetUp();
        // Has to follow SetUp, which sets the valid page.
        engine::Settings::set("store_page_url", c.page);
        Gui(*m).RateUs(5);
        m->seconds(1);
        EXPECT_TRUE(engine::UrlOpener::opened().empty());
        EXPECT_FALSE(m->shown(kPopup));
        EXPECT_EQ(engine::Log::count(c.line), 1u);
        // Counts all lines that mention the rating, so an extra message in other words fails too.
        // The total is 1 in the second case as well, so the log must start afresh with each SetUp.
        size_t rateLines = 0;
        for (const auto& e : engine::Log::entries()) rateLines += e.text.find("Rate us") != std::string::npos;
        EXPECT_EQ(rateLines, 1u);
    }
}

TEST(EarnedXpBadge, FliesIntoTheExperienceDisplayAndRefreshesIt) {
    MatchWorld m;
    m.step(2);
    // A known start other than 0, so the old value, the gain and the sum can be told apart on the
    // display.
    Items::setCurrentInterXp(40);
    m.startQuickMatch();
    m.seconds(20);
    m.world->pressKey("M");
    m.walkEndOfMatch();
    const int earned = Items::currentInterXp() - 40;
    ASSERT_GT(earned, 0);
    // The texts below expect plain 40 + earned, which holds only while the level stays the same.
    ASSERT_EQ(Items::currentXpLevel(), 1) << "the fixture wants no level-up";
    const std::string xp = "Canvas/MainMenu/Experience/Xp";

    // The fresh menu shows the match's starting point under the loading panel.
    EXPECT_EQ(TextAt(m, xp), "40");
    m.step(int(GUiManager::kLoadingPanelSeconds * kFramesPerSecond));
    ASSERT_FALSE(m.shown(kLoading));
    ASSERT_TRUE(m.shown(kBadge));
    EXPECT_EQ(TextAt(m, std::string(kBadge) + "/Text"), "+ " + std::to_string(earned) + " XP");
    engine::GameObject* badge = m.find(kBadge);
    // The badge first rests at its anchor in full size; the flight comes later.
    m.seconds(0.45f);
    EXPECT_FLOAT_EQ(badge->transform.localScale().x, 1.0f);
    EXPECT_EQ(badge->GetComponent<engine::ui::RectTransform>()->anchoredPosition, (engine::Vec2{0, 0}));

    m.seconds(1.6f);  // 2.05 s: landed on the display, not yet refreshed
    auto* rt = badge->GetComponent<engine::ui::RectTransform>();
    engine::ui::Rect display = m.find("Canvas/MainMenu/Experience")->GetComponent<engine::ui::RectTransform>()->rect();
    engine::Vec2 centre = rt->rect().center();
    EXPECT_NEAR(centre.x, display.center().x, 1.0f);
    EXPECT_NEAR(centre.y, display.center().y + 60.0f, 1.0f);
    // The badge shrinks to 0.6 on its way, while the number still waits for the refresh.
    EXPECT_NEAR(badge->transform.localScale().x, 0.6f, 1e-4f);
    EXPECT_EQ(TextAt(m, xp), "40");

    m.seconds(0.25f);  // 2.3 s
    EXPECT_EQ(TextAt(m, xp), std::to_string(40 + earned));
    EXPECT_TRUE(m.shown(kBadge));
    m.seconds(1.35f);  // 3.65 s
    EXPECT_TRUE(m.shown(kBadge));
    // 3.75 s after the panel went, so the badge disappears between 3.65 s and here.
    m.seconds(0.1f);
    EXPECT_FALSE(m.shown(kBadge));

    // Shown once: the next start-up has no badge.
    m.world->loadSceneNow("main");
    // Half a second after the panel goes, when the first badge was already showing, so a repeated
    // one would be seen.
    m.seconds(GUiManager::kLoadingPanelSeconds + 0.5f);
    EXPECT_FALSE(m.shown(kBadge));
    EXPECT_EQ(TextAt(m, xp), std::to_string(40 + earned));
}
