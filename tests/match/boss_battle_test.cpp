// The 90-second timer, the red warning, the boss battle and its two endings.
#include <gtest/gtest.h>

#include <algorithm>

#include "arena/collision_system.h"
#include "engine/media/audio.h"
#include "match/match_fixture.h"
#include "progression/roulette_manager.h"

using namespace match_test;

namespace {

struct BossFixture : ::testing::Test {
    MatchWorld m;
    void SetUp() override {
        m.keepPlayerAlive();
        m.step(2);
        m.startQuickMatch();
    }
    // Steps until the boss battle begins; the frame before it is left out.
    void runToBoss() {
        ASSERT_TRUE(m.stepUntil([&] { return Params::isBossBattle; }, 95 * 60));
    }
    Player* boss() const { return m.gm().allPlayers.size() > 1 ? m.gm().allPlayers[1] : nullptr; }
};

}  // namespace

TEST_F(BossFixture, RedTimerAndLargeCountdownComeAt84Seconds) {
    ASSERT_TRUE(m.stepUntil([&] { return BattleTimer::timer >= 83.9f; }, 90 * 60));
    EXPECT_FALSE(m.shown("Canvas/HUD/PanelClassic/RedTimer"));
    EXPECT_EQ(TextAt(m, "Canvas/HUD/PanelClassic/RedTimer/BigTimer"), "");
    ASSERT_TRUE(m.stepUntil([&] { return BattleTimer::timer >= 84; }, 60));
    // The same frame that reaches 84 seconds shows the warning and the large countdown.
    EXPECT_TRUE(m.shown("Canvas/HUD/PanelClassic/RedTimer"));
    EXPECT_TRUE(m.shown("Canvas/HUD/PanelClassic/RedTimer/BigTimer"));
    std::string big = TextAt(m, "Canvas/HUD/PanelClassic/RedTimer/BigTimer");
    EXPECT_TRUE(big == "0:06" || big == "0:05") << big;
    EXPECT_EQ(TextAt(m, "Canvas/HUD/PanelClassic/Timer/TimerText"), big);
    // The warning over the middle of the screen leaves the touches to the controls.
    EXPECT_EQ(m.router.hit({760, 450}), m.find("Canvas/HUD/Joystick/MoveArea")->GetComponent<MoveJoystick>());
    EXPECT_EQ(m.router.hit({1160, 450}), m.find("Canvas/HUD/Joystick/DashArea")->GetComponent<FireJoystick>());
    EXPECT_FALSE(Params::isBossBattle);
    EXPECT_EQ(m.gm()._GameMode, GameMode::FastGame);
}

TEST_F(BossFixture, BossBattleStartsInTheFrameThatReachesNinetySeconds) {
    ASSERT_TRUE(m.stepUntil([&] { return BattleTimer::timer >= 90; }, 95 * 60));
    EXPECT_TRUE(Params::isBossBattle);
    EXPECT_EQ(m.gm()._GameMode, GameMode::Boss);
}

