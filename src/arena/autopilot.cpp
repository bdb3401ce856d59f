#include "arena/autopilot.h"

#include <algorithm>
#include <cmath>

#include "arena/arena_links.h"
#include "arena/collision_system.h"
#include "arena/dash_corridor.h"
#include "arena/move_joystick.h"
#include "arena/player.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "match/game_manager.h"
#include "progression/params.h"

using engine::PointerEvent;
using engine::PointerPhase;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr int kDecideEvery = 6;          // frames between two looks at the arena
constexpr int kFoodSearchCells = 7;      // rings of grid cells searched for food
constexpr float kThreatRadius = 7.0f;    // heads at least as big as ours, closer than this
constexpr float kThreatScale = 0.95f;   // our tail is about this much thinner than the head
constexpr float kWallMargin = 4.0f;
constexpr float kDashReach = 3.5f;       // how far ahead a smaller body invites a dash
constexpr float kDashHalfWidth = 0.8f;   // and how far to the side of the heading
constexpr float kEscapeReach = 2.0f;     // a big head this close behind makes us dash away
constexpr int kDashHoldFrames = 45;      // the finger stays on the dash control past the dash
constexpr int kMinPartsToDash = 8;
constexpr int kGiveUpFrames = 150;       // chasing one pellet longer than this means circling
constexpr int kIgnoreDecisions = 100;    // decisions for which a given-up pellet is ignored
constexpr float kZoneMargin = 3.0f;      // room kept from the closing zone's edges
constexpr int kHuntWhenLeft = 5;         // battle royale: opponents left when the pilot goes for them
constexpr float kHuntReach = 60.0f;      // how far it looks for one it can cut
constexpr float kEatFirst = 4.0f;        // food this close is eaten before the hunt goes on
constexpr float kHuntRadius = 14.0f;     // smaller heads closer than this are hunted in a tournament
constexpr float kHuntScale = 0.9f;       // a head at most this much of ours is prey
constexpr float kHuntWeight = 2.5f;      // prey pulls harder than food
constexpr float kHuntLead = 3.0f;        // how far ahead of the prey's head to aim

engine::ui::RectTransform* RectOf(engine::Behaviour* b) {
    if (!b || !b->gameObject()) return nullptr;
    return b->gameObject()->GetComponent<engine::ui::RectTransform>();
}

bool Usable(engine::Behaviour* b) {
    return b && b->gameObject() && !b->gameObject()->isDestroyed() && b->isActiveAndEnabled() &&
           b->gameObject()->activeInHierarchy();
}

// A point of the control's area where a finger would reach the control itself, not a
// fade, popup or button drawn over it.
bool ReachablePoint(engine::Behaviour* control, Vec2& out) {
    engine::ui::RectTransform* rt = RectOf(control);
    auto* handler = dynamic_cast<engine::ui::PointerHandler*>(control);
    if (!rt || !handler) return false;
    static constexpr Vec2 kSpots[] = {{0.5f, 0.5f}, {0.5f, 0.7f}, {0.3f, 0.6f}, {0.7f, 0.4f}, {0.3f, 0.3f}, {0.7f, 0.8f}};
    engine::ui::Rect r = rt->rect();
    for (Vec2 s : kSpots) {
        Vec2 p{r.x + s.x * r.w, r.y + s.y * r.h};
        if (engine::ui::PointerRouter::hit(p) == handler) {
            out = p;
            return true;
        }
    }
    return false;
}

float ArenaExtent() { return Params::isBossBattle ? 40.0f : Params::maxSizeBR; }

// Nearest eatable within a few rings of cells that this head is big enough for.
template <class Ignored>
bool NearestFood(Vec3 from, float headScale, float extent, const Ignored& ignore, Vec2& out,
                 const engine::GameObject** outObject) {
    CollisionSystem* cs = CollisionSystem::instance;
    if (!cs || !cs->built()) return false;
    int ci = int(from.x), cj = int(from.y);
    int maxCell = CollisionSystem::MaxCellIndex();
    float bestSq = 0;
    bool found = false;
    for (int ring = 0; ring <= kFoodSearchCells; ++ring) {
        for (int j = cj - ring; j <= cj + ring; ++j) {
            // The ring's cells in this row, left to right: all of its first and last rows,
            // the two ends of the others.
            const int step = std::abs(j - cj) == ring ? 1 : 2 * ring;
            for (int i = ci - ring; i <= ci + ring; i += step) {
                if (i < 0 || j < 0 || i > maxCell || j > maxCell) continue;
                cs->forEachEatable(i, j, [&](float size, const engine::GameObject* go, bool) {
                    if (!go || !go->activeInHierarchy()) return;
                    if (headScale < size || ignore.is(go)) return;
                    Vec2 q = go->transform.position().xy();
                    if (q.x < 0 || q.y < 0 || q.x > extent || q.y > extent) return;  // outside the bound
                    float d = (q - from.xy()).sqrMagnitude();
                    if (!found || d < bestSq) {
                        bestSq = d;
                        out = q;
                        *outObject = go;
                        found = true;
                    }
                });
            }
        }
        // Something in this ring: a farther ring cannot hold anything much nearer.
        if (found) return true;
    }
    return false;
}

