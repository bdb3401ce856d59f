/*
 * Drives a bot's attack look by hand and pins what it decides, which random numbers it draws and
 * how a bot starts. The fixture's add() builds, starts and lists each snake, so the first one
 * added is the looker and later ones are what it may find. A test then sets the timers, calls
 * MakeAttackDecision or FindNearestEnemy directly and reads the bot's fields. Params, the game
 * generator and the match's snake list are shared state, so game mode, boss flag and battle count
 * must be set before add().
 */
#include <cmath>
#include <random>
#include <string>

#include "bot_ai_fixture.h"

namespace botai {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Turns v about the z axis, counterclockwise for positive degrees, and drops its z. Rot({1, 0},
// -45) gives about (0.707, -0.707), the clockwise swerve one case expects.
Vec3 Rot(Vec3 v, float deg) {
    float r = deg * engine::kDeg2Rad;
    return {v.x * std::cos(r) - v.y * std::sin(r), v.x * std::sin(r) + v.y * std::cos(r), 0};
}

// One placement of two snakes and the reaction it must bring. Dashing and attacking are separate
// flags because a bot can dash without choosing a new movement input, as in
// same_heading_followed_dashes.
struct EncounterCase {
    const char* label;
    Vec3 botAt, botDir, otherAt, otherDir;
    bool changesState;
    EnemyAIState state;
    bool dashes;     // a dash starts (the bot has enough parts)
    bool attacks;    // an attack decision: isOnAttack, new movement input, longer wait
    Vec3 input;      // movement input after an attack decision
};

void PrintTo(const EncounterCase& c, std::ostream* os) { *os << c.label; }

class BotAiEncounter : public BotAiFixture, public ::testing::WithParamInterface<EncounterCase> {};

// Runs one look with the state, input and timer set to known values, so that each later check can
// tell a change from something left over from the start. Both snakes are 80 long, eight parts by
// the fixture's rule, which is enough for a dash.
TEST_P(BotAiEncounter, ClassifiesTheNearestSnakeAndReacts) {
    const EncounterCase& c = GetParam();
    EnemyControl* bot = add(c.botAt, c.botDir, 80);
    add(c.otherAt, c.otherDir, 80);
    bot->aistate = EnemyAIState::Bos;
    bot->inputVectorForMove = {0, 0, 0};
    bot->attackDecisionTime = kDt / 2;  // the look is due this frame

    bot->MakeAttackDecision();

    EXPECT_EQ(bot->aistate, c.changesState ? c.state : EnemyAIState::Bos);
    EXPECT_EQ(bot->attackTime > 0, c.dashes);
    EXPECT_EQ(bot->isOnAttack, c.attacks || c.dashes);
    if (c.attacks) {
        ExpectVecNear(bot->inputVectorForMove, c.input);
        // The two draws add up: 0.4 to 0.8 for the next look plus 0.5 to 1.0 for the attack, so
        // 0.9 to 1.8 seconds in all.
        EXPECT_GE(bot->attackDecisionTime, 0.4f + 0.5f);
        EXPECT_LE(bot->attackDecisionTime, 0.8f + 1.0f);
    } else {
        ExpectVecNear(bot->inputVectorForMove, {0, 0, 0});
        EXPECT_GE(bot->attackDecisionTime, 0.4f);
        EXPECT_LE(bot->attackDecisionTime, 0.8f);
    }
}

// Note: the "behind" tests measure the other head's world coordinates as a vector from the
// arena origin against the bot's heading, so the places below are chosen with that in mind.
INSTANTIATE_TEST_SUITE_P(
    Cases, BotAiEncounter,
    ::testing::Values(
        EncounterCase{"same_heading_following", {50, 10}, {1, 0}, {55, 10}, {1, 0},
                      true, EnemyAIState::ArkadanTakipEdiyor, false, false, {}},
        EncounterCase{"same_heading_followed_dashes", {50, 10}, {-1, 0}, {45, 10}, {-1, 0},
                      true, EnemyAIState::ArkadanTakipEdiliyor, true, false, {}},
        EncounterCase{"same_heading_sideways_does_nothing", {10, 10}, {1, 0}, {12, 16}, {1, 0},
                      false, EnemyAIState::Bos, false, false, {}},
        EncounterCase{"head_to_head_swerves_clockwise", {50, 10}, {1, 0}, {55, 10}, {-1, 0},
                      true, EnemyAIState::KafaKafayaGeliyor, true, true, Rot({1, 0}, -45)},
        EncounterCase{"head_to_head_swerves_counterclockwise", {10, 50}, {0, 1}, {10, 55}, {0, -1},
                      true, EnemyAIState::KafaKafayaGeliyor, true, true, Rot({0, 1}, 45)},
        EncounterCase{"head_to_head_wide_angle_no_attack", {10, 50}, {1, 0}, {15, 50}, {-1, 0},
                      true, EnemyAIState::KafaKafayaGeliyor, false, false, {}},
        EncounterCase{"opposite_but_moving_apart", {50, 10}, {1, 0}, {45, 10}, {-1, 0},
                      false, EnemyAIState::Bos, false, false, {}},
        EncounterCase{"crossing_at_right_angle_dashes_straight", {50, 10}, {1, 0}, {52, 12}, {0, 1},
                      true, EnemyAIState::DikAciIleGeliyor, true, true, {1, 0}},
        EncounterCase{"crossing_at_75_degrees", {50, 10}, {1, 0}, {52, 12}, Rot({1, 0}, 75.5f),
                      true, EnemyAIState::DikAciIleGeliyor, true, true, {1, 0}},
        EncounterCase{"headings_50_degrees_apart", {50, 10}, {1, 0}, {52, 12}, Rot({1, 0}, 50),
                      false, EnemyAIState::Bos, false, false, {}},
        EncounterCase{"headings_120_degrees_apart", {50, 10}, {1, 0}, {52, 12}, Rot({1, 0}, 120),
                      false, EnemyAIState::Bos, false, false, {}},
        EncounterCase{"other_exactly_10_units_away_is_ignored", {50, 10}, {1, 0}, {50, 20}, {0, 1},
                      false, EnemyAIState::Bos, false, false, {}}),
    [](const auto& info) { return std::string(info.param.label); });

using BotAiDecision = BotAiFixture;

TEST_F(BotAiDecision, NoLookBeforeTheTimerRunsOut) {
    EnemyControl* bot = add({50, 10}, {1, 0}, 80);
    add({52, 12}, {0, 1});
    bot->aistate = EnemyAIState::Bos;
    bot->attackDecisionTime = 0.5f;
    bot->MakeAttackDecision();
    EXPECT_EQ(bot->aistate, EnemyAIState::Bos);
    EXPECT_NEAR(bot->attackDecisionTime, 0.5f - kDt, 1e-6f);
}

TEST_F(BotAiDecision, ALookWithNobodyNearOnlyClearsTheAttackAndRearmsTheTimer) {
    EnemyControl* bot = add({50, 50}, {1, 0}, 80);
    add({70, 70}, {0, 1});
    bot->aistate = EnemyAIState::Bos;
    bot->isOnAttack = true;
    bot->attackDecisionTime = 0;
    bot->MakeAttackDecision();
    EXPECT_FALSE(bot->isOnAttack);
    EXPECT_EQ(bot->aistate, EnemyAIState::Bos);
    EXPECT_GE(bot->attackDecisionTime, 0.4f);
    EXPECT_LE(bot->attackDecisionTime, 0.8f);
}

// Checks the order rule of the look: list order settles a tie, distance settles the rest.
// info.angle is the angle between the two headings, so a crossing snake gives 90 and an oncoming
// one 180.
TEST_F(BotAiDecision, NearestSnakeWinsAndTheEarlierOneOnATie) {
    EnemyControl* bot = add({50, 10}, {1, 0}, 80);
    // Equal distance 3: the first in the list (crossing) is taken, the second (same heading) not.
    add({50, 13}, {0, 1});
    add({53, 10}, {1, 0});
    EnemyInfo info;
    ASSERT_TRUE(bot->FindNearestEnemy(info));
    EXPECT_NEAR(info.angle, 90.0f, 1e-3f);
    EXPECT_NEAR(info.distance, 3.0f, 1e-5f);
    EXPECT_EQ(info.enemyPosition, (Vec2{50, 13}));

    // A strictly closer one later in the list replaces it.
    add({51, 10}, {-1, 0});
    ASSERT_TRUE(bot->FindNearestEnemy(info));
    EXPECT_EQ(info.enemyPosition, (Vec2{51, 10}));
    EXPECT_NEAR(info.angle, 180.0f, 1e-3f);
    EXPECT_TRUE(info.isApproaching);
}

// Heads a hair inside or outside 10 units, or a hair nearer than the best so far: the nearest is
// the one the plain rule picks (head-to-head distance strictly below the best, first on a tie).
TEST_F(BotAiDecision, HeadsAtAlmostEqualDistancesAreToldApartAsByTheirDistance) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> turn(0.0f, 6.2831853f), ulps(-4.0f, 4.0f);
    const Vec3 me{50.0f, 50.0f, 0};
    EnemyControl* bot = add(me, {1, 0});
    for (int trial = 0; trial < 400; ++trial) {
        // Drops the last trial's six snakes from the list and keeps the bot at index 0. The
        // fixture's snakes vector still owns them, so only the look stops seeing them.
        gm->allPlayers.resize(1);
        // Odd trials crowd the heads around the limit of 10; even ones use 3 to 9, so trial 2
        // gives 5 and the heads compete only with each other.
        float radius = trial % 2 ? 10.0f : 3.0f + float(trial % 7);
        for (int k = 0; k < 6; ++k) {
            // 1.2e-7 is about the gap between 1.0 and the next float, so the radius moves by at
            // most four such steps: around 10 that is under 5e-6 either way.
            float r = radius * (1.0f + ulps(gen) * 1.2e-7f);
            float a = turn(gen);
            add({me.x + r * std::cos(a), me.y + r * std::sin(a)}, {0, 1});
        }
        float best = 10.0f;
        const Player* want = nullptr;
        for (const Player* p : gm->allPlayers) {
            float d = engine::distance(me, p->head->Position());
            if (p != bot && d < best) best = d, want = p;
        }
        EnemyInfo info;
        SCOPED_TRACE(trial);
        ASSERT_EQ(bot->FindNearestEnemy(info), want != nullptr);
        if (!want) continue;
        EXPECT_EQ(info.enemyPosition, want->head->Position().xy());
        EXPECT_EQ(info.distance, best);
    }
}

TEST_F(BotAiDecision, ABotNeverSeesItself) {
    EnemyControl* bot = add({50, 10}, {1, 0}, 80);
    EnemyInfo info;
    EXPECT_FALSE(bot->FindNearestEnemy(info));
}

// Entries that do not count, all nearer than the enemies: none wins, and none shortens the look.
TEST_F(BotAiDecision, SnakesThatDoNotCountNeitherWinNorHideANearerEnemy) {
    EnemyControl* bot = add({50, 50}, {1, 0});
    add({51, 50}, {0, 1})->playerID = bot->playerID;  // a second snake with the bot's ID
    gm->allPlayers.push_back(nullptr);
    // This local dies when the test body ends, with its pointer still in the list. The fixture's
    // destructor clears the list without reading through it.
    EnemyControl headless;  // listed before it has a head
    gm->allPlayers.push_back(&headless);
    add({50, 54}, {0, 1});
    add({57, 50}, {0, 1});
    EnemyInfo info;
    ASSERT_TRUE(bot->FindNearestEnemy(info));
    // Had the skipped snake at 1 unit lowered the best distance, neither the head at 4 nor the one
    // at 7 would count and the look would find nothing.
    EXPECT_EQ(info.enemyPosition, (Vec2{50, 54}));
    EXPECT_EQ(info.distance, 4.0f);
}

// The look raises isOnAttack even though the dash is refused, which attackTime staying at 0 shows.
// Until CommonUpdate runs the dash timer the flag is still up, and MakeMoveDecision does nothing
// because of it.
TEST_F(BotAiDecision, ShortBotIsLeftOnAttackByARefusedDashUntilTheDashTimerClearsIt) {
    EnemyControl* bot = add({50, 10}, {1, 0}, 30);  // head + 3 parts: too short to dash
    add({52, 12}, {0, 1});
    bot->attackDecisionTime = 0;
    bot->MakeAttackDecision();
    EXPECT_TRUE(bot->isOnAttack);
    EXPECT_EQ(bot->attackTime, 0.0f);
    EXPECT_EQ(bot->aistate, EnemyAIState::DikAciIleGeliyor);

    // While on attack the bot does not wander; the next timer step ends the attack.
    bot->randomPointTime = 0;
    bot->MakeMoveDecision();
    EXPECT_EQ(bot->randomPointTime, 0.0f);
    bot->CommonUpdate();
    EXPECT_FALSE(bot->isOnAttack);
}

TEST_F(BotAiDecision, ADashDecisionDuringADashIsNotStartedTwice) {
    EnemyControl* bot = add({50, 10}, {1, 0}, 80);
    add({52, 12}, {0, 1});
    bot->attackDecisionTime = 0;
    bot->MakeAttackDecision();
    ASSERT_TRUE(bot->isOnAttack);
    float afterFirst = bot->attackTime;
    bot->speedScale = 20;
    bot->attackDecisionTime = 0;
    bot->MakeAttackDecision();  // clears isOnAttack first, but the dash timer still runs
    EXPECT_EQ(bot->attackTime, afterFirst);
    EXPECT_EQ(bot->speedScale, 20.0f);
}

// What one look takes from the game generator, in order: the next look's time, then for an
// attack the extra wait, then the dash's draw for the lost part.
struct DrawCase {
    const char* label;
    Vec3 otherAt, otherDir;
    bool attackWait;
    bool dashDraw;
};

void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.label; }

