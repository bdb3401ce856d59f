#pragma once
// One copy of the sound, music and vibration switches (the settings screen's, the pause
// menu's, the main menu's). Each copy shows the stored state when it opens and again
// whenever any copy changes it, so no two copies ever disagree.
#include "engine/core/behaviour.h"

namespace engine::ui {
class Toggle;
}

class SwitchMirror : public engine::ComponentOf<SwitchMirror, engine::Behaviour> {
public:
    engine::ui::Toggle* sound = nullptr;
    engine::ui::Toggle* music = nullptr;
    engine::ui::Toggle* vibro = nullptr;

    void OnEnable() override { ShowStoredState(); }
    void Update() override;
    void ShowStoredState();

    void remapReferences(const engine::CloneMap& m) override;

private:
    int _shownChange = -1;
};
