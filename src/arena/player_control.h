#pragma once
// The player's snake: steered by the move joystick.
#include "arena/player.h"
#include "engine/core/math.h"

class PlayerControl : public Player {
public:
    float TurnRate = 750;
    engine::Vec3 inputVectorForMove{};
    float _speedLevelUpgrade = 0;

    PlayerControl();

    using Player::MyStart;
    bool IsPlayer() const override;
    void MyStart() override;
    void MyUpdate() override;

    // 1 + track-3 level / 7.
    float SpeedFactor() const { return 1.0f + _speedLevelUpgrade / 7.0f; }
};
