// The menu and in-match display that the match writes.
#include <gtest/gtest.h>

#include "match/match_fixture.h"
#include "ui/gui_manager.h"

using namespace match_test;

TEST(HudTimer, CountdownFormat) {
    struct Case {
        float countdown;
        const char* text;
    } cases[] = {{90, "1:30"}, {89.98f, "1:29"}, {60, "1:00"}, {59.99f, "0:59"}, {6, "0:06"}, {5.5f, "0:05"},
                 {0.4f, "0:00"}, {0, "0:00"}};
    for (const Case& c : cases) EXPECT_EQ(BattleTimer::Format(c.countdown), c.text) << c.countdown;
}

// Every frame of a match the label shows the countdown as Format gives it, over the change
// of each second and of the minute, and a text written over it is put right the next frame.
TEST(HudTimer, LabelFollowsTheCountdownEveryFrame) {
    MatchWorld m;
    m.step(2);
    m.startQuickMatch();
    auto* timer = m.world->findObjectOfType<BattleTimer>();
    ASSERT_NE(timer, nullptr);
    ASSERT_TRUE(BattleTimer::isStart);
    const std::string label = "Canvas/HUD/PanelClassic/Timer/TimerText";
    timer->countdownTime = 61.5f;
    std::string last;
    int changes = 0;
    for (int frame = 0; frame < 150; ++frame) {
        m.step();
        const std::string shown = TextAt(m, label);
        ASSERT_EQ(shown, BattleTimer::Format(timer->countdownTime)) << "frame " << frame;
        changes += shown != last;
        last = shown;
        if (frame == 70) m.find(label)->GetComponent<engine::ui::Text>()->setText("x");
    }
    EXPECT_GE(changes, 3);  // 1:01, 1:00, 0:59
}

TEST(HudMenu, FreshProfileMenuShowsBestScoreAndCoins) {
    MatchWorld m;
    m.step(2);
    EXPECT_TRUE(m.shown("Canvas/MainMenu"));
    EXPECT_FALSE(m.shown("Canvas/HUD"));
    EXPECT_TRUE(m.shown("Canvas/CoinInterface"));
    EXPECT_EQ(TextAt(m, "Canvas/MainMenu/BestScore/Value"), "0");
    EXPECT_EQ(TextAt(m, "Canvas/CoinInterface/Count"), "50");
    EXPECT_FALSE(m.shown("Canvas/DoubleMassPopup"));
    EXPECT_FALSE(m.shown("Canvas/Fader"));

    // Any change of the coin count shows on the menu at once.
    Items::setCoinCountPlayerHas(75);
    EXPECT_EQ(TextAt(m, "Canvas/CoinInterface/Count"), "75");
}

TEST(HudMatch, ScoreLabelsFollowTheSnakeAndKeepTheBestOfTheMatch) {
    MatchWorld m;
    m.step(2);
    m.startQuickMatch();
    Player* me = m.gm().myPlayer;
    me->Earn(100);
    EXPECT_EQ(TextAt(m, "Canvas/HUD/ScorePanel/Score"), std::to_string(me->score));
    EXPECT_EQ(TextAt(m, "Canvas/HUD/ScorePanel/MaxScore"), std::to_string(me->score));
    int best = me->score;
    me->Loose(6, false);
    EXPECT_EQ(TextAt(m, "Canvas/HUD/ScorePanel/Score"), std::to_string(me->score));
    EXPECT_LT(me->score, best);
    EXPECT_EQ(TextAt(m, "Canvas/HUD/ScorePanel/MaxScore"), std::to_string(best));
}

TEST(HudMatch, StartShowsTheHudAndItsControls) {
    MatchWorld m;
    m.step(2);
    m.startQuickMatch();
    GUiManager* gui = m.gm().guiManager;
    EXPECT_FALSE(m.shown("Canvas/MainMenu"));
    EXPECT_FALSE(m.shown("Canvas/CoinInterface"));
    EXPECT_TRUE(m.shown("Canvas/HUD"));
    EXPECT_TRUE(m.shown("Canvas/HUD/Joystick/MoveArea"));
    EXPECT_TRUE(m.shown("Canvas/HUD/Joystick/DashArea"));
    // The start's 4 s of protection run on the ghost timer: its bar shows them out of 20 s.
    ASSERT_NE(gui->ghostBoosterTimeImage, nullptr);
    EXPECT_NEAR(gui->ghostBoosterTimeImage->fillAmount(), m.gm().myPlayer->timeForGhostBooster / 20.0f, 1e-4f);
    EXPECT_LE(gui->ghostBoosterTimeImage->fillAmount(), 0.2f);
    ASSERT_NE(gui->growBoosterTimeImage, nullptr);
    EXPECT_FLOAT_EQ(gui->growBoosterTimeImage->fillAmount(), 1.0f);
    EXPECT_EQ(TextAt(m, "Canvas/HUD/ScorePanel/Score"), "0");
    EXPECT_EQ(TextAt(m, "Canvas/HUD/PanelClassic/Timer/TimerText").substr(0, 2), "1:");
    auto* dash = m.find("Canvas/HUD/Joystick/DashArea")->GetComponent<FireJoystick>();
    ASSERT_NE(dash, nullptr);
    EXPECT_TRUE(dash->isJusrPress);

    // The move area takes the left half, the dash control the right half.
    engine::ui::PointerRouter& r = m.router;
    EXPECT_EQ(r.hit({300, 700}), m.find("Canvas/HUD/Joystick/MoveArea")->GetComponent<MoveJoystick>());
    EXPECT_EQ(r.hit({1500, 300}), dash);
    // The leaderboard panel does not take presses from the dash control below it.
    EXPECT_EQ(r.hit({1700, 150}), dash);
}

TEST(HudMatch, DragOnTheLeftHalfSteersThePlayer) {
    MatchWorld m;
    m.step(2);
    m.startQuickMatch();
    m.world->pushPointer({engine::PointerPhase::Down, 0, {400, 600}});
    m.step();
    m.world->pushPointer({engine::PointerPhase::Drag, 0, {400, 500}});
    m.step(90);
    engine::Vec3 d = m.gm().myPlayer->direction();
    EXPECT_NEAR(d.x, 0, 0.05f);
    EXPECT_NEAR(d.y, 1, 0.05f);  // up on the screen is up in the arena
    EXPECT_NEAR(MoveJoystick::direction.y, 1, 1e-4f);
}

TEST(HudMatch, TapOnTheRightHalfDashes) {
    MatchWorld m;
    m.step(2);
    m.startQuickMatch();
    m.world->pushPointer({engine::PointerPhase::Down, 1, {1600, 700}});
    m.step(2);
    EXPECT_TRUE(m.gm().myPlayer->isOnAttack);
    m.world->pushPointer({engine::PointerPhase::Up, 1, {1600, 700}});
    m.step();
}
