// GameObj and the path trail.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "arena/game_obj.h"
#include "arena/path_zelkara.h"
#include "engine/core/world.h"

using engine::Vec3;

namespace {
// Copies the trail newest first: index 0 is the point added last, so expected lists read backwards
// from the order of the adds.
std::vector<Vec3> Points(const PathZelkara& path) {
    std::vector<Vec3> out;
    for (int k = 0; k < path.pointCount(); ++k) out.push_back(path.point(k));
    return out;
}
}  // namespace

TEST(ArenaPath, FirstPointAlwaysAddedThenSpacingOf06) {
    PathZelkara path;
    EXPECT_TRUE(path.empty());
    path.addPointToHead({42, -7, 0});
    ASSERT_EQ(path.pointCount(), 1);
    EXPECT_EQ(path.point(0), Vec3(42, -7, 0));

    path.addPointToHead({42.59f, -7, 0});  // 0.59 away: unchanged
    EXPECT_EQ(path.pointCount(), 1);

    path.addPointToHead({42, -6, 0});  // 1 away: added
    path.addPointToHead({42, -5, 0});
    EXPECT_EQ(Points(path), (std::vector<Vec3>{{42, -5, 0}, {42, -6, 0}, {42, -7, 0}}));
}

TEST(ArenaPath, ExactGapOfPointSixIsAccepted) {
    PathZelkara path;
    path.addPointToHead({0, 0, 0});
    // Starting from zero makes the gap exactly 0.6f, with no rounding from a subtraction, so this
    // pins the limit itself as accepted.
    path.addPointToHead({0.6f, 0, 0});
    EXPECT_EQ(path.pointCount(), 2);
}

TEST(ArenaPath, DeletePointDropsEverythingOlderAndNothingElse) {
    // The cursor is the index of the oldest point to keep, so cursor 2 leaves the three points 0,
    // 1 and 2. A cursor past the end, or -1, leaves all five.
    struct Case {
        int cursor;
        int left;
    } cases[] = {{0, 1}, {2, 3}, {3, 4}, {4, 5}, {9, 5}, {-1, 5}};
    for (const Case& c : cases) {
        PathZelkara path;
        for (int i = 0; i < 5; ++i) path.addPointToHead({float(i), 0, 0});
        path.deletePoint(c.cursor);
        std::vector<Vec3> want;
        // The adds ran x = 0 to 4, so a cursor of 2 must leave 4, 3, 2.
        for (int k = 0; k < c.left; ++k) want.push_back({float(4 - k), 0, 0});
        EXPECT_EQ(Points(path), want) << c.cursor;
    }
}

// A trail that is cut behind its tail every frame lives in the same slots for ever; one that
// outgrows its ring keeps every point in order while it grows.
TEST(ArenaPath, RingReusesItsSlotsAndGrowsWithoutLosingPoints) {
    PathZelkara path;
    const int start = path.capacity();
    for (int i = 0; i < 50 * start; ++i) {
        path.addPointToHead({float(i), 0, 0});
        // Each add makes at most eleven points and the cut brings them back to ten; in the first
        // rounds the cursor lies past the end and nothing is dropped.
        path.deletePoint(9);
    }
    EXPECT_EQ(path.capacity(), start);
    EXPECT_EQ(path.pointCount(), 10);
    EXPECT_EQ(path.point(0), Vec3(float(50 * start - 1), 0, 0));

    // Derived from the starting capacity, so the ring has to grow whatever that size is.
    const int grown = 3 * start + 5;
    for (int i = 0; i < grown; ++i) path.addPointToHead({float(1000000 + i), 0, 0});
    ASSERT_EQ(path.pointCount(), 10 + grown);
    EXPECT_GT(path.capacity(), start);
    // The newest points come first, counting down from the last add; the ten kept from the first
    // loop follow them, still in order.
    for (int k = 0; k < grown; ++k) ASSERT_EQ(path.point(k), Vec3(float(1000000 + grown - 1 - k), 0, 0)) << k;
    for (int k = 0; k < 10; ++k) EXPECT_EQ(path.point(grown + k), Vec3(float(50 * start - 1 - k), 0, 0)) << k;
}

