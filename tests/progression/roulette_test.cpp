// The reward roulette: the base reward by score and mode, the zones under the arrow, and
// the screen paying the plain or the multiplied amount through the real scene and the
// local rewarded videos.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "progression/items.h"
#include "progression/params.h"
#include "progression/roulette_manager.h"
#include "services/ads_fixture.h"
#include "ui/gui_manager.h"

using ads_test::AdsWorld;
using Zone = RouletteManager::Zone;
using Mode = engine::AdViewer::Mode;

namespace {

// These paths follow the object hierarchy of the scene. Renaming or moving an object there means
// changing them here too.
constexpr const char* kPopup = "Canvas/RoulettePopup";
constexpr const char* kStop = "Canvas/RoulettePopup/Window/RoulettePanel/StopButton";
constexpr const char* kDecline = "Canvas/RoulettePopup/Window/RoulettePanel/NoThanksButton";
constexpr const char* kRewardPanel = "Canvas/RoulettePopup/Window/RewardPanel";
constexpr const char* kLocation = "Canvas/LocationProgressPopup";

// Needs the main scene to be loaded already, since both the object and its component are
// dereferenced directly.
RouletteManager& Roulette(AdsWorld& a) { return *a.world->find(kPopup)->GetComponent<RouletteManager>(); }

// An object without a Text component gives an empty string, but the path itself has to exist.
std::string Text(AdsWorld& a, const std::string& path) {
    auto* t = a.world->find(path)->GetComponent<engine::ui::Text>();
    return t ? t->text() : "";
}

// The match has ended with this score: the game over opens the roulette.
void OpenAfterMatch(AdsWorld& a, int score, GameMode mode = GameMode::FastGame) {
    // Score and mode are set before the popup opens, because the base reward it shows depends on
    // them. The last step gives the opened popup a frame to run.
    a.until(2);
    Params::playerScore = score;
    GameManager::instance->_GameMode = mode;
    GameManager::instance->guiManager->ShowRoulettePopUp();
    a.step();
}

// Nothing steps between placing the arrow and pressing the button, so the sweep cannot carry it
// away from x. A failed ASSERT here leaves this helper only, and the calling test goes on.
void StopAt(AdsWorld& a, float x) {
    Roulette(a).SetArrowX(x);
    ASSERT_TRUE(a.press(kStop));
}

}  // namespace

