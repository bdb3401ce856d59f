/*
 * Keeps a single haptics object alive across scene loads and passes light and medium taps on only
 * while Params::isVibroOn is set.
 */
#include "ui/vibration_manager.h"

#include "engine/core/world.h"
#include "engine/media/haptics.h"
#include "progression/params.h"

void VibrationManager::Awake() {
    if (instance && instance != this) {
        engine::World::get().destroy(gameObject());
        return;
    }
    instance = this;
    engine::World::get().dontDestroyOnLoad(gameObject());
}

void VibrationManager::OnDestroy() {
    // A duplicate destroyed by Awake must not clear the pointer to the surviving object.
    if (instance == this) instance = nullptr;
}

void VibrationManager::VibroLight() {
    if (!Params::isVibroOn) return;
    engine::Haptics::tap(engine::Haptics::Strength::Light);
}

void VibrationManager::VibroMedium() {
    if (!Params::isVibroOn) return;
    engine::Haptics::tap(engine::Haptics::Strength::Medium);
}
