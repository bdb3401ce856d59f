// A finished match's experience through the real scene: the statistics step, the
// double-experience offer, the level-ups with their veteran skins, the level-reached popup
// and the modes that the level keeps shut.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "match/match_fixture.h"
#include "progression/skin_manager.h"
#include "progression/xp_manager.h"
#include "ui/gui_manager.h"

using namespace match_test;

namespace {

constexpr const char* kStats = "Canvas/StatisticsPopUp";
constexpr const char* kDouble = "Canvas/DoubleXpPopup";
constexpr const char* kDecline = "Canvas/DoubleXpPopup/Window/NoThanksButton";
constexpr const char* kLevelReached = "Canvas/PopUpXpLevelReached";

// Dereferences the instance without a check, so a MatchWorld must be alive whenever this is
// called.
XpManager& Xp() { return *XpManager::instance; }

// The statistics step as the end of a match runs it, after `seconds` of play and `kills`.
void Statistics(MatchWorld& m, float seconds, int kills) {
    // The order matters: the steps let the scene start, the reset zeroes the counters before the
    // kills are added, and the start time is set last because the reset would replace it with the
    // current time.
    m.step(2);
    Xp().ResetValuesForStart();
    for (int i = 0; i < kills; ++i) Xp().AddKill();
    // Moving the start back stands in for waiting: 100.9 seconds of play cost no extra steps.
    Xp().gameStartTime = float(engine::Time::time()) - seconds;
    Xp().CalculateXPtoAdd();
}

// Applies `earned` experience on top of a stored level and experience.
void Apply(MatchWorld& m, int level, int inter, int earned, bool isDouble = false) {
    // Stored before the steps, so that start-up code which reads the progress sees the values of
    // the case.
    Items::setCurrentXpLevel(level);
    Items::setCurrentInterXp(inter);
    m.step(2);
    // Set directly, past CalculateXPtoAdd, so each case controls the exact amount.
    Xp().earnedXP = earned;
    Xp().CalculateXPlevel(isDouble);
}

}  // namespace