// The scores come in pairs around each threshold: 99 still pays 10 and 100 pays 11. A beaten boss
// adds a flat 5 at every score, so 1500 gives 25 in place of 20.
TEST(RouletteReward, BaseRewardFollowsTheScoreTableAndTheBeatenBoss) {
    struct Case {
        int score;
        int plain;
    } cases[] = {{0, 10},    {99, 10},   {100, 11},  {299, 11},  {300, 12},   {499, 12},  {500, 14},
                 {749, 14},  {750, 15},  {999, 15},  {1000, 18}, {1499, 18},  {1500, 20}, {100000, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        EXPECT_EQ(RouletteManager::BaseRewardFor(c.score, false), c.plain);
        EXPECT_EQ(RouletteManager::BaseRewardFor(c.score, true), c.plain + 5);
    }
}

// The middle zone and both X2 zones include their edges, so 40 is X4, 40.5 is in a gap and 41 is
// X2Right. The X3 zones begin beyond 141: at 141 exactly the arrow is still in the gap. The left
// side mirrors the right.
TEST(RouletteReward, ZonesEndAtTheirEdgesAndTheGapsPayNothing) {
    struct Case {
        float x;
        Zone zone;
        int multiplier;
    } cases[] = {{-190, Zone::X3Left, 3},  {-141.5f, Zone::X3Left, 3}, {-141, Zone::None, 0},   {-140.5f, Zone::None, 0},
                 {-140, Zone::X2Left, 2},  {-100, Zone::X2Left, 2},    {-41, Zone::X2Left, 2},   {-40.5f, Zone::None, 0},
                 {-40, Zone::X4, 4},       {0, Zone::X4, 4},           {40, Zone::X4, 4},        {40.5f, Zone::None, 0},
                 {41, Zone::X2Right, 2},   {140, Zone::X2Right, 2},    {140.5f, Zone::None, 0},  {141, Zone::None, 0},
                 {141.5f, Zone::X3Right, 3}, {190, Zone::X3Right, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(RouletteManager::ZoneAt(c.x), c.zone);
        EXPECT_EQ(RouletteManager::MultiplierOf(RouletteManager::ZoneAt(c.x)), c.multiplier);
    }
}

TEST(RouletteScreen, BaseRewardByModeWithTheLiveAmountUnderTheSweepingArrow) {
    struct Case {
        int score;
        GameMode mode;
        bool bossDefeat;
        int brTotal;
        int base;
    } cases[] = {{99, GameMode::FastGame, false, 0, 10},
                 {100, GameMode::Boss, true, 0, 16},
                 {1500, GameMode::FastGame, true, 0, 25},
                 {1500, GameMode::BattleRoyale, false, 37, 37}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        AdsWorld a;
        // Set once the world exists, so building it cannot overwrite them, and before the popup
        // opens. Score 100 with a beaten boss gives 11 + 5 = 16. The third case shows that the
        // flag counts in FastGame too, and in BattleRoyale the total of 37 replaces the 20 the
        // table would give.
        Params::isBossDefeat = c.bossDefeat;
        Params::brTotalReward = c.brTotal;
        OpenAfterMatch(a, c.score, c.mode);
        ASSERT_TRUE(a.shown(kPopup));
        EXPECT_FALSE(a.shown(kRewardPanel));
        EXPECT_EQ(Text(a, "Canvas/RoulettePopup/Window/RoulettePanel/BaseReward/Value"), std::to_string(c.base));
        // The arrow sweeps over the whole bar and back; the live amount follows its zone.
        float lo = 0, hi = 0;
        for (int i = 0; i < 180; ++i) {
            a.step();
            float x = Roulette(a).ArrowX();
            lo = std::min(lo, x), hi = std::max(hi, x);
            // In a gap the multiplier is 0 and the text is left unchecked. With base 16 and the
            // arrow in X4 the label has to read "+64".
            if (int m = RouletteManager::MultiplierOf(Roulette(a).CurrentZone())) {
                EXPECT_EQ(Text(a, "Canvas/RoulettePopup/Window/RoulettePanel/RewardCount"),
                          "+" + std::to_string(c.base * m));
            }
        }
        // Passing 141 on both sides proves that the sweep reaches both X3 zones and not just the
        // middle of the bar.
        EXPECT_LT(lo, -141.0f);
        EXPECT_GT(hi, 141.0f);
    }
}

// Score 300 has base 12, so X4 pays 48, X2 pays 24 and X3 pays 36. The amount is fixed when the
// arrow stops, but the coins change only after the video has been watched.
TEST(RouletteScreen, StoppedInAZoneTheWatchedVideoPaysTheMultipliedAmountThenTheLocationStep) {
    struct Case {
        float x;
        int paid;
        const char* highlight;
    } cases[] = {{0, 48, "X4"}, {-100, 24, "X2Left"}, {150, 36, "X3Right"}, {-160, 36, "X3Left"}, {100, 24, "X2Right"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        AdsWorld a;
        a.watchWith(Mode::Watch);
        OpenAfterMatch(a, 300);  // base 12
        // Read after the popup has opened, so the later differences measure the roulette payment
        // alone.
        const int coins = Items::coinCountPlayerHas();
        StopAt(a, c.x);
        EXPECT_FALSE(Roulette(a).arrowAnim);
        EXPECT_TRUE(engine::Log::contains("Roulette arrow stopped at x = "));
        EXPECT_TRUE(a.shown(std::string("Canvas/RoulettePopup/Window/RoulettePanel/Bar/") + c.highlight + "/Highlight"));
        EXPECT_EQ(Params::rouletteGemsCount, c.paid);
        // The two step counts bracket the wait before the video: 30 steps are too few, 65 in all
        // are enough.
        a.step(30);
        EXPECT_EQ(Roulette(a).ArrowX(), c.x) << "the stopped arrow stays";
        EXPECT_FALSE(a.ads->covering()) << "the video waits a second";
        a.step(35);
        ASSERT_TRUE(a.ads->covering());
        EXPECT_EQ(Params::adsPlacement, 5);
        // The cap ends the loop even if the video never finishes, so a hang shows up as a failed
        // check below.
        for (int i = 0; i < 2000 && a.ads->covering(); ++i) a.step();
        a.step(2);
        EXPECT_TRUE(a.shown(kRewardPanel));
        EXPECT_FALSE(a.shown("Canvas/RoulettePopup/Window/RoulettePanel"));
        EXPECT_EQ(Text(a, "Canvas/RoulettePopup/Window/RewardPanel/Count"), std::to_string(c.paid));
        EXPECT_EQ(Items::coinCountPlayerHas(), coins + c.paid);
        EXPECT_FALSE(a.shown(kLocation));
        // Long enough for the reward panel to close by itself and hand over to the location popup.
        // Coins are compared again because closing must not pay a second time.
        a.step(125);
        EXPECT_FALSE(a.shown(kPopup));
        EXPECT_TRUE(a.shown(kLocation));
        EXPECT_EQ(Items::coinCountPlayerHas(), coins + c.paid) << "paid once";
    }
}

// Four ways lead to the plain 12 coins: the arrow still moving, stopped in a gap, declined before
// the video starts, and a video closed early.
TEST(RouletteScreen, DecliningPaysTheBaseRewardOnlyWithoutAVideo) {
    struct Case {
        const char* name;
        bool stopFirst;
        float x;
        Mode viewer;
    } cases[] = {{"declined at once", false, 0, Mode::Watch},
                 {"stopped in a gap", true, 40.5f, Mode::Watch},
                 {"declined while the video waits", true, 0, Mode::Watch},
                 {"the video was closed", true, 0, Mode::Close}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsWorld a;
        a.watchWith(c.viewer);
        OpenAfterMatch(a, 300);
        const int coins = Items::coinCountPlayerHas();
        if (c.stopFirst) StopAt(a, c.x);
        if (c.viewer == Mode::Close) {
            // Goes past the wait so the video really starts. The viewer then closes it, and the
            // decline button must still work afterwards.
            a.step(65);
            EXPECT_TRUE(engine::Log::contains("RewardedVideo shown"));
            for (int i = 0; i < 2000 && a.ads->covering(); ++i) a.step();
            a.step(10);
            EXPECT_TRUE(a.shown(kPopup)) << "an unwatched video pays nothing and the screen stays";
            EXPECT_EQ(Items::coinCountPlayerHas(), coins);
        }
        if (c.stopFirst && c.x == 40.5f) {
            EXPECT_FALSE(a.shown("Canvas/RoulettePopup/Window/RoulettePanel/Bar/X4/Highlight"));
            EXPECT_FALSE(a.shown("Canvas/RoulettePopup/Window/RoulettePanel/Bar/X2Right/Highlight"));
            // Longer than the wait after a stop in a zone, so a video asked for by mistake would
            // be on screen by now.
            a.step(90);
            EXPECT_FALSE(a.ads->covering()) << "a gap asks for no video";
        }
        // In the third case this comes straight after a stop on X4. The 48 coins were within
        // reach, yet 12 are paid, and the 120 steps below outlast the wait, so a video that had
        // not been called off would appear.
        ASSERT_TRUE(a.press(kDecline));
        EXPECT_EQ(Items::coinCountPlayerHas(), coins + 12);
        EXPECT_FALSE(a.shown(kPopup));
        EXPECT_TRUE(a.shown(kLocation));
        a.step(120);
        EXPECT_FALSE(a.ads->covering()) << "no video after declining";
        EXPECT_EQ(Items::coinCountPlayerHas(), coins + 12);
    }
}