// The nearest part of another snake thin enough for our head to cut. A neck (the parts
// whose cut kills) counts as half as far; a tail cut leaves food to grow on.
bool NearestPrey(const Player& me, Vec2& out) {
    if (!GameManager::instance || !me.head) return false;
    const Vec2 p = me.head->Position().xy();
    const float myScale = me.head->Scale();
    float best = kHuntReach;
    bool found = false;
    for (const Player* other : GameManager::instance->allPlayers) {
        if (!other || other == &me || other->isDead) continue;
        const PartPose* parts = other->bodyPoses();
        for (size_t i = 1; i < other->bodyParts.size(); ++i) {
            const PartPose& part = parts[i];
            if (part.scale > myScale) continue;
            Vec2 q = part.position.xy();
            float d = (q - p).magnitude() * (i <= 3 ? 0.5f : 1.0f);
            if (d < best) {
                best = d;
                out = q;
                found = true;
            }
        }
    }
    return found;
}

}  // namespace

Autopilot::Autopilot(uint64_t seed) : _rng(seed ^ 0x9e3779b97f4a7c15ull) {}

bool Autopilot::Seen::is(const engine::GameObject* o) const {
    return o == object && (!o || o->renewals() == renewals);
}

Vec2 Autopilot::chooseDirection(const Player& me) {
    if (!me.head) return {};
    if (const Player* boss = Params::isBossBattle ? bossOf(me) : nullptr) {
        Vec2 dir = engine::normalized(bossDirection(me, *boss));
        return dir.sqrMagnitude() > 0 ? dir : engine::normalized(me.direction().xy());
    }
    const Vec3 p = me.head->Position();
    const float myScale = me.head->Scale();
    const float extent = ArenaExtent();
    // The battle royale's bound closes in from the top and the right: food near it is left
    // alone, and the snake keeps clear of those edges.
    const bool zone = arena_links::IsBattleRoyale();
    const float foodExtent = zone ? extent - kZoneMargin : extent;
    Vec2 want{};

    // A pellet chased for too long (circling round it) is given up for a while.
    if (_ignoreFrames > 0 && --_ignoreFrames == 0) _ignored = Seen{};
    Vec2 food;
    const engine::GameObject* target = nullptr;
    bool haveFood = NearestFood(p, myScale, foodExtent, _ignored, food, &target);
    if (haveFood) {
        if (_target.is(target)) {
            _chaseFrames += kDecideEvery;
            if (_chaseFrames > kGiveUpFrames) {
                _ignored = _target;
                _ignoreFrames = kIgnoreDecisions;
                _chaseFrames = 0;
            }
        } else {
            _target = Seen{target, target->renewals()};
            _chaseFrames = 0;
        }
        want += engine::normalized(food - p.xy());
    }
    // Battle royale with few left: food no longer wins it, cutting them does. Food close by
    // (what a cut left) is still taken first.
    Vec2 prey;
    if (zone && GameManager::instance && GameManager::instance->playersBRLeftCount <= kHuntWhenLeft &&
        !(haveFood && (food - p.xy()).sqrMagnitude() < kEatFirst * kEatFirst) && NearestPrey(me, prey))
        want = engine::normalized(prey - p.xy()) * 2.0f;

    // A tournament is won by kills: go for the neck of the nearest smaller snake.
    if (Params::isTournament && GameManager::instance) {
        const Player* prey = nullptr;
        float bestSq = kHuntRadius * kHuntRadius;
        for (const Player* other : GameManager::instance->allPlayers) {
            if (!other || other == &me || other->isDead || !other->head) continue;
            if (other->head->Scale() > myScale * kHuntScale) continue;
            float d = (other->head->Position().xy() - p.xy()).sqrMagnitude();
            if (d < bestSq) {
                bestSq = d;
                prey = other;
            }
        }
        if (prey) {
            float lead = std::min(kHuntLead, 0.5f * std::sqrt(bestSq));
            Vec2 aim = prey->head->Position().xy() + engine::normalized(prey->direction().xy()) * lead;
            want += engine::normalized(aim - p.xy()) * kHuntWeight;
        }
    }

    // Heads big enough to cut our body push us away, the closer the harder.
    if (GameManager::instance) {
        for (const Player* other : GameManager::instance->allPlayers) {
            if (!other || other == &me || other->isDead || !other->head) continue;
            if (other->head->Scale() < myScale * kThreatScale) continue;
            Vec2 away = p.xy() - other->head->Position().xy();
            float d = away.magnitude();
            if (d >= kThreatRadius || d < 1e-4f) continue;
            want += engine::normalized(away) * (3.0f * (kThreatRadius - d) / kThreatRadius + 1.0f);
        }
    }

    if (zone) {
        if (p.x > extent - kZoneMargin) want.x -= 2;
        if (p.y > extent - kZoneMargin) want.y -= 2;
    }
    // With nothing to eat in sight, head back from the edges (the clamp would only slide us along).
    if (!haveFood) {
        if (p.x < kWallMargin) want.x += 2;
        if (p.x > extent - kWallMargin) want.x -= 2;
        if (p.y < kWallMargin) want.y += 2;
        if (p.y > extent - kWallMargin) want.y -= 2;
    }

    Vec2 dir = engine::normalized(want);
    if (dir.sqrMagnitude() == 0) dir = engine::normalized(me.direction().xy());
    return dir;
}