TEST(Experience, StatisticsShowTheMatchAndOfferDoubleTheExperience) {
    struct Case {
        float seconds;
        int kills;
        int earned;
        const char* time;
    } cases[] = {{100.9f, 3, 150, "100 sec."}, {0.0f, 0, 0, "0 sec."}, {83.7f, 1, 2 * (50 + 5), "83 sec."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        MatchWorld m;  // each case in its own scene
        Statistics(m, c.seconds, c.kills);
        EXPECT_TRUE(m.shown(kStats));
        EXPECT_EQ(TextAt(m, "Canvas/StatisticsPopUp/Window/SurvivalTime/Value"), c.time);
        EXPECT_EQ(TextAt(m, "Canvas/StatisticsPopUp/Window/EatenEnemy/Value"), std::to_string(c.kills));
        EXPECT_EQ(Xp().earnedXP, c.earned);
        EXPECT_TRUE(m.shown(kDouble));
        EXPECT_EQ(TextAt(m, "Canvas/DoubleXpPopup/Window/Earned"), "+" + std::to_string(c.earned) + " XP");
        EXPECT_EQ(TextAt(m, "Canvas/DoubleXpPopup/Window/WatchButton/Label"), "+" + std::to_string(2 * c.earned));
        EXPECT_EQ(TextAt(m, "Canvas/DoubleXpPopup/Window/NoThanksButton/Label"), "+" + std::to_string(c.earned));
        // The way onward stays hidden while the offer is open, so the player has to answer it
        // first.
        EXPECT_FALSE(m.shown("Canvas/StatisticsPopUp/Window/ContinueButton"));
    }
}

TEST(Experience, EatenMassCountsFoodNotKills) {
    MatchWorld m;
    Statistics(m, 10, 2);
    for (int i = 0; i < 7; ++i) Xp().AddEatableMass();
    // Statistics has already run one pass, which leaves 2 * 16 = 32. This pass adds 16 to that and
    // doubles the 48, giving 96.
    Xp().CalculateXPtoAdd();
    EXPECT_EQ(TextAt(m, "Canvas/StatisticsPopUp/Window/EatenMass/Value"), "7");
    EXPECT_EQ(Xp().earnedXP, 2 * (6 + 10) * 3);  // the second pass doubles what is there
}

TEST(Experience, DecliningAddsThePlainAmountAndReloadsTheMenu) {
    MatchWorld m;
    Statistics(m, 100.9f, 3);
    int loads = m.world->sceneLoads();
    ASSERT_TRUE(m.press(kDecline));
    m.step();
    EXPECT_EQ(Items::currentXpLevel(), 2);  // 150 > 100: level 2 with 50 left
    EXPECT_EQ(Items::currentInterXp(), 50);
    EXPECT_TRUE(m.shown(kLevelReached));
    // A level-up shows its popup first, so the scene has not been loaded again at this point; that
    // waits until the popup is closed.
    EXPECT_EQ(m.world->sceneLoads(), loads);
}

TEST(Experience, LevelsCompleteOnlyPastTheirLimit) {
    // A level's limit is taken off and the rest is compared with the next one. From level 1, 600
    // exceeds 100, the remaining 500 exceeds 150 and the remaining 350 exceeds 200, which leaves
    // 150 at level 4.
    struct Case {
        int level, inter, earned;
        int levelAfter, interAfter;
        bool popup;
    } cases[] = {
        {1, 0, 100, 1, 100, false},  // equal to the limit stays in the level
        {1, 0, 101, 2, 1, true},
        {1, 50, 0, 1, 50, false},    // nothing earned: nothing changes
        {2, 140, 161, 3, 151, true},  // 301 - 150 = 151 is not above level 3's 200
        {1, 0, 600, 4, 150, true},   // several levels at once: 600 - 100 - 150 - 200
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.level << " " << c.inter << " +" << c.earned);
        MatchWorld m;
        // Read before Apply, because without a level-up the reload comes from the calculation
        // itself and not from a button.
        int loads = m.world->sceneLoads();
        Apply(m, c.level, c.inter, c.earned);
        m.step();
        EXPECT_EQ(Items::currentXpLevel(), c.levelAfter);
        EXPECT_EQ(Items::currentInterXp(), c.interAfter);
        if (c.popup) {
            EXPECT_TRUE(m.shown(kLevelReached));
            EXPECT_EQ(TextAt(m, "Canvas/PopUpXpLevelReached/Window/Level"), std::to_string(c.levelAfter));
        } else {
            // With no popup to close, the scene is loaded again at once and the game is back in
            // the main menu.
            EXPECT_EQ(m.world->sceneLoads(), loads + 1);
            EXPECT_EQ(m.gm().gameState, GameState::MainMenu);
        }
    }
}

TEST(Experience, TheAdvertisedChoiceDoublesTheAmount) {
    MatchWorld m;
    Apply(m, 1, 0, 60, true);
    // 60 doubled is 120, which passes the limit of 100 and leaves 20. The plain 60 would have
    // stayed in level 1.
    EXPECT_EQ(Items::currentXpLevel(), 2);
    EXPECT_EQ(Items::currentInterXp(), 20);
}

