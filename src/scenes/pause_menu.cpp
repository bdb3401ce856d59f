/*
 * Builds the pause button with its popup, and the row of sound, music and vibration switches that
 * the popup shares with the main menu. Both public builders register the icons and call the same
 * row helper, which returns a mirror holding the three toggles; each builder then attaches its own
 * handlers. The pause menu reports to gui, the menu row directly to SettingsManager. A small
 * component sets the pause window's height whenever it is enabled.
 */
#include "scenes/pause_menu.h"

#include <string>

#include "art/control_icons.h"
#include "engine/core/world.h"
#include "engine/media/resources.h"
#include "scenes/ui_kit.h"
#include "ui/game_clock.h"
#include "ui/gui_manager.h"
#include "ui/settings_manager.h"
#include "ui/switch_mirror.h"

using namespace engine;
using namespace kit;

namespace {

// Painted once: every match loads the scene again.
void RegisterIcons() {
    // One icon stands for the whole set: while it is registered nothing is painted. Otherwise all
    // are painted, but names already present are kept.
    if (Resources::hasSprite("icon_pause")) return;
    for (art::NamedImage& n : art::paintControlIcons())
        if (!Resources::hasSprite(n.name)) Resources::addSprite(n.name, Sprite::make(n.name, std::move(n.image), 96));
}

// A round switch showing its icon: green while on, grey and struck through while off.
ui::Toggle* IconSwitch(World& w, GameObject* parent, const std::string& name, const char* icon, Vec2 anchor, Vec2 pos,
                       float size) {
    GameObject* sw = Node(w, name, parent);
    Place(sw, anchor, pos, {size, size});
    auto* back = sw->AddComponent<ui::Image>();
    back->setSprite(Art("circle"));
    back->setColor(palette::locked);
    // The slash is larger than the icon, 0.72 of the size against 0.6, so its ends stick out: 108
    // against 90 for a switch of 150.
    Picture(w, sw, "OffIcon", Art(icon), {0.5f, 0.5f}, {0, 0}, {size * 0.6f, size * 0.6f})
        ->setColor(Color(1, 1, 1, 0.55f));
    Picture(w, sw, "Slash", Art("icon_slash"), {0.5f, 0.5f}, {0, 0}, {size * 0.72f, size * 0.72f})
        ->setColor(palette::danger);
    // Made after the grey icon and the slash, so it covers them while shown. It takes no touches,
    // which leaves the press to the back image.
    GameObject* on = Node(w, "On", sw);
    Stretch(on);
    auto* onBack = on->AddComponent<ui::Image>();
    onBack->setSprite(Art("circle"));
    onBack->setColor(palette::play);
    onBack->raycastTarget = false;
    Picture(w, on, "Icon", Art(icon), {0.5f, 0.5f}, {0, 0}, {size * 0.6f, size * 0.6f});
    auto* toggle = sw->AddComponent<ui::Toggle>();
    toggle->targetGraphic = back;
    toggle->normalColor = palette::locked;
    toggle->graphic = onBack;
    // Starts on without raising onValueChanged, so building a switch changes no setting.
    toggle->setIsOnWithoutNotify(true);
    return toggle;
}

// Fits the pause window to what it holds: without quit (a tournament) it ends below resume.
class PauseWindowFit : public ComponentOf<PauseWindowFit, Behaviour> {
public:
    ui::RectTransform* window = nullptr;
    GameObject* quit = nullptr;
    float withQuit = 0, withoutQuit = 0;
    // The height is chosen anew on every enable, since quit may have been switched in the
    // meantime. A null quit counts as hidden, and without a window nothing happens.
    void OnEnable() override {
        if (window) window->sizeDelta.y = quit && quit->activeSelf() ? withQuit : withoutQuit;
    }
    // A copy must point at its own window and button; otherwise it would resize the original's
    // window.
    void remapReferences(const CloneMap& m) override {
        window = m.map(window);
        quit = m.map(quit);
    }
};

// The caption is the text before translation; SwitchRow passes it through Tr.
struct SwitchLook {
    const char* name;
    const char* icon;
    const char* caption;
};
// SwitchRow assigns its mirror by index, so the order must stay sound, music, vibration.
const SwitchLook kSwitches[3] = {
    {"Sound", "icon_sound", "SOUND"}, {"Music", "icon_music", "MUSIC"}, {"Vibration", "icon_vibration", "VIBRATION"}};

// The three switches side by side, from `top` down; returns the mirror that keeps them
// showing the stored state.
SwitchMirror* SwitchRow(World& w, GameObject* row, float top, float size, float gap, bool captions) {
    ui::Toggle* toggles[3] = {};
    for (int i = 0; i < 3; ++i) {
        // Centres the row on the middle switch: size 150 and gap 110 give x = -260, 0 and 260.
        float x = (float(i) - 1.0f) * (size + gap);
        toggles[i] = IconSwitch(w, row, kSwitches[i].name, kSwitches[i].icon, {0.5f, 0}, {x, top}, size);
        if (captions)
            Label(w, row, std::string(kSwitches[i].name) + "Caption", Tr(kSwitches[i].caption), 34, palette::caption,
                  {0.5f, 0}, {x, top + size + 8}, {size + gap - 20, 50});
    }
    auto* mirror = row->AddComponent<SwitchMirror>();
    mirror->sound = toggles[0];
    mirror->music = toggles[1];
    mirror->vibro = toggles[2];
    return mirror;
}

}  // namespace

