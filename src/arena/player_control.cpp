/*
 * Runs the player's snake from the move joystick. MyStart resets the score and body size and loads
 * the upgrade level that SpeedFactor uses. Each MyUpdate does the common update, handles death
 * requests, then moves and turns the head unless the snake is dead or paused.
 */
#include "arena/player_control.h"

#include <cmath>
#include <string>

#include "arena/arena_links.h"
#include "arena/move_joystick.h"
#include "engine/core/input.h"
#include "engine/core/settings.h"
#include "progression/params.h"

PlayerControl::PlayerControl() { playerID = 1; }

bool PlayerControl::IsPlayer() const { return true; }

void PlayerControl::MyStart() {
    score = 0;
    isDead = false;
    maxScore = 0;
    bodySize = 1;

    arena_links::ShowScore(0);
    arena_links::ShowMaxScore(0);

    _speedLevelUpgrade = float(arena_links::UpgradeLevel(3));
    Params::maxSizeBR = arena_links::IsBattleRoyale() ? 150.0f : 100.0f;
}

void PlayerControl::MyUpdate() {
    CommonUpdate();

    inputVectorForMove = engine::Vec3(MoveJoystick::direction.x, MoveJoystick::direction.y, 0);

    if (engine::Input::GetKeyDown("H")) StartFireJoystick();
    // Q sits among the steering keys: a developer key only.
    if (engine::Input::GetKeyDown("Q") && engine::Settings::devShortcuts()) Loose(0, false);

    // Quitting from the pause menu is a death.
    if (Params::isQuit) {
        Loose(0, false);
        Params::isQuit = false;
    }

    if (isDead || isPause) return;

    MovementStep(inputVectorForMove, SpeedFactor());

    // A stick at rest keeps the last heading. atan2 measures from the x axis, so 90 is taken off:
    // up (0, 1) gives 0, right (1, 0) gives -90.
    if (inputVectorForMove.sqrMagnitude() > 0.001f)
        TargetForward = std::atan2(inputVectorForMove.y, inputVectorForMove.x) * engine::kRad2Deg - 90.0f;

    TurnHeadSprite(TurnRate);
}