class BotAiDraws : public BotAiFixture, public ::testing::WithParamInterface<DrawCase> {};

// Replays the look's draws on a copy of the generator and compares. A draw too many, too few or in
// another order shifts the sequence and makes the timer or the closing nextU32 differ.
TEST_P(BotAiDraws, ALookDrawsInTheOrderOfTheRules) {
    const DrawCase& c = GetParam();
    EnemyControl* bot = add({50, 10}, {-1, 0}, 80);
    add(c.otherAt, c.otherDir, 80);
    bot->attackDecisionTime = 0;
    // Copied after both add() calls, since starting a bot draws as well; a copy taken earlier
    // would be out of step.
    engine::Random expected = engine::Random::game();

    bot->MakeAttackDecision();

    float wait = expected.range(0.4f, 0.8f);
    if (c.attackWait) wait += expected.range(0.5f, 1.0f);
    if (c.dashDraw) (void)expected.range(0, 100);
    EXPECT_EQ(bot->attackDecisionTime, wait);
    EXPECT_EQ(engine::Random::game().nextU32(), expected.nextU32());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BotAiDraws,
    ::testing::Values(DrawCase{"nobody_near", {70, 70}, {0, 1}, false, false},
                      DrawCase{"followed_from_behind_dashes", {45, 10}, {-1, 0}, false, true},
                      DrawCase{"crossing_attacks", {48, 12}, {0, 1}, true, true}),
    [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------- start

struct CoeffCase {
    int battles;
    float coeff;
};

class BotAiSpeedCoefficient : public BotAiFixture, public ::testing::WithParamInterface<CoeffCase> {};

// The expected values fit 1 + battles / 20, capped at 3 and held at 1 below five matches: 5 gives
// 1.25, 39 gives 2.95, 40 and 250 give 3, while 4 gives 1 and not 1.2.
TEST_P(BotAiSpeedCoefficient, GrowsWithFinishedMatches) {
    Params::battleCount = GetParam().battles;
    EnemyControl* bot = add({50, 50}, {1, 0});
    EXPECT_NEAR(bot->coeff, GetParam().coeff, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, BotAiSpeedCoefficient,
                         ::testing::Values(CoeffCase{0, 1}, CoeffCase{4, 1}, CoeffCase{5, 1.25f},
                                           CoeffCase{20, 2}, CoeffCase{39, 2.95f}, CoeffCase{40, 3},
                                           CoeffCase{250, 3}));

using BotAiStart = BotAiFixture;

TEST_F(BotAiStart, BotsTakeConsecutiveIdsAfterThePlayer) {
    EnemyControl* a = add({50, 50}, {1, 0});
    EnemyControl* b = add({60, 60}, {1, 0});
    EXPECT_GE(a->playerID, 2);
    EXPECT_EQ(b->playerID, a->playerID + 1);
}

// The first look time is random, so twenty bots are started to sample its range. The last check
// makes sure that a quick match leaves the arena bound at 100, where battle royale sets 150.
TEST_F(BotAiStart, QuickMatchBotFirstLooksSoonAtNormalSpeed) {
    for (int i = 0; i < 20; ++i) {
        EnemyControl* bot = add({50, 50}, {1, 0});
        EXPECT_GE(bot->attackDecisionTime, 0.3f);
        EXPECT_LE(bot->attackDecisionTime, 0.7f);
        EXPECT_EQ(bot->speedScale, 1.0f);
        EXPECT_EQ(bot->bodySize, 1.0f);
    }
    EXPECT_EQ(Params::maxSizeBR, 100.0f);
}

// Builds the bot by hand rather than with add(), so that only the constructor and the MyStart
// without arguments run between copying the generator and comparing it. One draw is allowed, from
// a range that depends on the boss flag.
TEST_F(BotAiStart, TheFirstLookTimeIsTheStartsOnlyDraw) {
    for (bool boss : {false, true}) {
        Params::isBossBattle = boss;
        engine::Random expected = engine::Random::game();
        EnemyControl bot;
        bot.MyStart();
        EXPECT_EQ(bot.attackDecisionTime, boss ? expected.range(0.2f, 0.4f) : expected.range(0.3f, 0.7f));
        EXPECT_EQ(engine::Random::game().nextU32(), expected.nextU32()) << boss;
    }
}

TEST_F(BotAiStart, BattleRoyaleWidensTheArena) {
    gm->_GameMode = GameMode::BattleRoyale;
    add({50, 50}, {1, 0});
    EXPECT_EQ(Params::maxSizeBR, 150.0f);
}

// The boss flag is read at the start, so it is set before add(). The second snake then crosses
// about 2.83 units away, which makes the look an attack.
TEST_F(BotAiStart, BossBattleBotIsTwiceAsFastAndLooksMoreOften) {
    Params::isBossBattle = true;
    EnemyControl* boss = add({20, 20}, {1, 0}, 600);
    EXPECT_EQ(boss->speedScale, 2.0f);
    EXPECT_GE(boss->attackDecisionTime, 0.2f);
    EXPECT_LE(boss->attackDecisionTime, 0.4f);

    // After an attack the boss looks again within 0.6 to 1.1 seconds.
    add({22, 22}, {0, 1});
    boss->attackDecisionTime = 0;
    boss->MakeAttackDecision();
    ASSERT_TRUE(boss->isOnAttack);
    EXPECT_GE(boss->attackDecisionTime, 0.6f);
    EXPECT_LE(boss->attackDecisionTime, 1.1f);
}

}  // namespace
}  // namespace botai