TEST_F(BossFixture, AtNinetySecondsEveryBotDiesAndOneBossArrives) {
    ASSERT_TRUE(m.stepUntil([&] { return BattleTimer::timer >= 89.5f; }, 95 * 60));
    int bots = m.bots();
    int botParts = 0;
    for (Player* p : m.gm().allPlayers)
        if (!p->IsPlayer()) botParts += p->partCount();
    int deadBefore = CollisionSystem::instance->deadBodyCount();
    runToBoss();

    EXPECT_EQ(bots, 9);
    EXPECT_EQ(m.gm()._GameMode, GameMode::Boss);
    EXPECT_FALSE(m.shown("Canvas/HUD/PanelClassic/RedTimer"));
    EXPECT_FALSE(m.shown("Canvas/HUD/PanelClassic/RedTimer/BigTimer"));  // no large 0:00 over the fight
    EXPECT_TRUE(m.shown("Canvas/FaderBossFight"));
    EXPECT_FALSE(m.shown("Canvas/HUD/Joystick"));
    ASSERT_EQ(m.gm().allPlayers.size(), 2u);
    Player* me = m.gm().allPlayers[0];
    EXPECT_TRUE(me->IsPlayer());
    EXPECT_TRUE(me->isPause);
    Player* b = boss();
    EXPECT_EQ(b->name, "BOSS");
    EXPECT_EQ(b->nameTxt->text(), "BOSS");
    EXPECT_GE(b->length, 500);
    EXPECT_LT(b->length, 900);
    EXPECT_GE(b->partCount(), 51);
    EXPECT_LE(b->partCount(), 90);
    engine::Vec3 at = b->head->Position();
    EXPECT_GE(at.x, 14.f);
    EXPECT_LE(at.x, 26.f);
    // Every bot left its whole body on the ground, and no name floats where it died.
    EXPECT_GE(CollisionSystem::instance->deadBodyCount(), deadBefore + botParts);
    std::vector<engine::ui::Text*> labels;
    m.find("NameCanvas")->GetComponentsInChildren(labels);
    int named = 0;
    for (engine::ui::Text* t : labels) named += t->text().empty() ? 0 : 1;
    EXPECT_EQ(named, 1);  // the boss's

    // The player neither moves nor steers during the fade.
    engine::Vec3 frozen = me->head->Position();
    m.step(120);
    EXPECT_EQ(me->head->Position(), frozen);
    EXPECT_TRUE(me->isUsingGhostBooster);
    EXPECT_EQ(m.gm().allPlayers.size(), 2u);  // nothing replaced the dead bots

    // Four seconds after the start the player is moved into the small arena.
    m.step(2 * 60 + 2);
    EXPECT_FALSE(me->isPause);
    EXPECT_FALSE(m.shown("Canvas/FaderBossFight"));
    EXPECT_TRUE(m.shown("Canvas/HUD/Joystick"));
    engine::Vec3 p = me->head->Position();
    EXPECT_LE(p.x, 5.f);
    EXPECT_LE(p.y, 5.f);
    m.step(300);
    for (Player* s : m.gm().allPlayers) {
        engine::Vec3 h = s->head->Position();
        EXPECT_LE(h.x, 40.f);
        EXPECT_LE(h.y, 40.f);
    }
    EXPECT_TRUE(Params::isBossBattle);  // never started again
}

TEST_F(BossFixture, KillingTheBossWinsAndTheNextMatchStartsClean) {
    runToBoss();
    m.seconds(4.2f);
    Player* me = m.gm().myPlayer;
    boss()->Loose(0, true);  // the player's bite at the head
    m.step();
    EXPECT_TRUE(Params::isBossDefeat);
    EXPECT_TRUE(m.shown("Canvas/WinBoss"));
    EXPECT_EQ(m.gm().gameState, GameState::GameOver);
    EXPECT_FALSE(me->isDead);
    EXPECT_EQ(Prefs::GetInt("battleCount", 0), 1);
    engine::Vec3 frozen = me->head->Position();
    m.step(60);
    EXPECT_EQ(me->head->Position(), frozen);

    const int coins = Items::coinCountPlayerHas();
    m.recordScreens = true;
    m.walkEndOfMatch();
    ASSERT_GE(m.screensShown.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(m.screensShown.begin(), m.screensShown.begin() + 3),
              (std::vector<std::string>{"RoulettePopup", "LocationProgressPopup", "StatisticsPopUp"}));
    // The roulette's plain take with the beaten boss's bonus (and 50 more on a level-up).
    const int base = RouletteManager::BaseRewardFor(Params::playerScore, true);
    const int levelUps = Items::currentXpLevel() - 1;
    EXPECT_EQ(Items::coinCountPlayerHas(), coins + base + 50 * levelUps);
    EXPECT_EQ(m.gm().gameState, GameState::MainMenu);
    EXPECT_FALSE(Params::isBossBattle);
    EXPECT_EQ(m.gm()._GameMode, GameMode::FastGame);
    m.startQuickMatch();
    EXPECT_EQ(m.bots(), 12);
    m.step(60);
    EXPECT_GT(m.gm().myPlayer->head->Position().x + m.gm().myPlayer->head->Position().y, 0.f);
}