// Veteran skin n is due at level 5n, and the owned set is a string of numbers, each followed by an
// underscore. In the third case 61 points pass six limits of 10, from level 9 to 15, so skins 2
// and 3 are both added and the higher one is worn.
TEST(Experience, EveryFifthLevelUnlocksAndWearsAVeteranSkin) {
    struct Case {
        int from;
        std::vector<int> limits;  // index = level
        int earned;
        std::string setBefore, setAfter;
        int worn;  // veteran skin selected, 0: the selection stays
    } cases[] = {
        {3, {0, 100, 100, 100, 120, 150, 150}, 250, "0_", "0_1_", 1},  // 250 > 100, 150 > 120, 30 stays
        {5, {0, 100, 100, 100, 100, 100, 100, 100}, 101, "0_1_", "0_1_", 0},  // level 6: skin 1 is owned
        {9, std::vector<int>(30, 10), 61, "0_1_", "0_1_2_3_", 3},   // 9 to 15 fills the skipped skin 2
        {9, std::vector<int>(30, 100), 101, "0_1_", "0_1_2_", 2},   // level 10
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "from " << c.from);
        MatchWorld m;
        Items::setUnlockedExperienceSkins(c.setBefore);
        // -1 marks that nothing is selected, so a case without a new skin can show that the
        // selection was left alone.
        Items::setLastSelectedSkinID(-1);
        Items::setCurrentXpLevel(c.from);
        Items::setCurrentInterXp(0);
        m.step(2);
        // Replacing the limits lets a small award cross as many levels as the case needs.
        Xp().xpLevelLimits = c.limits;
        Xp().earnedXP = c.earned;
        Xp().CalculateXPlevel(false);
        EXPECT_EQ(Items::unlockedExperienceSkins(), c.setAfter);
        // The popup shows either the earned skin or the star, never both.
        EXPECT_TRUE(m.shown("Canvas/PopUpXpLevelReached/Window/EarnedSkin") == (c.worn > 0));
        EXPECT_TRUE(m.shown("Canvas/PopUpXpLevelReached/Window/Star") == (c.worn == 0));
        if (c.worn > 0) {
            EXPECT_EQ(Items::lastSelectedSkinID(), c.worn);
            EXPECT_EQ(Items::lastSelectedSkinTypeIndex(), int(SkinType::veteran));
            const SkinManager& skins = *SkinManager::instance;
            EXPECT_EQ(skins.selectedSkin.type, SkinType::veteran);
            EXPECT_EQ(skins.selectedSkin.number, c.worn);
        } else {
            EXPECT_EQ(Items::lastSelectedSkinID(), -1);
        }
    }
}

TEST(Experience, LevelReachedPopupPaysAndPreviewsTheNextSkin) {
    MatchWorld m;
    Items::setCoinCountPlayerHas(50);
    Items::setUnlockedExperienceSkins("0_1_2_");  // the skins of levels 5 and 10
    Apply(m, 11, 590, 20);  // 610 > 600: level 12 with 10, no skin due
    ASSERT_TRUE(m.shown(kLevelReached));
    EXPECT_TRUE(m.shown("Canvas/PopUpXpLevelReached/Window/Star"));
    EXPECT_EQ(TextAt(m, "Canvas/PopUpXpLevelReached/Window/Level"), "12");
    EXPECT_EQ(TextAt(m, "Canvas/PopUpXpLevelReached/Window/Reward/Value"), "50");
    EXPECT_EQ(TextAt(m, "Canvas/PopUpXpLevelReached/Window/NextSkin/Level"), "15");
    // The reward of 50 comes on top of the 50 coins stored above.
    EXPECT_EQ(Items::coinCountPlayerHas(), 100);
    GUiManager& gui = *m.gm().guiManager;
    int active = 0;
    // The comparison yields 0 or 1, so the sum counts the images in the active colour.
    for (engine::ui::Image* img : gui.newSkinProgresImages) active += img->color == gui.newSkinProgresActiveColor;
    // Level 12 is two levels past 10, where the last skin was due, so two steps towards level 15
    // are lit.
    EXPECT_EQ(active, 2);
    // The list starts at zero, so index 2 holds veteran skin 3, the one due at level 15.
    EXPECT_EQ(gui.newxtXpSkinImage->sprite, SkinManager::instance->skinsVeteran[2].Kafa);
    // The close control comes a second later and brings the menu back.
    EXPECT_FALSE(m.shown("Canvas/PopUpXpLevelReached/Window/CloseButton"));
    // Slightly more than the one second delay, so that a rounded frame time cannot leave the
    // button hidden.
    m.seconds(1.05f);
    int loads = m.world->sceneLoads();
    ASSERT_TRUE(m.press("Canvas/PopUpXpLevelReached/Window/CloseButton"));
    m.step();
    EXPECT_EQ(m.world->sceneLoads(), loads + 1);
}

