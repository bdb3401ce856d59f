#include "arena/enemy_control.h"

#include "arena/arena_links.h"
#include "arena/head_table.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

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

namespace {

// One look's state: the best so far and the squared distance beyond which a head cannot
// round below it (best * sqrt(1.001)), so the square root is taken only for heads that may
// be nearer.
struct Look {
    Vec3 me, myDir;
    float best = 10.0f;
    float reach = 10.0f * 10.0f * 1.001f;
    bool found = false;
};

float SquaredGap(Vec3 me, const Vec3& theirs) {
    const Vec3 gap = me - theirs;
    return gap.x * gap.x + gap.y * gap.y + gap.z * gap.z;
}

// Keeps the other snake when its head is strictly nearer than the best so far.
[[gnu::noinline]] void Consider(Look& look, const Player& other, Vec3 theirs, float d2, EnemyInfo& out) {
    const float d = std::sqrt(d2);  // engine::distance(me, theirs)
    if (!(d < look.best)) return;
    look.best = d;
    look.reach = look.best * look.best * 1.001f;
    look.found = true;
    const Vec3 theirDir = other.direction();
    out.angle = AngleBetween(look.myDir, theirDir);
    out.distance = d;
    out.enemyPosition = theirs.xy();
    out.scale = other.head->Scale();
    const Vec3 ahead = theirs + theirDir.normalized();
    out.isApproaching = engine::distance(ahead, look.me) < d;
}

}  // namespace

bool EnemyControl::FindNearestEnemy(EnemyInfo& out) const {
    if (!GameManager::instance || !head) return false;
    const std::vector<Player*>& list = GameManager::instance->allPlayers;
    Look look;
    look.me = head->Position();
    look.myDir = _direction;
    const Vec3 me = look.me;

    HeadTable& table = HeadTable::get();
    if (const std::vector<uint32_t>* rows = table.rowsOf(list)) {
        // The heads side by side: a snake itself is read only when its head is in reach.
        const uint32_t* row = rows->data();
        const HeadTable::Slot* slots = &table.slot(HeadTable::kNone);
        const size_t n = rows->size();
        float reach = look.reach;
        auto visit = [&](size_t i, float d2) {
            if (d2 > reach || row[i] == HeadTable::kNone) return;
            const Player* other = list[i];
            if (other->playerID == playerID) return;
            Consider(look, *other, slots[row[i]].pose.position, d2, out);
            reach = look.reach;
        };
        size_t i = 0;
#if defined(__SSE2__)
        // Four heads at a time, each lane the same operations as one head alone.
        const __m128 mx = _mm_set1_ps(me.x), my = _mm_set1_ps(me.y), mz = _mm_set1_ps(me.z);
        for (; i + 4 <= n; i += 4) {
            // x, y, z and the scale of each pose, turned into x, y and z of the four.
            static_assert(offsetof(PartPose, position) == 0 && sizeof(PartPose) >= 4 * sizeof(float));
            __m128 a = _mm_loadu_ps(&slots[row[i]].pose.position.x);
            __m128 b = _mm_loadu_ps(&slots[row[i + 1]].pose.position.x);
            __m128 c = _mm_loadu_ps(&slots[row[i + 2]].pose.position.x);
            __m128 d = _mm_loadu_ps(&slots[row[i + 3]].pose.position.x);
            _MM_TRANSPOSE4_PS(a, b, c, d);
            const __m128 gx = _mm_sub_ps(mx, a);
            const __m128 gy = _mm_sub_ps(my, b);
            const __m128 gz = _mm_sub_ps(mz, c);
            const __m128 d2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(gx, gx), _mm_mul_ps(gy, gy)), _mm_mul_ps(gz, gz));
            int inReach = ~_mm_movemask_ps(_mm_cmpgt_ps(d2, _mm_set1_ps(reach))) & 0xF;
            if (!inReach) [[likely]]
                continue;
            alignas(16) float lanes[4];
            _mm_store_ps(lanes, d2);
            for (; inReach; inReach &= inReach - 1) {
                const int k = std::countr_zero(unsigned(inReach));
                visit(i + size_t(k), lanes[k]);
            }
        }
#endif
        for (; i < n; ++i) visit(i, SquaredGap(me, slots[row[i]].pose.position));
        return look.found;
    }
    for (const Player* other : list) {
        if (!other || other->playerID == playerID || !other->head) continue;
        const Vec3 theirs = other->head->Position();
        const float d2 = SquaredGap(me, theirs);
        if (d2 > look.reach) continue;
        Consider(look, *other, theirs, d2, out);
    }
    return look.found;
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