// The walk of the body placement reads each leg from the trail instead of measuring it, so
// a kept leg must be bit for bit what the walk would measure, through ring growth and cuts.
TEST(ArenaPath, EachLegIsMeasuredFromItsTwoPoints) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> step(-1.5f, 1.5f);
    PathZelkara path;
    Vec3 p{50, 50, 0};
    for (int i = 0; i < 700; ++i) {
        // p moves on even when a point is refused for being under 0.6 from the last kept one, so a
        // leg can span several steps. Every fifth step also leaves the plane, which brings z into
        // the lengths.
        p = p + Vec3{step(rng), step(rng), i % 5 == 0 ? step(rng) : 0};
        path.addPointToHead(p);
        // Cuts at varying depths, leaving between 3 and 12 points, so that later adds join on to a
        // freshly cut trail.
        if (i % 97 == 96) path.deletePoint(i % 13);
        // Node k holds the leg from itself to the next older point. The oldest point has no such
        // neighbour, so the loop stops before it.
        for (int k = 0; k + 1 < path.pointCount(); ++k) {
            const PathZelkara::Node& n = path.node(k);
            const Vec3 older = path.point(k + 1);
            ASSERT_EQ(n.position, path.point(k));
            ASSERT_EQ(std::bit_cast<uint32_t>(n.legLength2),
                      std::bit_cast<uint32_t>((n.position - older).sqrMagnitude())) << i << " " << k;
            ASSERT_EQ(std::bit_cast<uint32_t>(n.legLength),
                      std::bit_cast<uint32_t>(std::sqrt((n.position - older).sqrMagnitude()))) << i << " " << k;
            ASSERT_EQ(n.legDirection, (older - n.position).normalized()) << i << " " << k;
        }
    }
    // Up to 97 steps follow each cut, enough for a trail of more than 64 points; with shorter runs
    // between cuts the loop above would not test a ring this large.
    EXPECT_GT(path.capacity(), 64);
}

// Negative angles tell this from fmod, which keeps the sign: -450 is -2 turns plus 270, where fmod
// would give -90.
TEST(ArenaGameObj, ModIsFloorModulo) {
    EXPECT_FLOAT_EQ(GameObj::mod(-90, 360), 270);
    EXPECT_FLOAT_EQ(GameObj::mod(720, 360), 0);
    EXPECT_FLOAT_EQ(GameObj::mod(370, 360), 10);
    EXPECT_FLOAT_EQ(GameObj::mod(-450, 360), 270);
}

TEST(ArenaGameObj, CreationAndFieldsWithoutTransform) {
    GameObj g;
    EXPECT_EQ(g.Position(), Vec3());
    EXPECT_EQ(g.Scale(), 0);
    EXPECT_EQ(g.ForwardAngle(), 0);
    EXPECT_TRUE(g.isLive);
    EXPECT_EQ(g.partIndex, 0);
    g.SetPosition({1, 2, 3});
    g.SetScale(0.7f);
    EXPECT_EQ(g.Position(), Vec3(1, 2, 3));
    EXPECT_EQ(g.Scale(), 0.7f);
    EXPECT_EQ(g.gameObject(), nullptr);
}

TEST(ArenaGameObj, PositionAndScalePushToTheTransformAngleDoesNot) {
    engine::World w;
    engine::GameObject* o = w.createObject("part");
    GameObj g(nullptr, &o->transform, {3, 4, 0});
    EXPECT_EQ(o->transform.position(), Vec3(3, 4, 0));
    g.SetPosition({5, 6, 0});
    EXPECT_EQ(o->transform.position(), Vec3(5, 6, 0));
    g.SetScale(1.5f);
    EXPECT_EQ(o->transform.localScale(), Vec3(1.5f, 1.5f, 1.5f));
    // Only the stored angle changes here; the transform's rotation is written by SetForwardAgle.
    g.SetForwardAngle(33);
    EXPECT_EQ(o->transform.localRotation(), 0);
    EXPECT_EQ(g.gameObject(), o);
}

TEST(ArenaGameObj, SetForwardAgleSamePointsTurnsTowards270) {
    engine::World w;
    w.setTimeScale(60);  // frame time 1 s: a whole turn fits in one call
    w.step();
    GameObj g;
    // From 0 the short way to 270 is 90 degrees clockwise, well within the 750 that a one-second
    // frame allows.
    g.SetForwardAgle({1, 1, 0}, {1, 1, 0});
    EXPECT_FLOAT_EQ(g.ForwardAngle(), 270);
}

TEST(ArenaGameObj, SetForwardAgleTurnsAt750DegreesPerSecond) {
    engine::World w;
    w.setTimeScale(6);  // frame time 0.1 s
    w.step();
    ASSERT_NEAR(engine::Time::deltaTime(), 0.1f, 1e-6f);
    engine::GameObject* o = w.createObject("part");
    GameObj g(nullptr, &o->transform, {});
    // 750 degrees per second for 0.1 s is 75, so the turn stops short of its target of 90.
    g.SetForwardAgle({0, 0, 0}, {-1, 0, 0});  // target 90 (pointing left)
    EXPECT_NEAR(g.ForwardAngle(), 75, 1e-4);
    EXPECT_NEAR(o->transform.localRotation(), 75, 1e-4);

    GameObj h;
    h.SetForwardAgle({0, 0, 0}, {1, 0, 0});  // target 270 (right): clockwise
    EXPECT_NEAR(h.ForwardAngle(), 285, 1e-4);
}

