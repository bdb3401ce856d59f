#pragma once
// Part 1.1: the simulation's own record of one visible arena object, and the snake part.
#include "engine/core/math.h"

namespace engine {
class Transform;
class GameObject;
class SpriteRenderer;
}  // namespace engine

// Plain fields read by the per-frame code; every change of position or scale is pushed to
// the scene object (when there is one). Angles: degrees, counterclockwise, 0 pointing up.
class GameObj {
public:
    GameObj() = default;
    // Bound to a scene object's sprite renderer and transform, at a position (pushed to the
    // transform when there is one). Scale stays 0 until the owner sets it.
    GameObj(engine::SpriteRenderer* sprite, engine::Transform* transform, engine::Vec3 position);
    virtual ~GameObj() = default;

    // ---- fields, in the Part's declaration order
    engine::Vec3 _position{};
    float _scale = 0;
    float _forwardAngle = 0;
    engine::Transform* Transform = nullptr;     // may be null: then only the fields change
    engine::SpriteRenderer* Sprite = nullptr;   // sprite, colour and drawing order
    int partIndex = 0;
    bool isLive = true;

    // ---- properties
    const engine::Vec3& Position() const { return _position; }
    void SetPosition(engine::Vec3 p);           // stores, and moves the scene object
    float Scale() const { return _scale; }
    void SetScale(float s);                     // stores, and sets the local scale (s, s, s)
    float ForwardAngle() const { return _forwardAngle; }
    void SetForwardAngle(float a) { _forwardAngle = a; }  // the field only

    // The scene object behind the part (null without a transform).
    engine::GameObject* gameObject() const;

    // Turns towards the direction pos1 -> pos2 at no more than 750 degrees per second of
    // frame time; writes the scene object's local rotation only when the angle changes.
    // isPlayer has no effect.
    void SetForwardAgle(engine::Vec3 pos1, engine::Vec3 pos2, bool isPlayer = false);

    // Floor modulo: a - floor(a / b) * b.
    static float mod(float a, float b);

    // The angle SetForwardAgle turns `angle` to for the direction pos1 -> pos2, with at most
    // maxStep degrees of turn; `changed` is false when the angle already faces it exactly.
    static float TurnedAngle(float angle, engine::Vec3 pos1, engine::Vec3 pos2, float maxStep, bool& changed);
    // The two halves of it: the target angle t of a difference pos2 - pos1 (steps 1-2) ...
    static float TargetAngle(float dx, float dy, float dz);
    // ... and the turn of `angle` towards t (steps 3-6).
    static float TurnTowards(float angle, float t, float maxStep, bool& changed);
};

// A snake segment or head (Part 1.2). Adds nothing.
class BodyPart : public GameObj {
public:
    using GameObj::GameObj;
};
