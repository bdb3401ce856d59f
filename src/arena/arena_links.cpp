/*
 * Forwards the arena's requests to the match, interface, progression, sound and vibration managers
 * through their global instances. Most functions test the instance on every call and keep no
 * pointer, so a manager may appear or go between calls. Those that return a value fall back to
 * zero or null.
 */
#include "arena/arena_links.h"

#include <string>

#include "engine/core/block_pool.h"
#include "engine/media/sprite_renderer.h"
#include "engine/ui/widgets.h"
#include "match/game_manager.h"
#include "progression/params.h"
#include "progression/skin_manager.h"
#include "progression/xp_manager.h"
#include "ui/audio_manager.h"
#include "ui/game_clock.h"
#include "ui/gui_manager.h"
#include "ui/vibration_manager.h"

namespace arena_links {
namespace {
// Null either without a game manager or when that manager has no interface attached, so callers
// need one test for both.
GUiManager* gui() { return GameManager::instance ? GameManager::instance->guiManager : nullptr; }

void setNumber(engine::ui::Text* t, int v) {
    if (t) t->setText(std::to_string(v));
}
}  // namespace

void ShowSkull() {
    if (GameManager::instance) GameManager::instance->ShowSkull();
}

void LeftPlayerBRCount() {
    if (GameManager::instance) GameManager::instance->LeftPlayerBRCount();
}

void SetCameraSize(float size) {
    // The match's own camera comes first; the engine's main camera stands in when there is no
    // match or it has none set.
    engine::Camera* cam = GameManager::instance ? GameManager::instance->myCamera : nullptr;
    if (!cam) cam = engine::Camera::main();
    if (cam) cam->orthographicSize = size;
}

void NormalSpeed() { game_clock::Refresh(); }

void ShowScore(int score) {
    if (GUiManager* g = gui()) setNumber(g->scoreInGameTxt, score);
}

void ShowMaxScore(int maxScore) {
    if (GUiManager* g = gui()) setNumber(g->maxScoreInGameTxt, maxScore);
}

void SetGrowBoosterFill(float f) {
    if (GUiManager* g = gui())
        if (g->growBoosterTimeImage) g->growBoosterTimeImage->setFillAmount(f);
}

void SetGhostBoosterFill(float f) {
    if (GUiManager* g = gui())
        if (g->ghostBoosterTimeImage) g->ghostBoosterTimeImage->setFillAmount(f);
}

}  // namespace arena_links

namespace arena_links {

// Params is reached through a static call, so there is no instance to test.
int UpgradeLevel(int track) { return Params::currentLevelUpgrade(track); }

void AddKill() {
    if (XpManager::instance) XpManager::instance->AddKill();
}

// Zero can mean no kills yet or no manager; callers can't tell them apart.
int KillCount() { return XpManager::instance ? XpManager::instance->KillCount() : 0; }

void AddEatableMass() {
    if (XpManager::instance) XpManager::instance->AddEatableMass();
}

}  // namespace arena_links

namespace arena_links {

// Skin copies come from the block pool: a respawn takes the storage of a dead bot's copy.
std::shared_ptr<const Skin> SelectedSkin() {
    if (!SkinManager::instance) return nullptr;
    // The skin and its reference count share one pool block, which goes back when the last holder
    // lets go. Holding a copy keeps a snake's skin unchanged if the selection changes later.
    return std::allocate_shared<const Skin>(engine::BlockAllocator<Skin>(), SkinManager::instance->selectedSkin);
}

std::shared_ptr<const Skin> RandomSkin() {
    if (!SkinManager::instance) return nullptr;
    // Each call asks for a new random skin, so a caller that needs the same one again must keep
    // the pointer.
    return std::allocate_shared<const Skin>(engine::BlockAllocator<Skin>(), SkinManager::instance->GetRandomSkin());
}

engine::SpriteRef SkinSprite(const Skin* skin, int which) {
    if (!skin) return nullptr;
    switch (which) {
        case 0: return skin->Kafa;
        case 1: return skin->Govde;
        case 2: return skin->Boynuz;
        // Takes 3 and also any number outside 0 to 2, so a wrong index still yields a sprite.
        default: return skin->Kuyruk;
    }
}

void Play(const char* sound) {
    if (AudioManager::instance) AudioManager::instance->Play(sound);
}

void VibroLight() {
    if (VibrationManager::instance) VibrationManager::instance->VibroLight();
}

void VibroMedium() {
    if (VibrationManager::instance) VibrationManager::instance->VibroMedium();
}

}  // namespace arena_links
