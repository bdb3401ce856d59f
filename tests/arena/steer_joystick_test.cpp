/*
 * Sends pointer presses, drags and lifts to the steering stick and the dash control, then checks
 * the directions they publish and where their bases and knobs end up. The fixture supplies the
 * world, the widgets and `send`; most tests here press, drag, and then compare pivot positions in
 * canvas units. The published directions and angles are static fields, so a test that depends on
 * an earlier heading writes it before the first event. Canvas y grows downwards while the
 * published y grows upwards, so the expected values flip sign between the two.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "arena/move_joystick.h"
#include "arena/player.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "match/game_manager.h"
#include "steer_controls_fixture.h"

namespace steer {
namespace {

// Between 256 and 512 neighbouring floats are about 3e-5 apart, so this leaves room for a few
// rounding steps in canvas positions.
constexpr float kEps = 1e-4f;

// Both components are checked without stopping the test, so a single failure shows which axis is
// off and `what` names the quantity.
void ExpectNear(Vec2 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, kEps) << what;
    EXPECT_NEAR(actual.y, expected.y, kEps) << what;
}

using SteerJoystick = ControlsFixture;

// A press puts the knob exactly on the base. That offset has no length and so no direction, which
// is why the old heading has to survive the touch.
TEST_F(SteerJoystick, TouchPlacesBaseAndKnobUnderTheFingerAndKeepsTheHeading) {
    MoveJoystick::direction = {0.6f, 0.8f};  // the start heading StartGame hands over
    send(PointerPhase::Down, {300, 420});
    ExpectNear(PivotPosition(*back), {300, 420}, "base");
    ExpectNear(PivotPosition(*knob), {300, 420}, "knob");
    ExpectNear(MoveJoystick::direction, {0.6f, 0.8f}, "direction");
}

TEST_F(SteerJoystick, TouchPlacesTheBaseEvenWhenTheAreaIsOffsetAndPivoted) {
    // The conversion must hold for any layout of the area, not just a top-left one.
    area->setAnchors({0.1f, 0.2f}, {0.5f, 1});
    // A pivot away from corners and centre, together with a nonzero offset, makes each term of the
    // conversion matter; one that is dropped would shift the base.
    area->pivot = {0.3f, 0.7f};
    area->anchoredPosition = {15, -25};
    back->setAnchors({0.25f, 0.5f}, {0.25f, 0.5f});
    send(PointerPhase::Down, {500, 600});
    ExpectNear(PivotPosition(*back), {500, 600}, "base");
}

struct DragCase {
    const char* label;
    Vec2 offset;        // finger minus press point, canvas units (y down)
    Vec2 direction;     // published, arena terms (y up)
    Vec2 knobOffset;    // knob minus base, canvas units
};

class SteerJoystickDrag : public ControlsFixture, public ::testing::WithParamInterface<DragCase> {};

// Worked case: the offset (300, -400) is 500 long, so its unit vector is (0.6, -0.8). Flipping y
// publishes (0.6, 0.8), while the knob keeps canvas axes and is held 100 units out, at (60, -80).
TEST_P(SteerJoystickDrag, DirectionIsTheUnitWayOfTheFingerAndTheKnobStaysInRange) {
    const DragCase& c = GetParam();
    const Vec2 press{400, 500};
    send(PointerPhase::Down, press);
    send(PointerPhase::Drag, press + c.offset);

    ExpectNear(MoveJoystick::direction, c.direction, "direction");
    EXPECT_NEAR(MoveJoystick::direction.magnitude(), 1.0f, kEps);
    // Degrees counted anticlockwise from +x, so a drag straight down the screen gives -90. The
    // tolerance is wider because degrees magnify a small error in radians.
    EXPECT_NEAR(MoveJoystick::angle, std::atan2(c.direction.y, c.direction.x) * kRad2Deg, 1e-3f);
    ExpectNear(PivotPosition(*knob) - PivotPosition(*back), c.knobOffset, "knob");
    ExpectNear(PivotPosition(*back), press, "base stays");
}

// There is no dead zone: one unit already gives a full-length direction. The knob follows the
// finger up to 100 units, and the case at exactly 100 must come out the same from either side of
// the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, SteerJoystickDrag,
    ::testing::Values(
        DragCase{"one_unit_right_steers_fully", {1, 0}, {1, 0}, {1, 0}},
        DragCase{"one_unit_up_the_screen_steers_up", {0, -1}, {0, 1}, {0, -1}},
        DragCase{"inside_range", {-30, 40}, {-0.6f, -0.8f}, {-30, 40}},
        DragCase{"exactly_on_range", {0, 100}, {0, -1}, {0, 100}},
        DragCase{"beyond_range_is_held_on_the_circle", {300, -400}, {0.6f, 0.8f}, {60, -80}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SteerJoystick, DragBackOntoTheBaseChangesNothing) {
    send(PointerPhase::Down, {400, 500});
    send(PointerPhase::Drag, {450, 500});
    // The finger is back at zero offset, which has no direction, so both the heading and the knob
    // stay as the previous drag left them.
    send(PointerPhase::Drag, {400, 500});
    ExpectNear(MoveJoystick::direction, {1, 0}, "direction");
    ExpectNear(PivotPosition(*knob), {450, 500}, "knob");
}

// Real fingers land on pixel centres of screens of any size; the base placed under them
// sits a rounding error away from the finger, which must not count as a drag.
class SteerJoystickScreens : public ControlsFixture, public ::testing::WithParamInterface<Vec2> {};

TEST_P(SteerJoystickScreens, TouchesInTheGameLayoutKeepTheHeading) {
    Canvas::setScreenSize(GetParam().x, GetParam().y);
    useSceneLayout();
    const float perPixel = 1.0f / Canvas::canvasToScreenScale();
    const Vec2 heading{0.6f, 0.8f};
    // Failures are counted and reported once, since one screen means hundreds of touches:
    // 1920x1080 gives 26 columns by 27 rows, or 702.
    int changed = 0, touches = 0;
    for (int px = 13; px < GetParam().x / 2; px += 37) {
        for (int py = 7; py < GetParam().y; py += 41) {
            // Half a pixel is added to reach the pixel centre, then the result is scaled from
            // screen pixels to canvas units.
            const Vec2 finger{(float(px) + 0.5f) * perPixel, (float(py) + 0.5f) * perPixel};
            MoveJoystick::direction = heading;
            send(PointerPhase::Down, finger);
            ++touches;
            if (!(MoveJoystick::direction == heading)) ++changed;
            // Coming back to the exact press point does not steer either.
            send(PointerPhase::Drag, finger + Vec2{0, 30});
            const Vec2 dragged = MoveJoystick::direction;
            send(PointerPhase::Drag, finger);
            // The drag of 30 units down must have published about (0, -1). Without the second
            // condition a stick that ignored drags altogether would also pass.
            if (!(MoveJoystick::direction == dragged) || dragged.y > -0.999f) ++changed;
            // Ends the touch so that the next press in the loop starts a new one.
            send(PointerPhase::Up, finger);
        }
    }
    EXPECT_EQ(changed, 0) << "of " << touches << " touches";
}

INSTANTIATE_TEST_SUITE_P(Screens, SteerJoystickScreens,
                         ::testing::Values(Vec2{1920, 1080}, Vec2{2400, 1080}, Vec2{1280, 720}, Vec2{2532, 1170},
                                           Vec2{1334, 750}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, hence
                             // "1920x1080".
                             return std::to_string(int(info.param.x)) + "x" + std::to_string(int(info.param.y));
                         });

// The drag is 200 units long, so the knob was held 100 above the base before the lift brought it
// back. The base does not return to its layout position.
TEST_F(SteerJoystick, LiftingTheFingerZeroesTheDirectionAndReturnsTheKnob) {
    send(PointerPhase::Down, {400, 500});
    send(PointerPhase::Drag, {400, 300});
    send(PointerPhase::Up, {400, 300});
    ExpectNear(MoveJoystick::direction, {0, 0}, "direction");
    ExpectNear(PivotPosition(*knob), {400, 500}, "knob");
    ExpectNear(PivotPosition(*back), {400, 500}, "base floats where the touch began");
}

// A pointer that went down outside is not followed, so even its lift leaves the direction alone,
// whereas lifting a steering finger zeroes it.
TEST_F(SteerJoystick, TouchOutsideTheAreaDoesNothing) {
    MoveJoystick::direction = {0, 1};
    Vec2 before = PivotPosition(*back);
    send(PointerPhase::Down, {1500, 500});
    send(PointerPhase::Drag, {1700, 500});
    send(PointerPhase::Up, {1700, 500});
    ExpectNear(MoveJoystick::direction, {0, 1}, "direction");
    ExpectNear(PivotPosition(*back), before, "base");
}

// Only the press has to be inside the area. The finger travels 400 units and the knob stops 100
// from the base, at x = 1000.
TEST_F(SteerJoystick, AFingerThatSlidesOutOfTheAreaKeepsSteering) {
    send(PointerPhase::Down, {900, 500});
    send(PointerPhase::Drag, {1300, 500});
    ExpectNear(MoveJoystick::direction, {1, 0}, "direction");
    ExpectNear(PivotPosition(*knob), {1000, 500}, "knob");
}

TEST_F(SteerJoystick, ResetPutsTheKnobOnTheBaseAndZeroesTheDirection) {
    send(PointerPhase::Down, {400, 500});
    send(PointerPhase::Drag, {480, 500});
    // The finger is still down here, so Reset has to clear the stick without waiting for a lift.
    stick->Reset();
    ExpectNear(MoveJoystick::direction, {0, 0}, "direction");
    ExpectNear(PivotPosition(*knob), PivotPosition(*back), "knob");
}

// ---------------------------------------------------------------- the dash control

// A snake that only records what the dash control asks of it.
struct DashSpy : Player {
    int starts = 0, ends = 0;
    // The overrides only count and do not call the base class, so no real dash runs and the tests
    // see just the requests.
    void StartFireJoystick() override { ++starts; }
    void EndFireJoystick() override { ++ends; }
};

struct SteerDashControl : ControlsFixture {
    GameObject* gmObject = nullptr;
    GameManager* gm = nullptr;
    DashSpy spy;
    FireJoystick* fire = nullptr;
    RectTransform* fireBack = nullptr;
    RectTransform* fireKnob = nullptr;

    SteerDashControl() {
        gmObject = world.createObject("GameManager");
        gm = gmObject->AddComponent<GameManager>();
        GameManager::instance = gm;
        gm->myPlayer = &spy;

        fire = addDashControl(false, &fireBack, &fireKnob);
    }
    // The spy is a member of this class and is destroyed before the base fixture, so the manager
    // must let go of its pointer first.
    ~SteerDashControl() override { gm->myPlayer = nullptr; }
};

TEST_F(SteerDashControl, PressStartsTheDashAndReleaseEndsIt) {
    // Set before the first step because Start reads the mode there, and hides the knob when it is
    // on.
    fire->isJusrPress = true;
    world.step();  // Start hides the knob
    EXPECT_FALSE(fireKnob->gameObject()->activeSelf());

    send(PointerPhase::Down, {1500, 500}, 3);
    EXPECT_EQ(spy.starts, 1);
    EXPECT_TRUE(FireJoystick::isDown);
    // Moving the held finger must not ask for a second dash; one press is one start.
    send(PointerPhase::Drag, {1600, 400}, 3);
    EXPECT_EQ(spy.starts, 1);
    send(PointerPhase::Up, {1600, 400}, 3);
    EXPECT_EQ(spy.ends, 1);
    EXPECT_FALSE(FireJoystick::isDown);
}

TEST_F(SteerDashControl, SteeringAndDashingWithTwoFingersAtOnce) {
    fire->isJusrPress = true;
    // All three events are handled in one step. Pointer 0 steers and pointer 1 dashes, so the drag
    // of pointer 0 must reach the stick although another finger went down in between.
    world.pushPointer({PointerPhase::Down, 0, {400, 500}});
    world.pushPointer({PointerPhase::Down, 1, {1500, 500}});
    world.pushPointer({PointerPhase::Drag, 0, {400, 400}});
    world.step();
    EXPECT_EQ(spy.starts, 1);
    ExpectNear(MoveJoystick::direction, {0, 1}, "direction");
}

TEST_F(SteerDashControl, WithoutPlainButtonModeTheControlOnlyMovesItsKnob) {
    fire->isJusrPress = false;
    world.step();
    EXPECT_TRUE(fireKnob->gameObject()->activeSelf());
    MoveJoystick::direction = {0.6f, 0.8f};
    Vec2 base = PivotPosition(*fireBack);
    // Unlike the steering stick, this base stays where the layout put it, so a press 50 units to
    // its right moves the knob there at once.
    send(PointerPhase::Down, base + Vec2{50, 0});
    ExpectNear(PivotPosition(*fireKnob) - base, {50, 0}, "knob follows");
    send(PointerPhase::Drag, base + Vec2{0, 300});
    ExpectNear(PivotPosition(*fireKnob) - base, {0, 100}, "knob held on range");
    ExpectNear(FireJoystick::direction, {0, -1}, "its own direction");
    EXPECT_NEAR(FireJoystick::angle, -90.0f, 1e-3f);
    ExpectNear(MoveJoystick::direction, {0.6f, 0.8f}, "the snake's steering is untouched");
    EXPECT_TRUE(FireJoystick::isDown);
    send(PointerPhase::Up, base + Vec2{0, 300});
    ExpectNear(PivotPosition(*fireKnob), base, "knob back");
    EXPECT_EQ(spy.starts, 0);
    EXPECT_EQ(spy.ends, 0);
}

TEST_F(SteerDashControl, PressWithNoSnakeIsHarmless) {
    fire->isJusrPress = true;
    // With no player set, press and release must skip the dash calls and still leave `isDown`
    // cleared.
    gm->myPlayer = nullptr;
    send(PointerPhase::Down, {1500, 500});
    send(PointerPhase::Up, {1500, 500});
    EXPECT_FALSE(FireJoystick::isDown);
}

}  // namespace
}  // namespace steer
