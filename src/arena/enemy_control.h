#pragma once
// The bot snake: wanders on random headings and reacts to the nearest other snake.
#include "arena/enemy_ai_state.h"
#include "arena/player.h"
#include "engine/core/behaviour.h"
#include "engine/core/math.h"

// One look at the nearest other snake.
struct EnemyInfo {
    float angle = 0;     // degrees between the two headings, [0, 180]
    float distance = 0;  // head to head
    engine::Vec2 enemyPosition{};
    bool isApproaching = false;
    float scale = 0;  // the other head's scale; recorded only
};

class EnemyControl : public Player {
public:
    float TurnRate = 750;
    float randomPointTime = 0;
    engine::Vec3 randomPoint{};
    float attackDecisionTime = 0;
    engine::Vec3 inputVectorForMove{};
    float coeff = 1;

    EnemyControl();

    using Player::MyStart;
    void MyStart() override;
    void MyUpdate() override;

    void MakeAttackDecision();
    void MakeMoveDecision();

    // Nearest other snake strictly within 10 units of the head, earliest in the list on a tie.
    bool FindNearestEnemy(EnemyInfo& out) const;
    // Head sprite angle for a wander heading v (counterclockwise from straight up);
    // `current` when v is zero.
    static float WanderTargetForward(engine::Vec3 v, float current);
    // The speed coefficient for a number of finished matches.
    static float CoeffForBattles(int battleCount);

private:
    arena_math::LastResult<engine::Vec3, engine::Vec3> _lastWander;  // randomPoint normalised
};

// Debug aid: follows the player's snake one second after it starts. The game has no
// editor view, so the line it describes is only exposed for a debug overlay.
class EnemyDebugger : public engine::ComponentOf<EnemyDebugger, engine::Behaviour> {
public:
    int id = 0;
    Player* p = nullptr;
    bool xx = false;

    void Start() override;
    // The end of the line from this object 5 units along the observed snake's heading.
    engine::Vec3 rayEnd() const;
};
