/*
 * Builds the rating popup, hidden at first, and the menu button that opens it. No rating logic
 * runs here: a tap passes its star number to the GUiManager, which also gets the popup, the opener
 * and the lit stars to switch. The listeners keep the raw gui pointer, so the manager must outlive
 * these buttons.
 */
#include <string>

#include "engine/core/world.h"
#include "scenes/menu_overlays.h"
#include "scenes/ui_kit.h"
#include "ui/gui_manager.h"

using namespace engine;
using namespace kit;

void buildRateUsPopup(World& w, GameObject* canvas, GameObject* menu, GUiManager* gui) {
    GameObject* p = Popup(w, canvas, "RateUsPopup", Tr("Enjoying Hornsnake?"), Tr("Tap a star to rate the game."),
                          {960, 700});
    GameObject* window = WindowOf(p);
    constexpr float kStep = 160;
    // Offsets are 160 apart around the middle: i = 0 gives -320, i = 2 gives 0 and i = 4 gives
    // 320.
    for (int i = 0; i < 5; ++i) {
        // A dim star to tap, with the lit star over it that the choice shows.
        GameObject* slot = Node(w, "Star" + std::to_string(i + 1), window);
        Place(slot, {0.5f, 0}, {(float(i) - 2) * kStep, 360}, {140, 140});
        auto* dim = slot->AddComponent<ui::Image>();
        dim->setSprite(Art("star"));
        dim->preserveAspect = true;
        auto* tap = slot->AddComponent<ui::Button>();
        tap->targetGraphic = dim;
        tap->normalColor = Color::rgb(0x4a5a68);
        tap->pressedColor = Color::rgb(0x8aa0b2);
        // The listener holds its own copy of the number, counted from 1, because i is gone by the
        // time of a tap.
        tap->addListener([gui, n = i + 1] { gui->RateUs(n); });
        ui::Image* lit = Picture(w, slot, "Lit", Art("star"), {0.5f, 0.5f}, {0, 0}, {140, 140});
        lit->gameObject()->SetActive(false);
        // Pushed from left to right, so star n is stars[n - 1] if the list was empty; a second
        // build into the same manager would append five more.
        gui->stars.push_back(lit->gameObject());
    }
    ui::Button* later = MakeButton(w, window, "NotNowButton", Tr("Not now"), {0.5f, 1}, {0, -40}, {380, 100},
                                   palette::action, palette::actionPressed);
    later->addListener([gui] { gui->CloseRateUs(); });
    p->SetActive(false);
    gui->rateUsPopup = p;

    // The opener: a gold star and its caption, low on the right, clear of a bottom banner.
    ui::Button* open = MakeButton(w, menu, "RateUsButton", Tr("RATE US"), {1, 1}, {-30, -180}, {380, 100},
                                  palette::action, palette::actionPressed);
    // Moves the caption to the right end, which leaves the left for the star picture.
    if (ui::Text* caption = CaptionOf(open)) {
        caption->gameObject()->GetComponent<ui::RectTransform>()->place({1, 0.5f}, {-12, 0}, {270, 90});
    }
    Picture(w, open->gameObject(), "Star", Art("star"), {0, 0.5f}, {16, 0}, {64, 64});
    open->addListener([gui] { gui->OpenRateUs(); });
    gui->rateUsOpener = open->gameObject();
}
