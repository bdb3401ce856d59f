// Snake actions (dash, boosters, immortality, kill voice, CommonUpdate).
#include <algorithm>

#include "arena/arena_links.h"
#include "arena/player.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/media/animation.h"
#include "engine/media/sprite_renderer.h"
#include "progression/params.h"

// Does nothing while a dash runs or on fewer than five parts. With five, the cut below is
// Loose(4), which the snake survives; with four it would be Loose(3), and Loose kills at index 3
// or less.
void Player::StartFireJoystick() {
    if (isOnAttack || attackTime > 0 || bodyParts.size() < 5) return;
    attackTime = attackMaxDurationTime;
    isNearEndOfAttack = false;
    isOnAttack = true;
    // At levels 1 and 1 this gives 1 + 35 - 1.4 = 34.6, which CommonUpdate then decays.
    speedScale = float(_currentThrowLevel) + 35.0f - 1.4f * float(_currentSpeedLevel);
    if (IsPlayer()) {
        Loose(int(bodyParts.size()) - 1, false);
        arena_links::Play("jump");
    } else if (engine::Random::game().range(0, 100) < 20) {
        Loose(int(bodyParts.size()) - 1, false);
    }
}

// Restores normal speed only once the dash is over, so CommonUpdate clears both isOnAttack and
// attackTime before calling it.
void Player::EndFireJoystick() {
    if (isOnAttack || attackTime > 0) return;
    isOnAttack = false;
    attackTime = 0;
    speedScale = 1;
}

void Player::CommonUpdate() {
    const float dt = engine::Time::deltaTime();
    if (dt <= 0) return;  // paused: the dash decay is per frame and would run on
    const bool isPlayer = IsPlayer();
    // 1. The dash.
    if (isOnAttack) {
        attackTime -= dt;
        if (attackTime <= 0) {
            isOnAttack = false;
            attackTime = 0;
            EndFireJoystick();
        }
        // The decay counts frames, not seconds: from 34.6 the speed first drops below 12 on the
        // 21st frame.
        speedScale *= 0.95f;
        if (speedScale < 12 && !isNearEndOfAttack) {
            PlayBoynuzAnimation();
            // Replaces the time left with a last quarter second. The flag lets this happen once
            // per dash; otherwise the timer would be refilled each frame and the dash would not
            // run out.
            attackTime = 0.25f;
            isNearEndOfAttack = true;
        }
    }
    // 2. Double grow.
    if (isUsingDoubleGrowBooster) {
        timeForDoubleGrowBooster -= dt;
        if (timeForDoubleGrowBooster <= 0) {
            isUsingDoubleGrowBooster = false;
            if (isPlayer) {
                arena_links::SetGrowBoosterFill(1);
                Params::isPlayerGrowUsed = true;
            }
        } else if (isPlayer) {
            // The divisor repeats the default of maxTimeForBoosterGrowth, so the two must change
            // together; 15 seconds left gives 0.5.
            arena_links::SetGrowBoosterFill(timeForDoubleGrowBooster / 30.0f);
        }
    }
    // 3. Ghost (and the start-up immortality).
    if (isUsingGhostBooster) {
        timeForGhostBooster -= dt;
        if (timeForGhostBooster <= 0) {
            // Cleared before GhostTexture, which picks the colour from this flag.
            isUsingGhostBooster = false;
            GhostTexture();
            if (isPlayer) {
                arena_links::SetGhostBoosterFill(1);
                Params::isPlayerGhostUsed = true;
            }
        } else if (isPlayer) {
            arena_links::SetGhostBoosterFill(timeForGhostBooster / 20.0f);
        }
    }
}

void Player::PlayBoynuzAnimation() {
    if (boynuz1Anim) boynuz1Anim->Play();
    if (boynuz2Anim) boynuz2Anim->Play();
}

// Restarts the countdown rather than adding to it; by default 20 seconds for the player, 10 for a
// bot.
void Player::UseGhostBooster() {
    bool isPlayer = IsPlayer();
    isUsingGhostBooster = true;
    timeForGhostBooster = isPlayer ? maxTimeForBoosterGhost : maxTimeForBoosterGhost / 2;
    if (isPlayer) {
        Params::isPlayerGhostActive = true;
        arena_links::Play("ghost");
    }
    GhostTexture();
}

void Player::UseDoubleGrowBooster() {
    bool isPlayer = IsPlayer();
    isUsingDoubleGrowBooster = true;
    timeForDoubleGrowBooster = isPlayer ? maxTimeForBoosterGrowth : maxTimeForBoosterGrowth / 2;
    if (isPlayer) {
        Params::isPlayerGrowActive = true;
        arena_links::Play("growth");
    }
}

// Shares the ghost booster's flag and timer, so CommonUpdate ends it the same way.
void Player::StartImmortal() {
    timeForGhostBooster = 4;
    isUsingGhostBooster = true;
}

// Covers the parts present now; addBodyPart tints later ones itself.
void Player::GhostTexture() {
    const engine::Color c = isUsingGhostBooster ? kGhostColor : engine::Color::white();
    for (GameObj* part : bodyParts)
        if (part->Sprite) part->Sprite->color = c;
}

const char* Player::KillVoiceName(int killCount) {
    static const char* const kNames[] = {"kill_1", "kill_2", "kill_3", "kill_4", "kill_5",
                                         "kill_6", "kill_7", "kill_8", "kill_9"};
    if (killCount >= 1 && killCount <= 9) return kNames[killCount - 1];
    if (killCount >= 10) return engine::Random::game().range(0, 2) == 0 ? "kill_8" : "kill_9";
    return nullptr;
}

void Player::PlayVoice() {
    arena_links::Play("kill");
    // A count below 1 yields null, and then only the kill sound plays.
    if (const char* line = KillVoiceName(arena_links::KillCount())) arena_links::Play(line);
}