TEST(ArenaGameObj, SetForwardAgleFacingTargetWritesNothing) {
    engine::World w;
    engine::GameObject* o = w.createObject("part");
    GameObj g(nullptr, &o->transform, {});
    g.SetForwardAngle(90);
    // A marker that no turn to 90 would produce: if it survives, the transform was not written.
    o->transform.setLocalRotation(123);
    g.SetForwardAgle({0, 0, 0}, {-2, 0, 0});  // already at 90
    EXPECT_EQ(g.ForwardAngle(), 90);
    EXPECT_EQ(o->transform.localRotation(), 123);
}

TEST(ArenaGameObj, SetForwardAgleExactly180TurnsCounterclockwise) {
    engine::World w;
    GameObj g;  // facing up (0); target down (180)
    // The expected 12.5 degrees is one frame of 1/60 s. Turning the other way would end at 347.5.
    g.SetForwardAgle({0, 0, 0}, {0, -1, 0});
    EXPECT_NEAR(g.ForwardAngle(), 750.0f / 60.0f, 1e-3);
}

namespace {
// The turn as the rule reads: plain floor modulo 360, the signed shortest turn in
// (-180, 180], at most maxStep of it.
float RuleTurn(float angle, float t, float maxStep, bool& changed) {
    auto mod = [](float a) { return a - std::floor(a / 360.0f) * 360.0f; };
    // The angle is compared as it stands, not reduced: 361 against a target of 1 counts as
    // changed, turns by 0 and comes back as 1.
    changed = angle != mod(t);
    if (!changed) return angle;
    // From 10 to 350 this gives 340, which becomes -20; a maxStep of 12.5 then leads to -2.5,
    // returned as 357.5. For a tiny negative difference, rounding makes mod return 360 itself,
    // which the next line turns into 0.
    float r = std::clamp(mod(t - angle), 0.0f, 360.0f);
    if (r > 180) r -= 360;
    float step = std::min(std::fabs(r), maxStep);
    if (r < 0) step = -step;
    return mod(angle + step);
}
}  // namespace

// TurnTowards takes a shortcut for the usual ranges; it must give the rule's float, bit for
// bit, on both sides of the shortcut's bounds and at the half turn.
TEST(ArenaGameObj, TurnTowardsIsTheRuleBitForBit) {
    // The value with its nearest float on each side, since a wrong comparison at a bound shows
    // only there.
    auto near = [](float v) { return std::vector<float>{v, std::nextafter(v, -1e9f), std::nextafter(v, 1e9f)}; };
    std::vector<float> angles = {-0.0f, 1e-45f, 12.5f, 179.99998f, 180.0f, 285.0f, -1.0f, 361.0f, 720.0f};
    std::vector<float> targets = {-90.0f, -1e-45f, -2.5e-43f, 1e-45f, 45.0f, 180.0f, 270.0f, 359.0f, 400.0f};
    for (float v : {0.0f, 360.0f})
        for (float a : near(v)) angles.push_back(a);
    for (float v : {-271.0f, -270.0f, -180.0f, 0.0f, 90.0f, 91.0f})
        for (float t : near(v)) targets.push_back(t);
    const float steps[] = {0.0f, 1e-3f, 12.5f, 180.0f, 358.99997f, 359.0f, 750.0f};

    auto check = [](float a, float t, float m) {
        // Starts as true, so a TurnTowards that left the flag unwritten when there is nothing to
        // turn would fail.
        bool changed = true, ruleChanged = false;
        const float got = GameObj::TurnTowards(a, t, m, changed);
        const float want = RuleTurn(a, t, m, ruleChanged);
        // Comparing bits also tells -0 from 0, which == does not.
        EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(want)) << a << " -> " << t << " by " << m;
        EXPECT_EQ(changed, ruleChanged) << a << " -> " << t;
    };
    for (float a : angles)
        for (float t : targets) {
            for (float m : steps) check(a, t, m);
            check(t < 0 ? t + 360 : t, t, 12.5f);            // already facing it
            // For a target of -90 this gives 90, exactly half a turn from 270; the rule then turns
            // upwards, to 102.5.
            check(std::fmod(t + 540.0f, 360.0f), t, 12.5f);  // the half turn
        }

    std::mt19937 gen(11);
    // The ranges run a little past 0 to 360 for angles and past -270 to 90 for targets, so random
    // pairs fall on both sides of those ends.
    std::uniform_real_distribution<float> angle(-5.0f, 365.0f), target(-280.0f, 100.0f), step(0.0f, 30.0f);
    for (int k = 0; k < 100000; ++k) check(angle(gen), target(gen), step(gen));
}
