// Opening a quick match from the menu, the player's snake, the frame step and the end of a
// match by the player's death.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/media/audio.h"
#include "engine/media/sprite_renderer.h"
#include "match/auto_driver.h"
#include "match/match_fixture.h"
#include "ui/gui_manager.h"
#include "scenes/loader_scene.h"

using namespace match_test;

// Uses a bare World because MatchWorld loads "main" in its constructor, which would skip the
// loader. The shared statics therefore have to be reset by hand before the world is made.
TEST(MatchFlow, LoaderOpensMainTwoSecondsAfterItStarts) {
    ResetProcessState(1);
    engine::World w;
    w.registerScene("Loader", buildLoaderScene);
    registerGameScenes(w);
    w.loadSceneNow("Loader");
    for (int i = 0; i < 114; ++i) w.step();  // 1.9 s
    EXPECT_EQ(w.sceneName(), "Loader");
    EXPECT_EQ(GameManager::instance, nullptr);
    // 114 + 12 = 126 frames, so the two checks stand six frames either side of the two-second mark
    // at frame 120.
    for (int i = 0; i < 12; ++i) w.step();  // 2.1 s
    EXPECT_EQ(w.sceneName(), "main");
    ASSERT_NE(GameManager::instance, nullptr);
    EXPECT_EQ(GameManager::instance->gameState, GameState::MainMenu);
    // One load for "Loader" and one for "main".
    EXPECT_EQ(w.sceneLoads(), 2);
}

TEST(MatchFlow, FreshProfileFirstQuickMatchSkipsCheckAndMeetsNineBots) {
    MatchWorld m;
    // Any check would fail against this address; the first match must not make one.
    engine::Settings::set("connectivity_check_url", "http://127.0.0.1:9/unused");
    m.step(3);
    EXPECT_EQ(m.gm().gameState, GameState::MainMenu);
    EXPECT_TRUE(m.shown("Canvas/MainMenu/QuickMatchButton"));
    ASSERT_TRUE(m.press("Canvas/MainMenu/QuickMatchButton"));
    // No frame runs between the press and the next four checks, so the menu has to hide, the fader
    // to show and the timer to start within the press itself.
    EXPECT_FALSE(m.shown("Canvas/Loader"));
    EXPECT_FALSE(m.shown("Canvas/MainMenu"));
    EXPECT_TRUE(m.shown("Canvas/Fader"));
    EXPECT_TRUE(BattleTimer::isStart);
    m.step(61);  // the snakes appear one second into the fade
    ASSERT_EQ(m.gm().gameState, GameState::InGame);
    EXPECT_TRUE(m.shown("Canvas/HUD"));
    EXPECT_TRUE(m.shown("Canvas/HUD/PanelClassic/Timer"));
    // 61 + 31 = 92 frames since the press, a little over a second and a half, by which time the
    // fader must be gone.
    m.step(31);
    EXPECT_FALSE(m.shown("Canvas/Fader"));
    EXPECT_TRUE(m.shown("Canvas/HUD/PanelClassic"));
    EXPECT_FALSE(m.shown("Canvas/HUD/PanelBR"));

    ASSERT_EQ(m.gm().allPlayers.size(), 10u);
    EXPECT_EQ(m.bots(), 9);
    EXPECT_EQ(GameManager::enemyCount, 9);
    EXPECT_TRUE(m.gm().allPlayers.front()->IsPlayer());
    EXPECT_EQ(m.gm().allPlayers.front()->playerID, 1);
    EXPECT_EQ(m.gm().allPlayers.front()->name, "Greed");
    EXPECT_EQ(Prefs::GetInt("startgame", 0), 1);
    // The log is cleared when the world is made, so both log checks speak of this match only.
    EXPECT_FALSE(engine::Log::contains("Connectivity check"));
    EXPECT_TRUE(engine::Log::contains("Содержимое списка: PlayerControl"));
}

