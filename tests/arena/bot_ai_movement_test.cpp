/*
 * Steps a bot frame by frame and pins how far it moves, where the arena edge stops it, how it
 * draws and follows a wander heading, and how its head sprite turns. MyUpdate runs a whole frame,
 * while MakeMoveDecision and setPlayerDirection are called alone where one stage is under test.
 * The wander heading in randomPoint becomes inputVectorForMove, towards which the moving direction
 * swings. Zeroing randomPointTime asks for a new heading, and both the tests and the edge clamp
 * use it.
 */
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "bot_ai_fixture.h"
#include "arena/game_obj.h"

namespace botai {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// A bot that keeps wandering along `dir` and does not look around for a while.
EnemyControl* Cruising(BotAiFixture& f, Vec3 at, Vec3 dir) {
    // Both timers outlast the tests that use this bot, 31 frames at most or about half a second,
    // so no look or new draw disturbs the heading unless the edge clamp asks for one. Since
    // randomPoint equals the starting direction, there is also nothing to turn towards.
    EnemyControl* bot = f.add(at, dir, 60);
    bot->randomPoint = dir;
    bot->randomPointTime = 10;
    bot->attackDecisionTime = 10;
    return bot;
}

using BotAiMovement = BotAiFixture;

// Only the 0.01 per-frame step grows with the coefficient, not the 5 units per second. From x = 50
// one frame ends near 50.0933 after no matches and near 50.1133 after 40.
TEST_F(BotAiMovement, AdvancesByBaseSpeedPlusThePerFrameStepScaledByTheCoefficient) {
    for (int battles : {0, 40}) {
        Params::battleCount = battles;
        EnemyControl* bot = Cruising(*this, {50, 50}, {1, 0});
        float coeff = battles == 0 ? 1.0f : 3.0f;
        bot->MyUpdate();
        EXPECT_NEAR(bot->head->Position().x, 50 + 5 * kDt + 0.01f * coeff, 1e-4f) << battles;
        EXPECT_NEAR(bot->head->Position().y, 50, 1e-5f);
        EXPECT_EQ(bot->previousPosition, bot->head->Position());
    }
}

TEST_F(BotAiMovement, PastTheEdgeTheHeadIsClampedAndANewHeadingFollowsNextFrame) {
    EnemyControl* bot = Cruising(*this, {99.99f, 50}, {1, 0});
    // One step would reach about 100.083, so the head is put back on 100 and the wander timer is
    // zeroed to force a draw.
    bot->MyUpdate();
    EXPECT_EQ(bot->head->Position().x, 100.0f);
    EXPECT_EQ(bot->randomPointTime, 0.0f);

    // The next frame draws a new heading (and, still pressed against the edge, asks again).
    bot->MyUpdate();
    EXPECT_NE(bot->randomPoint, (Vec3{1, 0, 0}));
    ExpectVecNear(bot->inputVectorForMove, bot->randomPoint.normalized());
    EXPECT_EQ(bot->head->Position().x, 100.0f);
}

TEST_F(BotAiMovement, ABotTheClosingZoneOvertakesIsPushedInsideAndTurns) {
    EnemyControl* bot = Cruising(*this, {120, 130}, {0, 1});
    Params::maxSizeBR = 110;  // the battle royale's bound has moved past the bot
    bot->MyUpdate();
    EXPECT_EQ(bot->head->Position().x, 110.0f);
    EXPECT_EQ(bot->head->Position().y, 110.0f);
    EXPECT_EQ(bot->randomPointTime, 0.0f);
}

TEST_F(BotAiMovement, LowerEdgeClampsAtZero) {
    EnemyControl* bot = Cruising(*this, {50, 0.01f}, {0, -1});
    bot->MyUpdate();
    EXPECT_EQ(bot->head->Position().y, 0.0f);
    EXPECT_EQ(bot->randomPointTime, 0.0f);
}

// Unlike in a quick match, this clamp leaves the wander timer alone: it only loses its one frame,
// from 10 to about 9.983.
TEST_F(BotAiMovement, BossArenaClampsAt40ButTheNewHeadingWaitsForTheWanderTimer) {
    Params::isBossBattle = true;
    EnemyControl* bot = Cruising(*this, {39.99f, 20}, {1, 0});
    bot->MyUpdate();
    EXPECT_EQ(bot->head->Position().x, 40.0f);
    EXPECT_NEAR(bot->randomPointTime, 10 - kDt, 1e-5f);
    for (int i = 0; i < 30; ++i) bot->MyUpdate();
    EXPECT_EQ(bot->head->Position().x, 40.0f);  // slides along the edge
}

// The speed scale of 2 doubles the per-frame step of 0.01 and leaves the 5 units per second as
// they are, so the boss ends near 20.1033.
TEST_F(BotAiMovement, BossMovesTwiceAsFarPerFrame) {
    Params::isBossBattle = true;
    EnemyControl* boss = Cruising(*this, {20, 20}, {1, 0});
    ASSERT_EQ(boss->speedScale, 2.0f);
    boss->MyUpdate();
    EXPECT_NEAR(boss->head->Position().x, 20 + 5 * kDt + 0.02f, 1e-4f);
}

TEST_F(BotAiMovement, WanderDrawsAHeadingWhoseSpriteTargetFollowsTheAngleConvention) {
    EnemyControl* bot = add({50, 50}, {1, 0});
    for (int draw = 0; draw < 200; ++draw) {
        bot->isOnAttack = false;
        bot->randomPointTime = 0;
        bot->MakeMoveDecision();
        Vec3 v = bot->randomPoint;
        ASSERT_GE(bot->randomPointTime, 1.0f);
        ASSERT_LE(bot->randomPointTime, 1.5f);
        ASSERT_LE(std::fabs(v.x), 1.0f);
        ASSERT_LE(std::fabs(v.y), 1.0f);
        ExpectVecNear(bot->inputVectorForMove, v.normalized());
        if (v.x == 0 || v.y == 0) continue;
        // atan2 counts from the positive x axis, the sprite from straight up, hence the 90
        // degrees: a heading of (0.5, 0.5) is 45 - 90 = -45, which mod turns into 315.
        float expected = GameObj::mod(std::atan2(v.y, v.x) * engine::kRad2Deg - 90, 360);
        EXPECT_NEAR(GameObj::mod(bot->TargetForward, 360), expected, 1e-2f) << v.x << "," << v.y;
    }
}

struct WanderAngleCase {
    Vec3 v;
    float target;  // head sprite angle, counterclockwise from straight up
};

TEST(BotAiWanderAngle, HeadPointsTheWayOfTheWanderHeadingOnAndOffTheAxes) {
    const WanderAngleCase cases[] = {
        {{0.5f, 0.5f, 0}, 315},  {{-0.5f, 0.5f, 0}, 45},  {{-0.5f, -0.5f, 0}, 135},
        {{0.5f, -0.5f, 0}, 225}, {{0, 0.7f, 0}, 0},       {{-0.7f, 0, 0}, 90},
        {{0, -0.7f, 0}, 180},    {{0.7f, 0, 0}, 270},
    };
    for (const WanderAngleCase& c : cases) {
        float t = EnemyControl::WanderTargetForward(c.v, 12);
        EXPECT_NEAR(GameObj::mod(t, 360), c.target, 1e-3f) << c.v.x << "," << c.v.y;
    }
    // No way to point: the sprite keeps its target.
    EXPECT_EQ(EnemyControl::WanderTargetForward({0, 0, 0}, 12), 12.0f);
}

TEST_F(BotAiMovement, WanderDrawsItsTimeThenXThenYFromTheGameGenerator) {
    EnemyControl* bot = add({50, 50}, {1, 0});
    bot->randomPointTime = 0;
    engine::Random expected = engine::Random::game();
    bot->MakeMoveDecision();
    EXPECT_EQ(bot->randomPointTime, expected.range(1.0f, 1.5f));
    EXPECT_EQ(bot->randomPoint.x, expected.range(-1.0f, 1.0f));
    EXPECT_EQ(bot->randomPoint.y, expected.range(-1.0f, 1.0f));
    EXPECT_EQ(engine::Random::game().nextU32(), expected.nextU32());

    // Between draws nothing is drawn.
    expected = engine::Random::game();
    bot->MakeMoveDecision();
    EXPECT_EQ(engine::Random::game().nextU32(), expected.nextU32());
}

TEST_F(BotAiMovement, WanderKeepsItsHeadingBetweenDrawsAndPausesDuringAnAttack) {
    EnemyControl* bot = add({50, 50}, {1, 0});
    bot->randomPoint = {0.3f, 0.4f, 0};
    bot->randomPointTime = 0.5f;
    bot->MakeMoveDecision();
    ExpectVecNear(bot->inputVectorForMove, {0.6f, 0.8f, 0});
    EXPECT_NEAR(bot->randomPointTime, 0.5f - kDt, 1e-6f);

    bot->isOnAttack = true;
    bot->inputVectorForMove = {1, 0, 0};
    bot->MakeMoveDecision();
    ExpectVecNear(bot->inputVectorForMove, {1, 0, 0});
    EXPECT_NEAR(bot->randomPointTime, 0.5f - kDt, 1e-6f);
}

TEST_F(BotAiMovement, HeadSpriteTurnsTowardsItsTargetAtTheTurnRate) {
    EnemyControl* bot = Cruising(*this, {50, 50}, {1, 0});
    bot->ForwardAngle = 0;
    bot->TargetForward = 270;  // the short way is clockwise
    bot->MyUpdate();
    // 750 degrees a second is 12.5 a frame, so the first step goes from 0 back to 347.5, and seven
    // more cover the remaining 77.5. 270 is also the target of the heading (1, 0), so wandering
    // does not pull the sprite elsewhere.
    EXPECT_NEAR(bot->ForwardAngle, 360 - 750 * kDt, 1e-3f);
    for (int i = 0; i < 20; ++i) bot->MyUpdate();
    EXPECT_EQ(bot->ForwardAngle, 270.0f);
}

TEST_F(BotAiMovement, TheHeadingSwingsTowardsTheWanderTarget) {
    EnemyControl* bot = Cruising(*this, {50, 50}, {1, 0});
    bot->randomPoint = {0, 1, 0};
    float prevY = 0;
    for (int i = 0; i < 30; ++i) {
        bot->MyUpdate();
        EXPECT_GT(bot->direction().y, prevY);
        EXPECT_NEAR(bot->direction().magnitude(), 1.0f, 1e-5f);
        prevY = bot->direction().y;
    }
    EXPECT_GT(bot->direction().y, 0.9f);
}

TEST_F(BotAiMovement, SameSeedSameWander) {
    auto run = [this] {
        engine::Random::game().setSeed(777);
        EnemyControl* bot = add({50, 50}, {1, 0});
        for (int i = 0; i < 600; ++i) bot->MyUpdate();
        // Keeps the first run's bot out of the second run's looks; it stays owned by snakes, so
        // bot is still valid on the next line.
        gm->allPlayers.clear();
        return bot->head->Position();
    };
    Vec3 a = run();
    Vec3 b = run();
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace botai

namespace botai {
namespace {

bool SameBits(Vec3 a, Vec3 b) {
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
           std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
}

using BotAiSteering = BotAiFixture;

// The steering target and the wander input are the normalised inputs bit for bit, frame after
// frame, whether an input repeats, changes, comes back, or is too short to point anywhere.
TEST_F(BotAiSteering, SteeringInputsAreNormalisedAfreshWheneverTheyChange) {
    EnemyControl* bot = add({50, 50}, {1, 0});
    bot->attackDecisionTime = 1000;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Repeats, a return to an earlier value and signed zeros test any reuse of the last result.
    // The two tiny vectors are about 6.4e-6 and 1.03e-5 long, one on each side of 1e-5.
    const Vec3 inputs[] = {{0.3f, -0.7f, 0}, {0.3f, -0.7f, 0}, {0.6f, 0.2f, 0},  {0.3f, -0.7f, 0},
                           {0, 0, 0},        {-0.0f, 0, 0},    {4e-6f, 5e-6f, 0}, {4e-6f, 9.5e-6f, 0},
                           {nan, 1, 0},      {nan, 1, 0},      {0.3f, -0.7f, 0},  {0.3f, 0.7f, 0}};
    for (Vec3 in : inputs) {
        SCOPED_TRACE(testing::Message() << in.x << ", " << in.y);
        bot->setPlayerDirection(in);
        // The steering target goes through normalisation twice and the wander input once. A second
        // pass can change the last bit, so the expected value has to repeat it.
        const Vec3 want = in.normalized().normalized();
        EXPECT_TRUE(SameBits(bot->tempDirection, want));

        bot->randomPoint = in;
        bot->randomPointTime = 10;  // no new draw: the stored heading is normalised again
        bot->MakeMoveDecision();
        EXPECT_TRUE(SameBits(bot->inputVectorForMove, in.normalized()));
    }
}

}  // namespace
}  // namespace botai
