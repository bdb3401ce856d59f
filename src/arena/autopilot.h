#pragma once
// The built-in pilot of --autoplay. It steers the player's snake only through pointer
// events on the on-screen controls, as a finger would. Call step() once per frame,
// before World::step().
#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/random.h"

namespace engine {
class GameObject;
}

class Player;
class FireJoystick;

class Autopilot {
public:
    explicit Autopilot(uint64_t seed = 1);

    void step();

    // Finger used on the move joystick and on the dash control.
    static constexpr int kMoveFinger = 7;
    static constexpr int kDashFinger = 8;
    // How far from the press point the finger drags, canvas units.
    static constexpr float kDragRadius = 60;

    bool fingerDown() const { return _moveDown; }
    engine::Vec2 wantedDirection() const { return _wanted; }  // arena terms, y up

    // The heading the pilot wants for its snake, from the public match state (unit or zero).
    engine::Vec2 chooseDirection(const Player& me);

    // Boss-battle frames of play after which the pilot stops keeping out of the boss's
    // mouth and meets it head on.
    static constexpr int kBossPatienceFrames = 40 * 60;
    int bossFrames() const { return _bossFrames; }

private:
    void lift();
    // A smaller snake's body lies just ahead of the head, or a big head is close behind.
    bool wantsDash(const Player& me) const;
    // The boss battle (autopilot_boss.cpp).
    static const Player* bossOf(const Player& me);
    engine::Vec2 bossDirection(const Player& me, const Player& boss);
    bool wantsBossDash(const Player& me, const Player& boss) const;

    engine::Random _rng;  // private: the pilot never draws from the game's generators
    bool _moveDown = false;
    bool _dashDown = false;
    engine::Vec2 _press{};
    engine::Vec2 _lastDrag{};
    engine::Vec2 _dashPoint{};
    engine::Vec2 _wanted{};
    int _framesToDecide = 0;
    int _dashCooldown = 0;
    int _dashHold = 0;
    int _sceneLoads = -1;
    FireJoystick* _fire = nullptr;
    // A pellet as the pilot remembers it: a dead snake's head that the world has renewed
    // into a new bot's head is another object, though its address is the same.
    struct Seen {
        const engine::GameObject* object = nullptr;
        uint32_t renewals = 0;
        bool is(const engine::GameObject* o) const;
    };
    Seen _target;   // pellet being chased
    Seen _ignored;  // pellet given up for a while
    int _chaseFrames = 0;
    int _ignoreFrames = 0;
    int _bossFrames = 0;  // of play in this scene's boss battle
};
