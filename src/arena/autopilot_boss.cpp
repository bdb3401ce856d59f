// The pilot in the boss battle: it goes for the boss instead of living on beside it. A head
// cuts only parts no larger than itself, and the boss's head is far larger than ours, so the
// pilot bites the body where it first gets thin enough: each bite takes everything behind it
// and leaves the boss smaller, until its neck is thin enough to kill it. Its own head keeps
// out of the boss's mouth, until its patience runs out and it meets the boss head on, so that
// every boss battle ends, won or lost.
#include <cmath>

#include "arena/autopilot.h"
#include "arena/player.h"
#include "match/game_manager.h"

using engine::Vec2;

namespace {

constexpr float kBiteMargin = 0.97f;      // a part this much of our head's scale is surely bitten
constexpr float kMouthReach = 6.0f;       // how far in front of the boss's head is its mouth's reach
constexpr float kMouthWidth = 2.5f;       // and how far to either side of its heading
constexpr float kMouthWeight = 2.5f;      // how hard we swerve out of it
constexpr float kDashReachBoss = 3.0f;    // a thin part this close ahead invites a dash
constexpr int kMinPartsToDashBoss = 8;

// The index of the boss's first part that our head can cut, or -1.
int FirstBitablePart(const Player& boss, float myScale) {
    for (size_t i = 0; i < boss.bodyParts.size(); ++i)
        if (boss.bodyParts[i]->Scale() <= myScale * kBiteMargin) return int(i);
    return -1;
}

}  // namespace

const Player* Autopilot::bossOf(const Player& me) {
    if (!GameManager::instance) return nullptr;
    for (const Player* other : GameManager::instance->allPlayers)
        if (other && other != &me && !other->isDead && other->head && !other->bodyParts.empty()) return other;
    return nullptr;
}

Vec2 Autopilot::bossDirection(const Player& me, const Player& boss) {
    const Vec2 p = me.head->Position().xy();
    const float myScale = me.head->Scale();
    const Vec2 bossHead = boss.head->Position().xy();
    const bool showdown = _bossFrames > kBossPatienceFrames;
    if (showdown) return engine::normalized(bossHead - p);

    Vec2 want{};
    const int bite = FirstBitablePart(boss, myScale);
    if (bite >= 0) want = engine::normalized(boss.bodyParts[size_t(bite)]->Position().xy() - p) * 2.0f;

    // Out of its mouth: the strip in front of its head, the nearer the harder.
    const Vec2 fwd = engine::normalized(boss.direction().xy());
    const Vec2 rel = p - bossHead;
    const float along = engine::dot(rel, fwd);
    const float side = rel.x * fwd.y - rel.y * fwd.x;
    if (bite != 0 && along > -1.0f && along < kMouthReach && std::fabs(side) < kMouthWidth + myScale) {
        // Sideways, away from its heading; straight ahead of it, to our own left.
        const Vec2 out = side >= 0 ? Vec2(fwd.y, -fwd.x) : Vec2(-fwd.y, fwd.x);
        want += out * (kMouthWeight * (kMouthReach - std::max(along, 0.0f)) / kMouthReach + 1.0f);
    }
    return want;
}

bool Autopilot::wantsBossDash(const Player& me, const Player& boss) const {
    if (me.isOnAttack || me.attackTime > 0 || me.partCount() < kMinPartsToDashBoss) return false;
    const Vec2 p = me.head->Position().xy();
    const Vec2 fwd = engine::normalized(me.direction().xy());
    if (fwd.sqrMagnitude() == 0) return false;
    const float myScale = me.head->Scale();
    const int bite = FirstBitablePart(boss, myScale);
    if (bite < 0) return false;
    for (size_t i = size_t(bite); i < boss.bodyParts.size(); ++i) {
        Vec2 rel = boss.bodyParts[i]->Position().xy() - p;
        float along = engine::dot(rel, fwd);
        if (along <= 0 || along > kDashReachBoss) continue;
        if (std::fabs(rel.x * fwd.y - rel.y * fwd.x) < 0.8f) return true;
    }
    return false;
}
