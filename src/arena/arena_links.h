#pragma once
// Internal to src/arena: the calls that the arena simulation makes into the other
// subsystems (match driver, progression, sound, haptics, display). Each one does nothing
// (or answers a neutral value) when the manager it needs is not in the scene, so the arena
// can run in small test fixtures.
#include <memory>

#include "engine/media/sprite.h"
#include "match/game_manager.h"

class Skin;

namespace arena_links {

// Match driver.
// Inline: the grid asks on every write.
inline bool IsBattleRoyale() { return GameManager::instance && GameManager::instance->_GameMode == GameMode::BattleRoyale; }
void ShowSkull();
void LeftPlayerBRCount();
void SetCameraSize(float size);  // the game camera's orthographic size

// The time scale back to normal speed, unless a pause holds the game.
void NormalSpeed();

// Display.
void ShowScore(int score);       // guiManager.scoreInGameTxt
void ShowMaxScore(int maxScore); // guiManager.maxScoreInGameTxt
void SetGrowBoosterFill(float f);   // guiManager.growBoosterTimeImage
void SetGhostBoosterFill(float f);  // guiManager.ghostBoosterTimeImage

// Progression.
int UpgradeLevel(int track);     // Params.currentLevelUpgrade_<track>
std::shared_ptr<const Skin> SelectedSkin();  // a copy of SkinManager.selectedSkin
std::shared_ptr<const Skin> RandomSkin();    // a copy of SkinManager.GetRandomSkin()
engine::SpriteRef SkinSprite(const Skin* skin, int which);  // 0 Kafa, 1 Govde, 2 Boynuz, 3 Kuyruk
void AddKill();                  // XpManager.AddKill
int KillCount();                 // XpManager.KillCount
void AddEatableMass();           // XpManager.AddEatableMass

// Sound and haptics.
void Play(const char* sound);    // AudioManager.instance.Play
void VibroLight();
void VibroMedium();

}  // namespace arena_links
