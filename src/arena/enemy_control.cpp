#include "arena/enemy_control.h"

#include "arena/arena_links.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "match/game_manager.h"
#include "progression/items.h"
#include "progression/params.h"

using engine::Vec2;
using engine::Vec3;

namespace {

// Unsigned angle in degrees between two vectors, 0 when either is degenerate.
float AngleBetween(Vec3 a, Vec3 b) {
    float denom = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    float c = std::clamp(engine::dot(a, b) / denom, -1.0f, 1.0f);
    return std::acos(c) * engine::kRad2Deg;
}

// Rotation about the axis perpendicular to the arena, counterclockwise for positive degrees.
Vec3 RotateZ(Vec3 v, float degrees) {
    float r = degrees * engine::kDeg2Rad;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, 0};
}

bool BossBattle() { return Params::isBossBattle; }

}  // namespace

EnemyControl::EnemyControl() {
    Items::IDs += 1;
    playerID = Items::IDs;
}

float EnemyControl::CoeffForBattles(int battleCount) {
    if (battleCount <= 4) return 1.0f;
    return std::min(float(battleCount) / 20.0f + 1.0f, 3.0f);
}

void EnemyControl::MyStart() {
    isDead = false;
    attackDecisionTime = BossBattle() ? engine::Random::game().range(0.2f, 0.4f)
                                      : engine::Random::game().range(0.3f, 0.7f);
    bodySize = 1;
    Params::maxSizeBR = arena_links::IsBattleRoyale() ? 150.0f : 100.0f;
    coeff = CoeffForBattles(Params::battleCount);
    if (BossBattle()) speedScale = 2;
}

void EnemyControl::MyUpdate() {
    CommonUpdate();
    MakeAttackDecision();
    MakeMoveDecision();

    setPlayerDirection(inputVectorForMove);
    SteerHeading();
    MoveBody();
    AdvanceHead(coeff);

    // Past the arena edge: draw a new heading next frame. The test uses the arena extent
    // even in a boss battle, where the clamp below is tighter.
    if (head) {
        Vec3 p = head->Position();
        float m = Params::maxSizeBR;
        if (p.x < 0 || p.x > m || p.y < 0 || p.y > m) randomPointTime = 0;
    }

    ClampHead();
    RecordHead();
    TurnHeadSprite(TurnRate);
}

float EnemyControl::WanderTargetForward(Vec3 v, float current) {
    float a = AngleBetween(Vec3(0, 1, 0), v);
    if (v.x > 0 && v.y != 0) return 360.0f - a;
    if (v.x < 0 && v.y != 0) return a;
    if (v.x == 0 && v.y == 0) return current;  // no way to point
    // On an axis: the usual angle convention, so the head points the way the bot goes.
    return std::atan2(v.y, v.x) * engine::kRad2Deg - 90.0f;
}

void EnemyControl::MakeMoveDecision() {
    if (isOnAttack) return;

    randomPointTime -= engine::Time::deltaTime();
    if (randomPointTime <= 0) {
        randomPointTime = engine::Random::game().range(1.0f, 1.5f);
        float x = engine::Random::game().range(-1.0f, 1.0f);
        float y = engine::Random::game().range(-1.0f, 1.0f);
        randomPoint = Vec3(x, y, 0);
        TargetForward = WanderTargetForward(randomPoint, TargetForward);
    }

    inputVectorForMove = _lastWander(randomPoint, [](Vec3 v) { return v.normalized(); });
}

bool EnemyControl::FindNearestEnemy(EnemyInfo& out) const {
    if (!GameManager::instance || !head) return false;
    const Vec3 me = head->Position();
    const Vec3 myDir = _direction;
    float best = 10.0f;
    bool found = false;
    for (Player* other : GameManager::instance->allPlayers) {
        if (!other || other->playerID == playerID || !other->head) continue;
        Vec3 theirs = other->head->Position();
        // The square root only for snakes that may be nearer: beyond best * sqrt(1.001) it
        // cannot round below best.
        const Vec3 gap = me - theirs;
        const float d2 = gap.x * gap.x + gap.y * gap.y + gap.z * gap.z;
        if (d2 > best * best * 1.001f) continue;
        float d = std::sqrt(d2);  // engine::distance(me, theirs)
        if (!(d < best)) continue;
        best = d;
        found = true;
        Vec3 theirDir = other->direction();
        out.angle = AngleBetween(myDir, theirDir);
        out.distance = d;
        out.enemyPosition = theirs.xy();
        out.scale = other->head->Scale();
        Vec3 ahead = theirs + theirDir.normalized();
        out.isApproaching = engine::distance(ahead, me) < d;
    }
    return found;
}

void EnemyControl::MakeAttackDecision() {
    attackDecisionTime -= engine::Time::deltaTime();
    if (attackDecisionTime > 0) return;

    attackDecisionTime = engine::Random::game().range(0.4f, 0.8f);
    isOnAttack = false;

    EnemyInfo info;
    if (!FindNearestEnemy(info)) return;

    const Vec3 heading = _direction;
    // The other head's world coordinates, taken as a vector from the arena origin.
    const Vec3 enemyAsVector(info.enemyPosition.x, info.enemyPosition.y, 0);
    Vec3 decision{};
    const float A = info.angle;

    if (A >= 0 && A < 30) {
        float B = AngleBetween(enemyAsVector, heading);
        if (B < 45) {
            aistate = EnemyAIState::ArkadanTakipEdiyor;
        } else if (B > 135) {
            aistate = EnemyAIState::ArkadanTakipEdiliyor;
            StartFireJoystick();
        }
    } else if (A > 135) {
        if (info.isApproaching) {
            aistate = EnemyAIState::KafaKafayaGeliyor;
            float m = AngleBetween(enemyAsVector, heading);
            if (m < 45) {
                float r = AngleBetween(enemyAsVector, RotateZ(heading, 1.0f));
                float turn = r < m ? -45.0f : 45.0f;
                decision = RotateZ(heading, turn);
            }
        }
    } else if (A >= 75 && A <= 105) {
        decision = heading;
        aistate = EnemyAIState::DikAciIleGeliyor;
    }

    if (decision.sqrMagnitude() < 1e-10f) return;

    attackDecisionTime += BossBattle() ? engine::Random::game().range(0.2f, 0.3f)
                                       : engine::Random::game().range(0.5f, 1.0f);
    setDirection(decision.normalized());
    // The bot swerves along the decision itself (a head-on dodge turns by 45 degrees);
    // the wander step keeps this input while the attack lasts.
    inputVectorForMove = decision.normalized();
    StartFireJoystick();
    isOnAttack = true;
}

// ---------------------------------------------------------------- EnemyDebugger

void EnemyDebugger::Start() {
    registerOperation("FindPlayer", [this] {
        if (GameManager::instance) p = GameManager::instance->myPlayer;
    });
    Invoke("FindPlayer", 1.0f);
}

Vec3 EnemyDebugger::rayEnd() const {
    Vec3 from = gameObject() ? transform().position() : Vec3{};
    if (!p) return from;
    return from + p->direction() * 5.0f;
}