bool Autopilot::wantsDash(const Player& me) const {
    if (me.isOnAttack || me.attackTime > 0 || me.partCount() < kMinPartsToDash || !me.head) return false;
    if (!GameManager::instance) return false;
    const Vec2 p = me.head->Position().xy();
    const Vec2 fwd = engine::normalized(me.direction().xy());
    if (fwd.sqrMagnitude() == 0) return false;
    const float myScale = me.head->Scale();
    const DashCorridor ahead{p, fwd, kDashReach, kDashHalfWidth};
    for (const Player* other : GameManager::instance->allPlayers) {
        if (!other || other == &me || other->isDead || !other->head) continue;
        // A big head close behind us: run.
        if (other->head->Scale() >= myScale * kThreatScale) {
            Vec2 rel = other->head->Position().xy() - p;
            if (rel.sqrMagnitude() < kEscapeReach * kEscapeReach && engine::dot(rel, fwd) < 0) return true;
            continue;
        }
        const size_t n = other->bodyParts.size();
        if (n > 0 && ahead.contains(other->bodyParts[0]->Position())) return true;
        if (n > 1 && ahead.anyIn(other->bodyPoses() + 1, n - 1)) return true;
    }
    return false;
}

void Autopilot::lift() {
    engine::World& w = engine::World::get();
    if (_moveDown) w.pushPointer({PointerPhase::Up, kMoveFinger, _press});
    if (_dashDown) w.pushPointer({PointerPhase::Up, kDashFinger, _dashPoint});
    _moveDown = false;
    _dashDown = false;
    _framesToDecide = 0;
}

void Autopilot::step() {
    if (!engine::World::exists()) return;
    engine::World& w = engine::World::get();
    GameManager* gm = GameManager::instance;
    Player* me = gm ? gm->myPlayer : nullptr;
    MoveJoystick* stick = gm ? gm->_MoveJoystick : nullptr;

    bool playing = gm && gm->gameState == GameState::InGame && me && !me->isDead && !me->isPause &&
                   me->head && Usable(stick) && RectOf(stick);
    // A new scene drops every press the router held.
    if (w.sceneLoads() != _sceneLoads) {
        _sceneLoads = w.sceneLoads();
        _moveDown = _dashDown = false;
        _fire = nullptr;
        _bossFrames = 0;
    }
    if (!playing) {
        lift();
        return;
    }

    const Player* boss = Params::isBossBattle ? bossOf(*me) : nullptr;
    if (boss) ++_bossFrames;
    if (!_moveDown) {
        if (!ReachablePoint(stick, _press)) return;  // covered for now (the opening fade)
        w.pushPointer({PointerPhase::Down, kMoveFinger, _press});
        _moveDown = true;
        _framesToDecide = 0;
        _lastDrag = {};
    }

    if (--_framesToDecide <= 0) {
        _framesToDecide = kDecideEvery;
        Vec2 dir = chooseDirection(*me);
        if (dir.sqrMagnitude() > 0) _wanted = dir;
        // Canvas y runs down, the arena's y up.
        Vec2 target = _press + Vec2(_wanted.x, -_wanted.y) * kDragRadius;
        if (!(target == _lastDrag)) {
            w.pushPointer({PointerPhase::Drag, kMoveFinger, target});
            _lastDrag = target;
        }
    }

    // The dash control: a short press when a smaller body lies just ahead.
    if (_dashDown) {
        if (--_dashHold <= 0) {
            w.pushPointer({PointerPhase::Up, kDashFinger, _dashPoint});
            _dashDown = false;
            _dashCooldown = 90 + _rng.range(0, 120);
        }
    } else if (_dashCooldown > 0) {
        --_dashCooldown;
    } else if (boss ? wantsBossDash(*me, *boss) : wantsDash(*me)) {
        if (!Usable(_fire)) _fire = w.findObjectOfType<FireJoystick>();
        if (Usable(_fire) && ReachablePoint(_fire, _dashPoint)) {
            w.pushPointer({PointerPhase::Down, kDashFinger, _dashPoint});
            _dashDown = true;
            _dashHold = kDashHoldFrames;
        }
    }
}
