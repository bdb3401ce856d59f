#pragma once
// One copy of the sound, music and vibration switches (the settings screen's, the pause
// menu's, the main menu's). Each copy shows the stored state when it opens and again
// whenever any copy changes it, so no two copies ever disagree.
#include <vector>

#include "engine/core/behaviour.h"

namespace engine::ui {
class Toggle;
}

class SwitchMirror : public engine::ComponentOf<SwitchMirror, engine::Behaviour> {
public:
    ~SwitchMirror() override { Forget(); }  // a world torn down calls no OnDisable

    engine::ui::Toggle* sound = nullptr;
    engine::ui::Toggle* music = nullptr;
    engine::ui::Toggle* vibro = nullptr;

    void OnEnable() override;
    void OnDisable() override { Forget(); }
    void ShowStoredState();
    // After a switch changed: every open copy shows the stored state again.
    static void ShowEverywhere();

    void remapReferences(const engine::CloneMap& m) override;

private:
    void Forget();
    static inline std::vector<SwitchMirror*> _open;  // those enabled, in the order they opened
};
