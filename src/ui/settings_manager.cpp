/*
 * Ties the sound, music and vibration switches to stored preferences and to what they control.
 * Start reads the stored state and applies it; the Apply functions go the other way, changing the
 * effect, storing it and then refreshing the open copies of the switches. An off state is stored
 * as the presence of a key, so a profile without keys has everything on. A language choice is
 * stored too, and rebuilds the main menu.
 */
#include "ui/settings_manager.h"

#include "engine/core/world.h"
#include "engine/locale/localization.h"
#include "engine/media/audio.h"
#include "engine/ui/widgets.h"
#include "match/game_manager.h"
#include "progression/params.h"
#include "progression/prefs.h"
#include "ui/audio_manager.h"
#include "ui/switch_mirror.h"

namespace {
// Set without notifying, so showing a stored state does not run the switch's handler and store it
// again.
void SetSwitch(engine::ui::Toggle* t, bool on) {
    if (t) t->setIsOnWithoutNotify(on);
}
bool IsOn(const engine::ui::Toggle* t) { return t && t->isOn(); }
}  // namespace

void SettingsManager::Start() {
    CheckSoundSettings();
    CheckMusicSettings();
    CheckVibroSettings();
}

void SettingsManager::CheckSoundSettings() {
    bool off = Prefs::HasKey("soundOff");
    engine::Audio::setPaused(off);
    SetSwitch(soundToggle, !off);
}

void SettingsManager::CheckMusicSettings() {
    bool off = Prefs::HasKey("musicOff");
    // Only the off case acts here; starting the music is left to ApplyMusic.
    if (off && AudioManager::instance) AudioManager::instance->StopMusic();
    SetSwitch(musicToggle, !off);
}

void SettingsManager::CheckVibroSettings() {
    bool off = Prefs::HasKey("vibroOff");
    Params::isVibroOn = !off;
    SetSwitch(vibroToggle, !off);
}

void SettingsManager::ApplySound(bool on) {
    engine::Audio::setPaused(!on);
    if (on) Prefs::DeleteKey("soundOff");
    else Prefs::SetInt("soundOff", 1);
    Prefs::Save();
    // Comes after the key has changed, because the mirrors read Prefs and would otherwise show the
    // old state.
    SwitchMirror::ShowEverywhere();
}

void SettingsManager::ApplyMusic(bool on) {
    if (on) {
        Prefs::DeleteKey("musicOff");
        if (AudioManager::instance) AudioManager::instance->PlayMusic();
    } else {
        if (AudioManager::instance) AudioManager::instance->StopMusic();
        Prefs::SetInt("musicOff", 1);
    }
    Prefs::Save();
    SwitchMirror::ShowEverywhere();
}

void SettingsManager::ApplyVibration(bool on) {
    Params::isVibroOn = on;
    if (on) Prefs::DeleteKey("vibroOff");
    else Prefs::SetInt("vibroOff", 1);
    Prefs::Save();
    SwitchMirror::ShowEverywhere();
}

void SettingsManager::SoundOff() { ApplySound(IsOn(soundToggle)); }
void SettingsManager::MusicOff() { ApplyMusic(IsOn(musicToggle)); }
void SettingsManager::vibroOff() { ApplyVibration(IsOn(vibroToggle)); }

bool SettingsManager::SetLanguage(const std::string& lang) {
    if (!engine::Localization::isLanguage(lang)) return false;
    return engine::Localization::setLanguage(lang);
}

std::string SettingsManager::StoredLanguage() {
    std::string lang = Prefs::GetString(kLanguageKey, "");
    // A stored name that is no longer a known language counts as no choice.
    return engine::Localization::isLanguage(lang) ? lang : std::string();
}

bool SettingsManager::ChooseLanguage(const std::string& lang) {
    // A refused name leaves both the stored choice and the scene as they were.
    if (!SetLanguage(lang)) return false;
    Prefs::SetString(kLanguageKey, lang);
    Prefs::Save();
    // Every label took its text when the scene was built; outside a match build it again.
    GameManager* gm = GameManager::instance;
    if (gm && gm->gameState == GameState::MainMenu && engine::World::exists()) {
        // Static, so the request to reopen the screen outlives this component when the scene is
        // loaded again.
        reopenAfterLanguage = true;
        engine::World::get().loadScene("main");
    }
    return true;
}

void SettingsManager::remapReferences(const engine::CloneMap& m) {
    soundToggle = m.map(soundToggle);
    musicToggle = m.map(musicToggle);
    vibroToggle = m.map(vibroToggle);
}