// The bonus belongs to the match that beat the boss: the next match, lost before its boss
// battle, pays the plain reward of its score.
TEST_F(BossFixture, TheBossBonusPaysForTheWinningMatchOnly) {
    runToBoss();
    m.seconds(4.2f);
    boss()->Loose(0, true);
    m.step();
    ASSERT_TRUE(Params::isBossDefeat);
    m.walkEndOfMatch();
    m.startQuickMatch();
    EXPECT_FALSE(Params::isBossDefeat);
    m.seconds(2);
    m.beforeStep = nullptr;
    m.gm().myPlayer->Loose(1, false);
    m.step();
    const int coins = Items::coinCountPlayerHas();
    const int level = Items::currentXpLevel();
    m.walkEndOfMatch();
    EXPECT_EQ(Items::coinCountPlayerHas(), coins + RouletteManager::BaseRewardFor(Params::playerScore, false) +
                                               50 * (Items::currentXpLevel() - level));
}

TEST_F(BossFixture, BossKilledInTheFrameThePlayerDiesEndsTheMatchOnce) {
    runToBoss();
    m.seconds(4.2f);
    m.beforeStep = nullptr;
    engine::Audio::clearHistory();
    int loads = m.world->sceneLoads();
    boss()->Loose(0, true);
    m.gm().myPlayer->Loose(1, false);  // cut in the same contact pass
    m.step();
    EXPECT_TRUE(m.shown("Canvas/WinBoss"));
    EXPECT_EQ(Prefs::GetInt("battleCount", 0), 1);
    EXPECT_TRUE(m.gm().allPlayers.empty());
    auto played = engine::Audio::playedInFrame(m.world->frameCount());
    EXPECT_EQ(std::count(played.begin(), played.end(), std::string("you_lose")), 0);
    m.walkEndOfMatch();
    EXPECT_EQ(m.world->sceneLoads(), loads + 1);
    EXPECT_EQ(Params::unlockAdsSkinCounter, 1);
    EXPECT_EQ(Prefs::GetInt("battleCount", 0), 1);
}

TEST_F(BossFixture, DeathByTheBossEndsTheMatchAsALoss) {
    runToBoss();
    m.seconds(4.2f);
    m.beforeStep = nullptr;
    m.gm().myPlayer->Loose(1, false);
    m.step();
    EXPECT_FALSE(Params::isBossDefeat);
    EXPECT_FALSE(m.shown("Canvas/WinBoss"));
    EXPECT_EQ(m.gm().gameState, GameState::GameOver);
    EXPECT_EQ(m.gm().allPlayers.size(), 1u);
    EXPECT_EQ(m.gm().allPlayers[0]->name, "BOSS");
}

TEST(BossTimer, CountdownStopsAtZeroAndFreezesTheElapsedTime) {
    MatchWorld m;
    m.step(2);
    auto* timer = m.find("BattleTimer")->GetComponent<BattleTimer>();
    timer->countdownTime = 2;
    BattleTimer::isStart = true;
    m.step();
    EXPECT_EQ(TextAt(m, "Canvas/HUD/PanelClassic/Timer/TimerText"), "0:01");
    m.seconds(2.5f);
    EXPECT_TRUE(timer->isStop);
    EXPECT_EQ(TextAt(m, "Canvas/HUD/PanelClassic/Timer/TimerText"), "0:00");
    EXPECT_EQ(TextAt(m, "Canvas/HUD/PanelClassic/RedTimer/BigTimer"), "0:00");
    float frozen = BattleTimer::timer;
    EXPECT_NEAR(frozen, 2.0f, 0.05f);
    m.seconds(1);
    EXPECT_FLOAT_EQ(BattleTimer::timer, frozen);
}
