#include "ui/switch_mirror.h"

#include "engine/ui/widgets.h"
#include "progression/prefs.h"
#include "ui/settings_manager.h"

namespace {
void Show(engine::ui::Toggle* t, const char* offKey) {
    if (t) t->setIsOnWithoutNotify(!Prefs::HasKey(offKey));
}
}  // namespace

void SwitchMirror::Update() {
    if (_shownChange != SettingsManager::switchChanges) ShowStoredState();
}

void SwitchMirror::ShowStoredState() {
    Show(sound, "soundOff");
    Show(music, "musicOff");
    Show(vibro, "vibroOff");
    _shownChange = SettingsManager::switchChanges;
}

void SwitchMirror::remapReferences(const engine::CloneMap& m) {
    sound = m.map(sound);
    music = m.map(music);
    vibro = m.map(vibro);
}
