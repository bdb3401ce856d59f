/*
 * Checks the stored player profile from three sides: the typed accessors, the raw key store and
 * the file behind it. Two tables pair each key with its default, getter and setter, and the first
 * tests walk them, so a property is covered by adding a row. Later tests take what a table cannot
 * express: file contents, the menu label, keys differing in case, upgrade tracks out of range and
 * the static values kept outside the store. A typical test writes through a setter and reads back
 * through either side, with Relaunch between them where the value has to outlast the running game.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/widgets.h"
#include "match/game_manager.h"
#include "progression/items.h"
#include "progression/params.h"
#include "progression/prefs.h"
#include "profile_fixture.h"
#include "ui/gui_manager.h"

using progression_test::ProfileFixture;

namespace {

// One stored integer. `flushes` records whether the setter saves by itself, and is compared with
// the store's pending flag after a write.
struct IntProperty {
    const char* key;
    int def;
    std::function<int()> get;
    std::function<void(int)> set;
    bool flushes;
};

// Row order matters a little: sampleValue takes the row index, so moving a row changes the numbers
// written. Only bestScore has `flushes` false.
std::vector<IntProperty> intProperties() {
    return {
        {"bestScore", 0, Items::bestScore, Items::setBestScore, false},
        {"coinCountPlayerHas", 50, Items::coinCountPlayerHas, Items::setCoinCountPlayerHas, true},
        {"currentXpLevel", 1, Items::currentXpLevel, Items::setCurrentXpLevel, true},
        {"currentInterXp", 0, Items::currentInterXp, Items::setCurrentInterXp, true},
        {"lastSelectedSkin", -1, Items::lastSelectedSkinID, Items::setLastSelectedSkinID, true},
        {"lastSelectedSkinTypeIndex", 0, Items::lastSelectedSkinTypeIndex, Items::setLastSelectedSkinTypeIndex, true},
        {"ghostBoosterYouHave", 2, Items::ghostBoosterYouHave, Items::setGhostBoosterYouHave, true},
        {"doubleGrowBoosterYouHave", 2, Items::doubleGrowBoosterYouHave, Items::setDoubleGrowBoosterYouHave, true},
        {"upgradePrice_1", 50, Params::currentPriceUpgrade_1, Params::setCurrentPriceUpgrade_1, true},
        {"upgradePrice_2", 50, Params::currentPriceUpgrade_2, Params::setCurrentPriceUpgrade_2, true},
        {"upgradePrice_3", 50, Params::currentPriceUpgrade_3, Params::setCurrentPriceUpgrade_3, true},
        {"upgradePrice_4", 50, Params::currentPriceUpgrade_4, Params::setCurrentPriceUpgrade_4, true},
        {"upgradeLevel_1", 1, Params::currentLevelUpgrade_1, Params::setCurrentLevelUpgrade_1, true},
        {"upgradeLevel_2", 1, Params::currentLevelUpgrade_2, Params::setCurrentLevelUpgrade_2, true},
        {"upgradeLevel_3", 1, Params::currentLevelUpgrade_3, Params::setCurrentLevelUpgrade_3, true},
        {"upgradeLevel_4", 1, Params::currentLevelUpgrade_4, Params::setCurrentLevelUpgrade_4, true},
    };
}

struct StringProperty {
    const char* key;
    const char* def;
    std::function<std::string()> get;
    std::function<void(const std::string&)> set;
};

// The defaults are compared character by character. The experience list starts as "0_" without a
// leading underscore, while the primative list starts as "_0_".
std::vector<StringProperty> stringProperties() {
    return {
        {"unlockedExperienceSkins", "0_", Items::unlockedExperienceSkins, Items::setUnlockedExperienceSkins},
        {"unlockedPrimativeSkins", "_0_", Items::unlockedPrimativeSkins, Items::setUnlockedPrimativeSkins},
        {"unlockedUniqueSkins", "_", Items::unlockedUniqueSkins, Items::setUnlockedUniqueSkins},
        {"unlockedAdsSkins", "_", Items::unlockedAdsSkins, Items::setUnlockedAdsSkins},
    };
}

}  // namespace

using ProfileStore = ProfileFixture;

TEST_F(ProfileStore, FreshProfileReadsTheDefaults) {
    for (const IntProperty& p : intProperties()) EXPECT_EQ(p.get(), p.def) << p.key;
    for (const StringProperty& p : stringProperties()) EXPECT_EQ(p.get(), p.def) << p.key;
    // Reading a default never writes it.
    EXPECT_TRUE(Prefs::store().all().empty());
}

// A value of its own for each property, inside its range (upgrade levels run 1 to 15,
// prices 50 to 190).
int sampleValue(const IntProperty& p, int index) {
    // With the present rows the prices sit at index 8 to 11 and give 68 to 71. The levels sit at
    // 12 to 15 and give 14, 2, 3 and 4, because 12 % 13 is 12 and 13 % 13 starts again at 0. The
    // modulo keeps any index within 2 to 14.
    std::string key = p.key;
    if (key.rfind("upgradeLevel_", 0) == 0) return 2 + index % 13;
    if (key.rfind("upgradePrice_", 0) == 0) return 60 + index;
    return 1000 + index;
}

// Every write comes before the first read. If two setters shared a key, the later one would
// overwrite the earlier value and the read would show it.
TEST_F(ProfileStore, EveryPropertyUsesItsOwnKeyAndSurvivesARelaunch) {
    int i = 0;
    for (const IntProperty& p : intProperties()) p.set(sampleValue(p, i++));
    for (const StringProperty& p : stringProperties()) p.set(std::string("_") + p.key + "_");
    // bestScore is not flushed by its own write; leaving the game saves it.
    Relaunch();
    // Starting again from 0 makes the second walk compute the same values the first one stored.
    i = 0;
    for (const IntProperty& p : intProperties()) {
        int v = sampleValue(p, i++);
        EXPECT_EQ(p.get(), v) << p.key;
        // Reading by the literal key catches a getter and setter that agree with each other on a
        // wrong key. No sample is -99, so a missing key cannot pass.
        EXPECT_EQ(Prefs::GetInt(p.key, -99), v) << p.key;
    }
    for (const StringProperty& p : stringProperties())
        EXPECT_EQ(Prefs::GetString(p.key), std::string("_") + p.key + "_") << p.key;
}

TEST_F(ProfileStore, SelectedSkinIsStoredUnderLastSelectedSkin) {
    Items::setLastSelectedSkinID(7);
    EXPECT_EQ(Prefs::GetInt("lastSelectedSkin", 0), 7);
    EXPECT_FALSE(Prefs::HasKey("lastSelectedSkinID"));
}

// Save after each row means the next one starts with nothing pending, so a change left by
// bestScore is not counted against its neighbour.
TEST_F(ProfileStore, FlushedWritesLeaveNothingPendingAndBestScoreWaits) {
    for (const IntProperty& p : intProperties()) {
        p.set(5);
        EXPECT_EQ(Prefs::store().hasPendingChanges(), !p.flushes) << p.key;
        Prefs::Save();
    }
    for (const StringProperty& p : stringProperties()) {
        p.set("_9_");
        EXPECT_FALSE(Prefs::store().hasPendingChanges()) << p.key;
    }
}

TEST_F(ProfileStore, FlushedValueIsInTheFileAtOnce) {
    Items::setCoinCountPlayerHas(75);
    // Set after the coins on purpose: no flushing write follows, so nothing can carry this value
    // into the file before the second reader opens it.
    Items::setBestScore(900);
    // A second reader of the same file sees what was flushed and nothing else.
    engine::PrefStore reader;
    ASSERT_TRUE(reader.open(file));
    EXPECT_EQ(reader.getInt("coinCountPlayerHas", -1), 75);
    EXPECT_FALSE(reader.hasKey("bestScore"));
}

// The chain from GameManager to guiManager to the label is wired by hand. The assertion on the
// instance comes first, so a label that stays unchanged can't be blamed on another GameManager.
TEST_F(ProfileStore, SettingCoinsRefreshesTheMenuCoinLabel) {
    engine::GameObject* go = world->createObject("GameManager");
    auto* gm = go->AddComponent<GameManager>();
    auto* gui = world->createObject("Gui")->AddComponent<GUiManager>();
    auto* label = world->createObject("Coins")->AddComponent<engine::ui::Text>();
    gui->coinCountTxt = label;
    gm->guiManager = gui;
    ASSERT_EQ(GameManager::instance, gm);

    Items::setCoinCountPlayerHas(75);
    EXPECT_EQ(label->text(), "75");
    EXPECT_EQ(Prefs::GetInt("coinCountPlayerHas", 0), 75);
}

// No GameManager is created here, so the setter has to store the value with no label to refresh.
TEST_F(ProfileStore, CoinsCanBeSetWithoutAnyMenu) {
    Items::setCoinCountPlayerHas(3);
    EXPECT_EQ(Items::coinCountPlayerHas(), 3);
}

TEST_F(ProfileStore, PlayerNameKeysDifferingInCaseStayApart) {
    Prefs::SetString("playerName", "Viper");
    Prefs::SetString("PlayerName", "Backend Viper");
    Relaunch();
    EXPECT_EQ(Prefs::GetString("playerName"), "Viper");
    EXPECT_EQ(Prefs::GetString("PlayerName"), "Backend Viper");
}

// Tracks 5 and 0 lie just outside each end of the range. The empty store shows that no key was
// made for them, and track 2 still reads its default level of 1.
TEST_F(ProfileStore, UpgradeTrackOutsideOneToFourIsIgnored) {
    Params::setCurrentLevelUpgrade(5, 9);
    Params::setCurrentPriceUpgrade(0, 9);
    EXPECT_TRUE(Prefs::store().all().empty());
    EXPECT_EQ(Params::currentLevelUpgrade(2), 1);
}

// Three values are moved away from their launch state first, so the reset has something to undo.
// The others are only compared with what a launch should give.
TEST(ProfileStatics, LaunchValues) {
    Params::isTournament = true;
    Params::battleCount = 12;
    Params::maxSizeBR = 100;
    Params::ResetStatics();
    EXPECT_EQ(Params::battleCount, 0);
    EXPECT_FALSE(Params::isTournament);
    EXPECT_TRUE(Params::isVibroOn);
    EXPECT_EQ(Params::currentTournametRound, 1);
    EXPECT_EQ(Params::tournamentTargetKillsRound_4, 25);
    EXPECT_EQ(Params::tournamentRewardRound_3, 150);
    EXPECT_EQ(Params::brPlace, 51);
    EXPECT_EQ(Params::playersBRLeftCount, 50);
    EXPECT_FLOAT_EQ(Params::maxSizeBR, 150.0f);
    EXPECT_EQ(Params::currentLocIndex, 1);
}

// The scene is loaded once before the values are set, so the second load is a true reload. Statics
// belong to the process, hence the reset at the end as well, which keeps them out of later tests.
TEST(ProfileStatics, SurviveASceneLoad) {
    Params::ResetStatics();
    engine::World w;
    w.registerScene("main", [](engine::World& world) { world.createObject("Thing"); });
    w.loadSceneNow("main");
    Params::battleCount = 4;
    Params::isTournament = true;
    w.loadSceneNow("main");
    EXPECT_EQ(Params::battleCount, 4);
    EXPECT_TRUE(Params::isTournament);
    Params::ResetStatics();
}

// The store is shared by the whole process. It is closed before it is emptied, and emptied again
// at the end so that the 7 does not reach another test.
TEST(ProfileMemory, WithoutAFileTheStoreWorksInMemory) {
    Prefs::close();
    Prefs::store().deleteAll();
    EXPECT_FALSE(Prefs::store().isPersistent());
    Items::setGhostBoosterYouHave(7);
    EXPECT_EQ(Items::ghostBoosterYouHave(), 7);
    Prefs::store().deleteAll();
}