TEST(MatchFlow, BotCountFollowsFinishedMatches) {
    struct Case {
        int battles, bots;
    } cases[] = {{0, 9}, {1, 12}, {2, 16}, {3, 20}, {7, 20}};
    // The step from 3 to 7 finished matches shows that the count stays at 20. The reset also
    // leaves enemyCount at 20, so in those two cases it is bots() that shows the snakes were
    // really made.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.battles);
        MatchWorld m;
        Prefs::SetInt("battleCount", c.battles);
        m.step(2);
        m.startQuickMatch();
        EXPECT_EQ(m.bots(), c.bots);
        EXPECT_EQ(GameManager::enemyCount, c.bots);
    }
}

// Going from level 1 to level 3 adds 40 to the length and the reward adds 180 at either level: 80
// + 180 = 260 and 120 + 180 = 300. The parts follow from the length, as in 260 / 10 + 1 = 27.
TEST(MatchFlow, StartLengthFollowsUpgradeAndReward) {
    struct Case {
        int level;
        bool rewarded;
        float length;
        int parts;  // the head and one part per 10 length
    } cases[] = {{1, false, 80, 9}, {1, true, 260, 27}, {3, false, 120, 13}, {3, true, 300, 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.level << (c.rewarded ? " rewarded" : " plain"));
        MatchWorld m;
        Params::setCurrentLevelUpgrade_1(c.level);
        m.step(2);
        // Called directly to choose the rewarded flag without going through the menu and the
        // popup. The 62 frames that follow cover the second before the snakes appear.
        m.gm().CheckGameMode(c.rewarded);
        m.step(62);
        Player* me = m.gm().myPlayer;
        ASSERT_NE(me, nullptr);
        EXPECT_FLOAT_EQ(me->length, c.length);
        EXPECT_EQ(me->partCount(), c.parts);
        // The starting length, rewarded or not, does not count as score.
        EXPECT_EQ(me->score, 0);
    }
}

TEST(MatchFlow, CameraWaitsInTheMiddleThenFollowsThePlayer) {
    MatchWorld m;
    m.step(2);
    engine::Vec3 cam = m.gm().myCamera->transform().position();
    EXPECT_FLOAT_EQ(cam.x, 50);
    EXPECT_FLOAT_EQ(cam.y, 50);
    m.startQuickMatch();
    m.step(30);
    // Head and camera are read with no step between them, so the equality below means the camera
    // takes the head's place within the same frame, without trailing behind it.
    engine::Vec3 head = m.gm().myPlayer->head->Position();
    cam = m.gm().myCamera->transform().position();
    EXPECT_FLOAT_EQ(cam.x, head.x);
    EXPECT_FLOAT_EQ(cam.y, head.y);
    EXPECT_FLOAT_EQ(cam.z, head.z - 10);
}

TEST(MatchFlow, NameLabelsFloatOverBotsAndThePlayersOwnIsEmpty) {
    MatchWorld m;
    m.step(2);
    m.startQuickMatch();
    m.step(20);
    engine::World::prepareDraw();  // the labels' objects are written for a drawing
    for (Player* p : m.gm().allPlayers) {
        ASSERT_NE(p->nameTxt, nullptr);
        engine::Vec3 h = p->head->Position();
        engine::Vec3 label = p->nameTxt->transform().position();
        EXPECT_FLOAT_EQ(label.x, h.x);
        // Half the body plus half a unit above the head's centre: a body size of 2 puts the label
        // 1.5 higher.
        EXPECT_NEAR(label.y, h.y + p->bodySize * 0.5f + 0.5f, 1e-4f);
        EXPECT_EQ(p->nameTxt->text(), p->IsPlayer() ? "" : p->name);
        EXPECT_FLOAT_EQ(p->head->Transform->rotation(), p->ForwardAngle);
    }
}

TEST(MatchFlow, GetPlayerWithIdFindsOnlyListedSnakes) {
    MatchWorld m;
    m.step(2);
    m.startQuickMatch();
    Player* second = m.gm().allPlayers[1];
    // The id counter restarts at 1 with each MatchWorld and the player's snake takes the first id.
    EXPECT_EQ(m.gm().GetPlayerWithID(1), m.gm().myPlayer);
    EXPECT_EQ(m.gm().GetPlayerWithID(second->playerID), second);
    EXPECT_EQ(m.gm().GetPlayerWithID(9999), nullptr);
}

