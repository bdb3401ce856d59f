// The program's dump of a match, and that a seed replays the same match.
#include <gtest/gtest.h>

#include "arena/autopilot.h"
#include "match/auto_driver.h"
#include "match/match_dump.h"
#include "match/match_fixture.h"
#include "ui/gui_manager.h"

using namespace match_test;

namespace {

// Builds the world, driver and autopilot anew at each call and drops them on return, so a later
// run starts from the state the MatchWorld constructor resets. The pilot gets the match's seed
// too, which makes the seed the one input that differs between runs of equal length.
std::string PlayFor(uint64_t seed, int frames) {
    MatchWorld m(seed);
    MatchAutoDriver driver;
    Autopilot pilot(seed);
    m.beforeStep = [&] {
        driver.step();
        pilot.step();
    };
    m.step(frames);
    // dumpGame takes no world, so it has to be called while m is alive; the string is complete
    // before the locals are destroyed.
    return dumpGame().dump();
}

}  // namespace

TEST(MatchDump, SameSeedGivesTheSameMatch) {
    // 2400 frames, or 40 seconds at the 60 frames a second that seconds() counts with.
    std::string a = PlayFor(99, 40 * 60);
    std::string b = PlayFor(99, 40 * 60);
    EXPECT_EQ(a, b);
    // Without this second seed, a dump that ignored the match would also pass the equality above.
    std::string c = PlayFor(100, 40 * 60);
    EXPECT_NE(a, c);
}

TEST(MatchDump, GameObjectListsTheMatchAndEverySnake) {
    MatchWorld m;
    m.step(2);
    m.startQuickMatch();
    m.seconds(1.2f);
    nlohmann::ordered_json g = dumpGame();
    std::vector<std::string> keys;
    // ordered_json keeps keys in insertion order, so the comparison fixes the order of the
    // sections as well as their names.
    for (auto it = g.begin(); it != g.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"gameState", "mode", "timer", "timerRunning", "isBossBattle",
                                              "enemyCount", "kills", "eaten", "food", "deadBodies", "leaderboard",
                                              "br", "snakes", "tournament", "xp", "screens", "pause", "upgrades",
                                              "boosters", "settings", "shop", "adsSkins", "menu"}));
    EXPECT_EQ(g["gameState"], "InGame");
    EXPECT_EQ(g["mode"], "FastGame");
    EXPECT_EQ(g["enemyCount"], 9);
    EXPECT_EQ(g["timerRunning"], true);
    EXPECT_GT(g["food"].get<int>(), 200);
    EXPECT_EQ(g["leaderboard"], TextAt(m, "Canvas/HUD/PanelClassic/Leaderboard/List"));
    // Nine bots and the player. A wrong count ends the test here, before the elements are indexed.
    ASSERT_EQ(g["snakes"].size(), 10u);
    const auto& me = g["snakes"][0];
    std::vector<std::string> snakeKeys;
    for (auto it = me.begin(); it != me.end(); ++it) snakeKeys.push_back(it.key());
    EXPECT_EQ(snakeKeys, (std::vector<std::string>{"id", "name", "player", "dead", "length", "score", "maxScore",
                                                   "bodySize", "parts", "head", "speedScale", "ghost", "doubleGrow",
                                                   "onAttack", "skin"}));
    EXPECT_EQ(me["id"], 1);
    EXPECT_EQ(me["player"], true);
    EXPECT_EQ(me["skin"], "default");
    EXPECT_EQ(me["parts"], m.gm().myPlayer->partCount());
    EXPECT_EQ(g["snakes"][1]["player"], false);
    EXPECT_TRUE(g["snakes"][1]["skin"].is_object());
}

TEST(MatchDump, ScreensListWhatShowsTopFirst) {
    MatchWorld m;
    // Has to follow the constructor, which empties the stored profile.
    Prefs::SetInt("battleCount", 1);  // the double-mass offer comes up over the menu
    m.step(2);
    EXPECT_EQ(dumpGame()["screens"], nlohmann::ordered_json::array({"LoadingPanel", "MainMenu"}));
    m.seconds(GUiManager::kLoadingPanelSeconds);
    EXPECT_EQ(dumpGame()["screens"], nlohmann::ordered_json::array({"MainMenu"}));
    ASSERT_TRUE(m.press("Canvas/MainMenu/QuickMatchButton"));
    ASSERT_TRUE(m.stepUntil([&] { return m.shown("Canvas/DoubleMassPopup"); }, 600));
    EXPECT_EQ(dumpGame()["screens"], nlohmann::ordered_json::array({"DoubleMassPopup", "MainMenu"}));
    ASSERT_TRUE(m.press("Canvas/DoubleMassPopup/PlainStartButton"));
    ASSERT_TRUE(m.stepUntil([&] { return m.gm().gameState == GameState::InGame; }, 200));
    // Gets past the fade, as startQuickMatch does; that helper would press through the popup with
    // no chance to dump it.
    m.step(40);
    EXPECT_EQ(dumpGame()["screens"], nlohmann::ordered_json::array({"HUD"}));
}
