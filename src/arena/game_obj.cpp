/*
 * Stores each pose change through _pose first, then mirrors it to the scene object when a
 * Transform is bound.
 */
#include "arena/game_obj.h"

#include "arena/fast_math.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

GameObj::GameObj(engine::SpriteRenderer* sprite, engine::Transform* transform, engine::Vec3 position)
    : Transform(transform), Sprite(sprite) {
    // _pose already points at _own here, because default member initialisers run before the
    // constructor body.
    SetPosition(position);
}

void GameObj::SetScale(float s) {
    _pose->scale = s;
    if (Transform) Transform->setLocalScale({s, s, s});
}

engine::GameObject* GameObj::gameObject() const { return Transform ? Transform->gameObject() : nullptr; }

float GameObj::mod(float a, float b) { return arena_math::Mod(a, b); }

void GameObj::SetForwardAgle(engine::Vec3 pos1, engine::Vec3 pos2, bool isPlayer) {
    (void)isPlayer;
    bool changed;
    const float t = TargetAngle(pos2.x - pos1.x, pos2.y - pos1.y, pos2.z - pos1.z);
    // In a 0.02 s frame the step is at most 15 degrees: from 350 towards 20 the shortest turn is
    // +30, so the angle reaches 365 and wraps to 5.
    const float a = TurnTowards(_pose->angle, t, 750.0f * engine::Time::deltaTime(), changed);
    if (!changed) return;
    _pose->angle = a;
    if (Transform) Transform->setLocalRotation(a);
}