TEST(MatchFlow, KeyMKillsThePlayerOnceAndTheMatchEndsInAFreshMenu) {
    MatchWorld m;
    m.step(2);
    m.startQuickMatch();
    engine::Audio::clearHistory();
    m.world->pressKey("M");
    // The key takes effect in this step, and frameCount() below still names the same frame, so the
    // sound count covers just the frame of the death.
    m.step();
    Player* me = m.gm().myPlayer;
    EXPECT_TRUE(me->isDead);
    EXPECT_EQ(m.gm().gameState, GameState::GameOver);
    EXPECT_EQ(m.bots(), 9);
    EXPECT_EQ(m.gm().allPlayers.size(), 9u);  // the player's snake left the list at once
    auto played = engine::Audio::playedInFrame(m.world->frameCount());
    int deaths = 0;
    for (const auto& s : played) deaths += s == "death";
    EXPECT_EQ(deaths, 1);
    // The match is counted at the death itself, before any end-of-match screen has been answered.
    EXPECT_EQ(Prefs::GetInt("battleCount", 0), 1);
    EXPECT_FALSE(BattleTimer::isStart);
    EXPECT_FLOAT_EQ(BattleTimer::timer, 0);
    EXPECT_FALSE(m.shown("Canvas/HUD"));

    // The bots move on while the game over waits.
    engine::Vec3 before = m.gm().allPlayers[0]->head->Position();
    m.step(60);
    EXPECT_NE(m.gm().allPlayers[0]->head->Position(), before);

    int loads = m.world->sceneLoads();
    m.walkEndOfMatch();
    // A failed ASSERT inside walkEndOfMatch returns from that helper only, so this check also
    // catches a walk that stopped halfway.
    EXPECT_EQ(m.world->sceneLoads(), loads + 1);
    // gm() looks up the instance at each call and so reaches the manager of the fresh scene. Don't
    // use pointers taken before the load, such as me, from here on.
    EXPECT_EQ(m.gm().gameState, GameState::MainMenu);
    EXPECT_TRUE(m.gm().allPlayers.empty());
    EXPECT_TRUE(m.shown("Canvas/MainMenu/QuickMatchButton"));
    EXPECT_EQ(Prefs::GetInt("adsSkinCounter", 0), 1);

    // The second match goes through the double-mass offer and meets 12 bots.
    m.startQuickMatch();
    EXPECT_EQ(m.bots(), 12);
}

TEST(MatchFlow, AutoDriverPlaysMatchAfterMatch) {
    MatchWorld m;
    MatchAutoDriver driver;
    // The driver acts before each world step, so a press it makes is already in effect when that
    // frame runs.
    m.beforeStep = [&] { driver.step(); };
    // A finger cannot reach the menu through the loading panel.
    m.seconds(GUiManager::kLoadingPanelSeconds - 0.1f);
    EXPECT_EQ(driver.quickMatchPresses(), 0);
    // The wait above stopped about six frames short of the panel's time; ten more cross it, and
    // the driver must press exactly once.
    m.step(10);
    EXPECT_EQ(driver.quickMatchPresses(), 1);
    ASSERT_TRUE(m.stepUntil([&] { return m.gm().gameState == GameState::InGame; }, 120));
    m.world->pressKey("M");
    // The roulette, the location, then the double-experience offer, each taken after a look.
    ASSERT_TRUE(m.stepUntil([&] { return m.world->sceneLoads() == 2; }, 700));
    // The constructor's load was the first, so a count of 2 means the menu came back after the
    // match. The list also fixes the order in which the driver answered the screens.
    EXPECT_EQ(driver.taken(), (std::vector<std::string>{"RoulettePopup", "LocationProgressPopup", "DoubleXpPopup"}));
    // Second match: past the loading panel, the menu press, then the plain start in the popup.
    ASSERT_TRUE(m.stepUntil([&] { return m.gm().gameState == GameState::InGame; }, 200 + 180));
    // The driver's counters run on across matches: two menu presses by now, but one plain start,
    // because the first match of a fresh profile has no popup.
    EXPECT_EQ(driver.quickMatchPresses(), 2);
    EXPECT_EQ(driver.plainStartPresses(), 1);
    EXPECT_EQ(m.bots(), 12);
}
