// Pause, resume and quit, and the pause menu's switches.
#include "arena/player.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "match/game_manager.h"
#include "progression/params.h"
#include "ui/gui_manager.h"
#include "ui/settings_manager.h"

namespace {
bool Shown(const engine::GameObject* o) { return o && o->activeInHierarchy(); }
bool IsOn(const engine::ui::Toggle* t) { return t && t->isOn(); }
}  // namespace

bool GUiManager::CanPause() const {
    const GameManager* gm = GameManager::instance;
    if (!gm || gm->gameState != GameState::InGame || IsPaused()) return false;
    // The player's snake alive and steerable: not dead and waiting for its game over, not
    // being carried into the boss arena.
    const Player* me = gm->myPlayer;
    if (!me || me->isDead || me->isPause) return false;
    if (!Shown(InGameMenuPanel)) return false;
    for (const engine::GameObject* over : {gm->fader, gm->faderBossFight, gm->winBoss, gm->winBR})
        if (Shown(over)) return false;
    return true;
}

bool GUiManager::IsPaused() const { return Shown(pauseMenu); }

void GUiManager::PauseGame() {
    if (!CanPause()) return;
    engine::setActive(quitBtn, !Params::isTournament);
    engine::setActive(pauseMenu, true);  // its ClockHold stops the game
}

void GUiManager::ResumeGame() {
    engine::setActive(pauseMenu, false);
}

void GUiManager::Quit() {
    engine::setActive(pauseMenu, false);
    // The player's snake dies at its next update and the usual game over follows.
    Params::isQuit = true;
}

void GUiManager::TogglePause() {
    if (IsPaused()) ResumeGame();
    else PauseGame();
}

void GUiManager::SoundOff() { SettingsManager::ApplySound(IsOn(soundToggle)); }
void GUiManager::MusicOff() { SettingsManager::ApplyMusic(IsOn(musicToggle)); }
void GUiManager::vibroOff() { SettingsManager::ApplyVibration(IsOn(vibroToggle)); }