void buildPauseMenu(World& w, GameObject* hud, GUiManager* gui) {
    RegisterIcons();
    // Under the score, clear of the timer and the mode counters at the top middle on any screen.
    ui::Button* pause = MakeButton(w, hud, "PauseButton", "", {0, 0}, {30, 220}, {120, 120}, palette::panel,
                                   palette::panelSolid);
    Picture(w, pause->gameObject(), "Icon", Art("icon_pause"), {0.5f, 0.5f}, {0, 0}, {78, 78});
    pause->addListener([gui] { gui->PauseGame(); });

    // A child of the HUD: whatever hides the HUD at the end of a match hides it too.
    GameObject* p = Popup(w, hud, "PauseMenu", Tr("PAUSED"), "", {980, 770});
    GameObject* window = WindowOf(p);
    // Its height of 210 holds a switch of 150, a space of 8 and a caption of 50, which add up to
    // 208.
    GameObject* row = Node(w, "Switches", window);
    Place(row, {0.5f, 0}, {0, 215}, {900, 210});
    SwitchMirror* switches = SwitchRow(w, row, 0, 150, 110, true);
    gui->soundToggle = switches->sound;
    gui->musicToggle = switches->music;
    gui->vibroToggle = switches->vibro;
    // These handlers ignore the new value and call the same gui method for either direction.
    gui->soundToggle->onValueChanged = [gui](bool) { gui->SoundOff(); };
    gui->musicToggle->onValueChanged = [gui](bool) { gui->MusicOff(); };
    gui->vibroToggle->onValueChanged = [gui](bool) { gui->vibroOff(); };

    ui::Button* resume = MakeButton(w, window, "ResumeButton", Tr("RESUME"), {0.5f, 0}, {0, 460}, {560, 130},
                                    palette::play, palette::playPressed);
    resume->addListener([gui] { gui->ResumeGame(); });
    ui::Button* quit = MakeButton(w, window, "QuitButton", Tr("QUIT"), {0.5f, 0}, {0, 615}, {420, 110},
                                  palette::danger, Color::rgb(0xb3261e));
    quit->addListener([gui] { gui->Quit(); });
    gui->quitBtn = quit->gameObject();
    auto* fit = p->AddComponent<PauseWindowFit>();
    fit->window = window->GetComponent<ui::RectTransform>();
    fit->quit = quit->gameObject();
    // Resume ends at 460 + 130 = 590 and quit at 615 + 110 = 725, so 640 and 770 leave 50 and 45
    // below the last button. Moving a button means changing these.
    fit->withQuit = 770;
    fit->withoutQuit = 640;
    p->AddComponent<ClockHold>()->holder = game_clock::Holder::PauseMenu;
    gui->pauseMenu = p;
    // Hidden here because the scene's own closing list does not include this popup.
    p->SetActive(false);
}

void buildMenuSwitches(World& w, GameObject* menu) {
    // Repeated so that this builder does not depend on the pause menu being built first.
    RegisterIcons();
    // Clear of a bottom banner, as the rate-us control on the other side.
    GameObject* row = Node(w, "Switches", menu);
    Place(row, {0, 1}, {30, -180}, {360, 124});
    Panel(row, palette::panel);
    // Three switches of 100 with gaps of 20 take 340 of the 360 width, and 12 + 100 leaves 12
    // below in the height of 124.
    SwitchMirror* switches = SwitchRow(w, row, 12, 100, 20, false);
    switches->sound->onValueChanged = [](bool on) { SettingsManager::ApplySound(on); };
    switches->music->onValueChanged = [](bool on) { SettingsManager::ApplyMusic(on); };
    switches->vibro->onValueChanged = [](bool on) { SettingsManager::ApplyVibration(on); };
}
