/*
 * Keeps the copies of the switches in step through a shared list of the enabled ones, each of
 * which redraws itself from Prefs.
 */
#include "ui/switch_mirror.h"

#include <algorithm>

#include "engine/ui/widgets.h"
#include "progression/prefs.h"

namespace {
void Show(engine::ui::Toggle* t, const char* offKey) {
    if (t) t->setIsOnWithoutNotify(!Prefs::HasKey(offKey));
}
}  // namespace

void SwitchMirror::OnEnable() {
    // The search keeps a copy from being listed twice if it is enabled again.
    if (std::find(_open.begin(), _open.end(), this) == _open.end()) _open.push_back(this);
    ShowStoredState();
}

// Does nothing for a copy already removed, so OnDisable followed by the destructor is harmless.
void SwitchMirror::Forget() { std::erase(_open, this); }

void SwitchMirror::ShowEverywhere() {
    // By index: showing a state may show or hide objects, and so open or close copies.
    for (size_t i = 0; i < _open.size(); ++i)
        if (_open[i]->isActiveAndEnabled()) _open[i]->ShowStoredState();
}

void SwitchMirror::ShowStoredState() {
    Show(sound, "soundOff");
    Show(music, "musicOff");
    Show(vibro, "vibroOff");
}

void SwitchMirror::remapReferences(const engine::CloneMap& m) {
    sound = m.map(sound);
    music = m.map(music);
    vibro = m.map(vibro);
}
