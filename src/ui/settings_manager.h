#pragma once
// The settings screen: the sound, music and vibration switches with their stored state, and
// the choice of the interface language.
#include <string>

#include "engine/core/behaviour.h"

namespace engine::ui {
class Toggle;
}

class SettingsManager : public engine::ComponentOf<SettingsManager, engine::Behaviour> {
public:
    engine::ui::Toggle* soundToggle = nullptr;
    engine::ui::Toggle* musicToggle = nullptr;
    engine::ui::Toggle* vibroToggle = nullptr;

    void Start() override;  // the stored state, in the order sound, music, vibration

    // Switch handlers: each reads its switch's new state.
    void SoundOff();
    void MusicOff();
    void vibroOff();

    void CheckSoundSettings();
    void CheckMusicSettings();
    void CheckVibroSettings();

    // Exactly one of the eight language names becomes current; anything else is ignored.
    static bool SetLanguage(const std::string& lang);
    // The language controls: the choice is stored for later runs and the menus are built
    // again in it. False for a name that is not one of the eight.
    bool ChooseLanguage(const std::string& lang);
    static constexpr const char* kLanguageKey = "language";
    static std::string StoredLanguage();  // empty when none was chosen
    // Set while the menus are built again after a language choice, so the screen comes back.
    static inline bool reopenAfterLanguage = false;

    // What turning each switch on or off does; the pause and menu copies of the switches
    // call these as well. Every copy of the switches then shows the change (SwitchMirror).
    static void ApplySound(bool on);
    static void ApplyMusic(bool on);
    static void ApplyVibration(bool on);

    void remapReferences(const engine::CloneMap& m) override;
};
