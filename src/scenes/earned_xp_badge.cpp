/*
 * Builds a gold badge with a star and an experience amount in the centre of the menu. It stays
 * switched off until other code shows it through the references stored in the GUiManager.
 */
#include "engine/core/world.h"
#include "scenes/menu_overlays.h"
#include "scenes/ui_kit.h"
#include "ui/gui_manager.h"

using namespace engine;
using namespace kit;

void buildEarnedXpBadge(World& w, GameObject* menu, GUiManager* gui) {
    // Tagged as a screen so the dump shows it; it takes no touches.
    GameObject* badge = Node(w, "EarnedXpAnim", menu);
    badge->tag = kScreenTag;
    Place(badge, {0.5f, 0.5f}, {0, 0}, {460, 140});
    Panel(badge, palette::gold);
    Picture(w, badge, "Star", Art("star"), {0, 0.5f}, {20, 0}, {100, 100});
    ui::Text* t = Label(w, badge, "Text", "+ 0 XP", 76, Color::rgb(0x4a2a00), {1, 0.5f}, {-24, 0}, {310, 110},
                        ui::TextAnchor::MiddleCenter);
    t->outline = Color(1, 1, 1, 0.45f);
    // Switched off only after the children exist; the GUiManager keeps direct pointers, so the
    // inactive badge needs no search by name.
    badge->SetActive(false);
    gui->earnedXpAnimGo = badge;
    gui->earnedXpAnimText = t;
}
