#pragma once
// The simulation's own record of one visible arena object, and the snake part.
#include <algorithm>
#include <cmath>

#include "arena/fast_math.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class SpriteRenderer;
}  // namespace engine

// The position, scale and angle of an object, side by side: what a snake's body placement
// reads and writes for every part.
struct PartPose {
    engine::Vec3 position{};
    float scale = 0;
    float angle = 0;
};

// Plain fields read by the per-frame code; every change of position or scale is pushed to
// the scene object (when there is one). Angles: degrees, counterclockwise, 0 pointing up.
// While an object is a snake's body part its position, scale and angle live in the snake's
// own arrays, next to the other parts' (see Player); otherwise in the object itself. A copy
// keeps its own; an assignment writes where the target keeps them.
class GameObj {
public:
    GameObj() = default;
    // Bound to a scene object's sprite renderer and transform, at a position (pushed to the
    // transform when there is one). Scale stays 0 until the owner sets it.
    GameObj(engine::SpriteRenderer* sprite, engine::Transform* transform, engine::Vec3 position);
    GameObj(const GameObj& o)
        : Transform(o.Transform), Sprite(o.Sprite), partIndex(o.partIndex), isLive(o.isLive), _own(*o._pose) {}
    // Takes the other's values into wherever this object keeps its own.
    GameObj& operator=(const GameObj& o) {
        const PartPose pose = *o._pose;
        *_pose = pose;
        Transform = o.Transform;
        Sprite = o.Sprite;
        partIndex = o.partIndex;
        isLive = o.isLive;
        return *this;
    }
    virtual ~GameObj() = default;

    // ---- fields, in declaration order
    engine::Transform* Transform = nullptr;    // may be null: then only the fields change
    engine::SpriteRenderer* Sprite = nullptr;  // sprite, colour and drawing order
    int partIndex = 0;
    bool isLive = true;

    // ---- properties
    const engine::Vec3& Position() const { return _pose->position; }
    void SetPosition(engine::Vec3 p) {  // stores, and moves the scene object
        _pose->position = p;
        if (Transform) {
            if (Transform->hasParent())
                Transform->setPosition(p);
            else
                Transform->setLocalPosition(p);  // a root object: the same as setPosition
        }
    }
    void SetPositionRecord(engine::Vec3 p) { _pose->position = p; }  // the scene object stays
    float Scale() const { return _pose->scale; }
    void SetScale(float s);  // stores, and sets the local scale (s, s, s)
    float ForwardAngle() const { return _pose->angle; }
    void SetForwardAngle(float a) { _pose->angle = a; }  // the field only
    const PartPose& Pose() const { return *_pose; }

    // Where the position, scale and angle are kept: a snake's slot (which then holds the
    // values), or back in the object itself, taking the values along.
    void keepPoseIn(PartPose* pose) { _pose = pose; }
    void keepPoseHere() {
        _own = *_pose;
        _pose = &_own;
    }
    bool posedHere() const { return _pose == &_own; }

    // The scene object behind the part (null without a transform).
    engine::GameObject* gameObject() const;

    // Turns towards the direction pos1 -> pos2 at no more than 750 degrees per second of
    // frame time; writes the scene object's local rotation only when the angle changes.
    // isPlayer has no effect.
    void SetForwardAgle(engine::Vec3 pos1, engine::Vec3 pos2, bool isPlayer = false);

    // Floor modulo: a - floor(a / b) * b.
    static float mod(float a, float b);

    // The target angle of a difference pos2 - pos1 (-90 for one at most 0.00001 long).
    static float TargetAngle(float dx, float dy, float dz);
    // `angle` turned the shortest way towards t by at most maxStep degrees, then taken
    // modulo 360; `changed` is false (and nothing turns) when it already equals mod(t, 360).
    static float TurnTowards(float angle, float t, float maxStep, bool& changed);

private:
    PartPose _own;
    PartPose* _pose = &_own;
};

inline float GameObj::TargetAngle(float dx, float dy, float dz) {
    // The direction (zero when at most 0.00001 long) and its angle. The angle of the
    // direction is that of the unnormalised difference; only the zero test needs the length.
    if (!(dx * dx + dy * dy + dz * dz > 1e-10f)) dx = dy = 0;
    return arena_math::Atan2(dy, dx) * engine::kRad2Deg - 90.0f;  // as arena_math::TargetAngles
}

inline float GameObj::TurnTowards(float angle, float t, float maxStep, bool& changed) {
    // The common case, an angle in [0, 360] and a target from TargetAngle in [-270, 90]:
    // every floor modulo below has a known quotient, so it is a single add (the same value
    // as a - floor(a / 360) * 360; see arena_math::Mod360).
    constexpr float kTiny = -180.0f * 1.40129846e-45f;  // below it a / 360 is not -0
    if (angle >= 0.0f && angle <= 360.0f && t >= -271.0f && t <= 91.0f && maxStep >= 0.0f && maxStep < 359.0f) {
        const float tm = t < kTiny ? t + 360.0f : t + 0.0f;
        if (angle == tm) {
            changed = false;
            return angle;
        }
        const float d = t - angle;                                                 // in [-631, 91]
        float r = d < -360.0f ? d + 720.0f : (d < kTiny ? d + 360.0f : d + 0.0f);  // in (-1e-42, 360]
        r = r < 0.0f ? 0.0f : r;                                                   // the clamp
        if (r > 180.0f) r -= 360.0f;
        float step = std::min(std::fabs(r), maxStep);
        if (r < 0) step = -step;
        changed = true;
        const float a = angle + step;  // in (-359, 719)
        return a < kTiny ? a + 360.0f : (a >= 360.0f ? a - 360.0f : a + 0.0f);
    }
    if (angle == arena_math::Mod360(t)) {
        changed = false;
        return angle;
    }
    // The signed shortest turn, in (-180, 180].
    float r = std::clamp(arena_math::Mod360(t - angle), 0.0f, 360.0f);
    if (r > 180.0f) r -= 360.0f;
    float step = std::min(std::fabs(r), maxStep);
    if (r < 0) step = -step;
    changed = true;
    return arena_math::Mod360(angle + step);
}

// A snake segment or head. Adds nothing.
class BodyPart : public GameObj {
public:
    using GameObj::GameObj;
};
