#pragma once
// The two walls of the battle royale that slide in from the top and from the right while
// the zone closes. They only show the zone: Params::maxSizeBR is what holds the snakes.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"

class BRZoneController : public engine::ComponentOf<BRZoneController, engine::Behaviour> {
public:
    engine::Transform* topWall = nullptr;
    engine::Transform* rightWall = nullptr;
    float speed = 0.5f;  // units per second, both walls
    float distance = 0.01f;
    engine::Vec3 startPositionTop{};
    engine::Vec3 startPositionRight{};

    void StartZone();
    engine::Sequence MoveTop();
    engine::Sequence MoveLeft();

    void remapReferences(const engine::CloneMap& m) override;
};
