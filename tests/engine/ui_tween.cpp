/*
 * Runs tweens on one panel and checks where they stand after a counted number of frames. At normal
 * time scale a step is 1/60 s, so the expected values follow from the step count. Tweens on one
 * object share a single component, and with it one onComplete callback and one sleeping state,
 * which is what the tests on reuse, chaining and killing rely on.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace uitest {
namespace {

struct UiTween : UiFixture {
    GameObject* panel = nullptr;
    RectTransform* rt = nullptr;
    UiTween() {
        panel = widget("panel", {0, 0}, {100, 100});
        rt = panel->GetComponent<RectTransform>();
    }
};

TEST_F(UiTween, MoveReachesTargetAndCompletesOnce) {
    int done = 0;
    Tween* t = Tween::move(panel, {300, -60}, 0.5f, Tween::Ease::Linear);
    t->onComplete = [&] { ++done; };
    steps(15);
    // 15 steps are 0.25 s, half of the move. One step covers 10 units in x, so the tolerance of 1
    // also catches a start that is a frame late.
    EXPECT_NEAR(rt->anchoredPosition.x, 150, 1);
    EXPECT_NEAR(rt->anchoredPosition.y, -30, 1);
    EXPECT_TRUE(t->running());
    steps(16);
    EXPECT_EQ(rt->anchoredPosition, (Vec2{300, -60}));
    EXPECT_FALSE(t->running());
    steps(30);
    EXPECT_EQ(done, 1);
}

TEST_F(UiTween, UnscaledTweensRunWhilePausedAndScaledOnesWait) {
    world.setTimeScale(0);
    Tween::move(panel, {100, 0}, 0.25f);
    steps(20);
    EXPECT_EQ(rt->anchoredPosition, (Vec2{100, 0}));

    Tween* t = Tween::move(panel, {0, 0}, 0.25f);
    // Set after the tween has started but before its first step; until then it runs on unscaled
    // time.
    t->unscaledTime = false;
    steps(20);
    EXPECT_EQ(rt->anchoredPosition, (Vec2{100, 0}));
    world.setTimeScale(2);
    // This makes 0.3 s, enough for 0.25 s; without the time scale it would be only 0.15 s.
    steps(9);  // 9 steps of 1/30 s
    EXPECT_EQ(rt->anchoredPosition, (Vec2{0, 0}));
}

TEST_F(UiTween, ScaleWithOutBackOvershootsThenSettles) {
    panel->transform.setLocalScale({0, 0, 1});
    Tween::scale(panel, {1, 1, 1}, 0.5f, Tween::Ease::OutBack);
    float peak = 0;
    for (int i = 0; i < 40; ++i) {
        world.step();
        // The overshoot exists only between frames of the run, so the peak is tracked at every
        // step.
        peak = std::max(peak, panel->transform.localScale().x);
    }
    EXPECT_GT(peak, 1.05f);
    EXPECT_EQ(panel->transform.localScale(), (Vec3{1, 1, 1}));
}

TEST_F(UiTween, ReusesOneComponentAndCompletesAfterBothParts) {
    int done = 0;
    Tween* a = Tween::move(panel, {50, 0}, 0.1f);
    Tween* b = Tween::scale(panel, {2, 2, 1}, 0.5f);
    EXPECT_EQ(a, b);
    b->onComplete = [&] { ++done; };
    // The move ends after 6 steps but the scale needs 30, so the callback has to wait for the
    // longer part.
    steps(10);
    EXPECT_EQ(rt->anchoredPosition, (Vec2{50, 0}));
    EXPECT_EQ(done, 0);
    steps(25);
    EXPECT_EQ(done, 1);
    int tweens = 0;
    for (auto& c : panel->components()) tweens += dynamic_cast<Tween*>(c.get()) != nullptr;
    EXPECT_EQ(tweens, 1);
}

TEST_F(UiTween, CallbackCanChainTheNextTween) {
    std::vector<std::string> order;
    Tween::move(panel, {100, 0}, 0.1f)->onComplete = [&] {
        order.push_back("out");
        // Replaces onComplete on the very component that is calling it. Completion must leave the
        // new callback in place, or "back" would never be logged.
        Tween::move(panel, {0, 0}, 0.1f)->onComplete = [&] { order.push_back("back"); };
    };
    steps(30);
    EXPECT_EQ(order, (std::vector<std::string>{"out", "back"}));
    EXPECT_EQ(rt->anchoredPosition, (Vec2{0, 0}));
}

TEST_F(UiTween, KillStopsWhereItIsWithoutCompleting) {
    int done = 0;
    Tween::move(panel, {600, 0}, 1.0f, Tween::Ease::Linear)->onComplete = [&] { ++done; };
    steps(30);
    Tween::kill(panel);
    Vec2 at = rt->anchoredPosition;
    steps(60);
    EXPECT_EQ(rt->anchoredPosition, at);
    EXPECT_NEAR(at.x, 300, 1);
    EXPECT_EQ(done, 0);
}

TEST_F(UiTween, ANewTweenDoesNotInheritAFinishedOnesCallback) {
    int done = 0;
    Tween::move(panel, {10, 0}, 0.05f)->onComplete = [&] { ++done; };
    steps(10);
    Tween::move(panel, {20, 0}, 0.05f);
    steps(10);
    // A callback left over from the first tween would make this 2.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(rt->anchoredPosition, (Vec2{20, 0}));
}

// A finished tween leaves the frame's updates; starting it again, in any of its kinds, wakes
// it at once, and a kill leaves it asleep until the next start.
TEST_F(UiTween, AFinishedTweenSleepsUntilItIsStartedAgain) {
    Tween* t = Tween::move(panel, {40, 0}, 0.1f, Tween::Ease::Linear);
    steps(7);
    EXPECT_TRUE(t->updatesAsleep());
    int done = 0;
    EXPECT_EQ(Tween::scale(panel, {2, 2, 1}, 0.1f, Tween::Ease::Linear), t);
    EXPECT_FALSE(t->updatesAsleep());
    t->onComplete = [&] { ++done; };
    // Three of six steps take the scale from 1 to 1.5, so the step right after waking must already
    // count.
    steps(3);
    EXPECT_NEAR(panel->transform.localScale().x, 1.5f, 0.01f);
    steps(10);
    EXPECT_EQ(panel->transform.localScale(), (Vec3{2, 2, 1}));
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(t->updatesAsleep());

    Tween::fade(panel, 0, 0.1f, Tween::Ease::Linear);
    steps(3);
    Tween::kill(panel);
    steps(1);
    EXPECT_TRUE(t->updatesAsleep());
    const float alpha = panel->GetComponent<CanvasGroup>()->alpha;
    EXPECT_NEAR(alpha, 0.5f, 0.01f);
    Tween::move(panel, {0, 0}, 0.1f)->onComplete = [&] { ++done; };
    steps(10);
    EXPECT_EQ(rt->anchoredPosition, (Vec2{0, 0}));
    // The killed fade must not resume when a move wakes the same component.
    EXPECT_EQ(panel->GetComponent<CanvasGroup>()->alpha, alpha);
    EXPECT_EQ(done, 2);
}

// A copy made in the middle of a fade fades its own group; the original's goes on alone.
TEST_F(UiTween, ACopyMadeDuringAFadeFadesItsOwnGroup) {
    Tween::fade(panel, 0, 0.5f, Tween::Ease::Linear);
    steps(15);
    GameObject* copy = world.instantiate(*panel, &canvasObject->transform);
    Tween::kill(panel);
    steps(30);
    // If the copy's tween still pointed at the original's group, this alpha would go on to 0 and
    // the copy's would stay at 0.5.
    EXPECT_NEAR(panel->GetComponent<CanvasGroup>()->alpha, 0.5f, 0.01f);
    EXPECT_EQ(copy->GetComponent<CanvasGroup>()->alpha, 0.0f);
}

}  // namespace
}  // namespace uitest