TEST(Experience, AtTheLevelCapNoExperienceIsOffered) {
    MatchWorld m;
    Items::setCurrentXpLevel(100);  // 100 / 5 = 20 veteran skins: all earned
    Statistics(m, 120, 4);
    EXPECT_TRUE(m.shown(kStats));
    EXPECT_FALSE(m.shown(kDouble));
    // Two minutes and four kills would earn something at a lower level; here nothing is credited.
    EXPECT_EQ(Xp().earnedXP, 0);
    int loads = m.world->sceneLoads();
    // With no offer to answer, the continue button is available and leads back by loading the
    // scene.
    ASSERT_TRUE(m.press("Canvas/StatisticsPopUp/Window/ContinueButton"));
    m.step();
    EXPECT_EQ(m.world->sceneLoads(), loads + 1);
    EXPECT_EQ(Items::currentXpLevel(), 100);
}

TEST(Experience, TheMenuShowsTheLevelAndItsProgress) {
    MatchWorld m;
    Items::setCurrentXpLevel(2);
    Items::setCurrentInterXp(60);
    m.world->loadSceneNow("main");  // the display is set when the scene is made
    m.step(2);
    EXPECT_EQ(TextAt(m, "Canvas/MainMenu/Experience/Badge/Level"), "2");
    EXPECT_EQ(TextAt(m, "Canvas/MainMenu/Experience/Xp"), "60");
    EXPECT_EQ(TextAt(m, "Canvas/MainMenu/Experience/Next"), "150");
    // The bar is the experience within the level divided by the level's limit: 60 / 150 = 0.4.
    EXPECT_FLOAT_EQ(m.gm().guiManager->currentInterXpProgresImage->fillAmount(), 0.4f);
}

TEST(Experience, TournamentAndBattleRoyaleOpenFromLevelThree) {
    // 2 and 3 lie on either side of the border, and each level gets its own scene so that the
    // locks are set up afresh.
    for (int level : {1, 2, 3, 7}) {
        SCOPED_TRACE(level);
        MatchWorld m;
        Items::setCurrentXpLevel(level);
        m.step(2);
        bool open = level >= 3;
        EXPECT_EQ(m.gm().guiManager->tournamentBtn->interactable, open);
        EXPECT_EQ(m.gm().guiManager->brBtn->interactable, open);
        EXPECT_EQ(m.shown("Canvas/MainMenu/TournamentLock"), !open);
        EXPECT_EQ(m.shown("Canvas/MainMenu/BattleRoyaleLock"), !open);
        // A press on a locked button has to be refused, not merely drawn as locked.
        EXPECT_EQ(m.press("Canvas/MainMenu/TournamentButton"), open);
    }
}

TEST(ExperienceLimits, ALimitListThatEndsOrIsMissingLosesNothing) {
    MatchWorld m;
    m.step(2);
    XpManager& xp = *XpManager::instance;
    xp.xpLevelLimits = {0, 100, 150};
    // The index is the level, so the entry at 0 is only a filler and level 2 reads 150.
    EXPECT_EQ(xp.LimitOf(2), 150);
    EXPECT_EQ(xp.LimitOf(40), 150);  // past the end: the last limit
    xp.xpLevelLimits = {0, 100, 0};
    EXPECT_EQ(xp.LimitOf(2), 1);     // a zero would never end a level-up
    xp.xpLevelLimits.clear();
    // Emptied first, so that the total at the end is exactly the 5000 earned.
    Items::setCurrentInterXp(0);
    xp.earnedXP = 5000;
    xp.CalculateXPlevel(false);
    EXPECT_EQ(Items::currentXpLevel(), 1);  // no limits: nothing completes, nothing is lost
    EXPECT_EQ(Items::currentInterXp(), 5000);
}
