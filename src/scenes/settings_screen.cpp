/*
 * Builds the settings popup with its three switches and its grid of languages, and the menu button
 * that opens it. SettingsManager receives the toggles first, then the callbacks that report a
 * change of switch or language to it. Captions and the marked language are settled while building,
 * so a new language shows once the screen is built again; a static flag lets that build start with
 * the popup open.
 */
#include <string>

#include "engine/core/world.h"
#include "engine/locale/localization.h"
#include "scenes/economy_screens.h"
#include "scenes/ui_kit.h"
#include "ui/settings_manager.h"
#include "ui/switch_mirror.h"

using namespace engine;
using namespace kit;

namespace {

// Each language's name as its own speakers write it.
struct LanguageLook {
    // The key that is compared with Localization::language() and passed to ChooseLanguage, so its
    // spelling must match exactly.
    const char* name;
    // Put on the button without Tr, so it reads the same whatever language is current.
    const char* shown;
};
const LanguageLook kLanguages[] = {
    {"English", "English"}, {"German", "Deutsch"},   {"Russian", "Русский"}, {"Japanese", "日本語"},
    {"Korean", "한국어"},   {"Spanish", "Español"},  {"Turkish", "Türkçe"}, {"Portuguese", "Português"},
};

// A row with a caption and an on/off switch at its right end.
ui::Toggle* SwitchRow(World& w, GameObject* window, const std::string& name, const char* caption, float y) {
    GameObject* row = Node(w, name, window);
    Place(row, {0.5f, 0}, {0, y}, {1140, 110});
    Panel(row, palette::panel);
    Label(w, row, "Caption", Tr(caption), 48, palette::text, {0, 0.5f}, {40, 0}, {640, 90},
          ui::TextAnchor::MiddleLeft);
    GameObject* sw = Node(w, "Switch", row);
    Place(sw, {1, 0.5f}, {-30, 0}, {240, 86});
    auto* back = Panel(sw, palette::locked, true);
    Label(w, sw, "Off", Tr("OFF"), 38, palette::text, {0.5f, 0.5f}, {0, 0}, {220, 80});
    // Covers the whole switch, so that ON hides the OFF caption beneath it. Its image is the
    // graphic that the toggle ties to its state.
    GameObject* on = Node(w, "On", sw);
    Stretch(on);
    Panel(on, palette::play);
    Label(w, on, "Text", Tr("ON"), 38, palette::text, {0.5f, 0.5f}, {0, 0}, {220, 80});
    auto* toggle = sw->AddComponent<ui::Toggle>();
    toggle->targetGraphic = back;
    toggle->normalColor = palette::locked;
    toggle->graphic = on->GetComponent<ui::Image>();
    // Starts switched on without raising onValueChanged, so building a row does not count as a
    // change by the player.
    toggle->setIsOnWithoutNotify(true);
    return toggle;
}

}  // namespace

void buildSettingsScreen(World& w, GameObject* menu, GameObject* canvas) {
    GameObject* p = Popup(w, canvas, "SettingsPopup", Tr("SETTINGS"), "", {1240, 1000});
    GameObject* window = WindowOf(p);
    // Not on the popup: the stored switches apply when the scene starts, shown or not.
    auto* settings = Node(w, "SettingsManager", nullptr)->AddComponent<SettingsManager>();
    settings->soundToggle = SwitchRow(w, window, "SoundRow", "SOUND", 200);
    settings->musicToggle = SwitchRow(w, window, "MusicRow", "MUSIC", 320);
    settings->vibroToggle = SwitchRow(w, window, "VibrationRow", "VIBRATION", 440);
    // The new value is dropped, since the manager's methods take no argument. All three toggle
    // fields are set before the first callback, so no callback can find a toggle missing.
    settings->soundToggle->onValueChanged = [settings](bool) { settings->SoundOff(); };
    settings->musicToggle->onValueChanged = [settings](bool) { settings->MusicOff(); };
    settings->vibroToggle->onValueChanged = [settings](bool) { settings->vibroOff(); };
    // Shown again on every opening: the pause and menu copies may have changed them.
    auto* mirror = p->AddComponent<SwitchMirror>();
    mirror->sound = settings->soundToggle;
    mirror->music = settings->musicToggle;
    mirror->vibro = settings->vibroToggle;

    Label(w, window, "LanguageCaption", Tr("LANGUAGE"), 44, palette::caption, {0.5f, 0}, {0, 556}, {1100, 64});
    GameObject* grid = Node(w, "Languages", window);
    Place(grid, {0.5f, 0}, {0, 620}, {1140, 230});
    // The count is written out and has to follow the number of entries in kLanguages.
    for (int i = 0; i < 8; ++i) {
        const LanguageLook& l = kLanguages[i];
        bool current = Localization::language() == l.name;
        // Four to a row, 285 apart and centred on 0: Spanish, at i = 5, lands at x = -142.5 and y
        // = 120.
        Vec2 pos{-427.5f + 285.0f * float(i % 4), i < 4 ? 0.0f : 120.0f};
        ui::Button* b = MakeButton(w, grid, l.name, l.shown, {0.5f, 0}, pos, {265, 105},
                                   current ? palette::play : palette::action,
                                   current ? palette::playPressed : palette::actionPressed);
        // A copy for the listener to own; it holds the key, not the name shown on the button.
        std::string name = l.name;
        b->addListener([settings, name] { settings->ChooseLanguage(name); });
    }
    ui::Button* close = MakeButton(w, window, "CloseButton", Tr("CLOSE"), {0.5f, 1}, {0, -36}, {420, 110},
                                   palette::action, palette::actionPressed);
    close->addListener([p] { p->SetActive(false); });
    // The flag is read first and then cleared, so it opens the popup for one build; the next one
    // starts hidden unless the flag is set again.
    p->SetActive(SettingsManager::reopenAfterLanguage);
    SettingsManager::reopenAfterLanguage = false;

    GameObject* open = menuSideButton(w, menu, "SettingsButton", "SETTINGS", 2);
    open->GetComponent<ui::Button>()->addListener([p] { p->SetActive(true); });
}
