/*
 * Builds the popup that reports a finished battle royale, with one row for the place and one for
 * the frags. The popup carries a BattleRoyaleResult component, whose label pointers are filled in
 * while the rows are made. The builder itself writes only placeholder values, and the continue
 * button hands control to GUiManager.
 */
#include "engine/core/world.h"
#include "match/battle_royale_result.h"
#include "scenes/battle_royale_screens.h"
#include "scenes/ui_kit.h"
#include "ui/gui_manager.h"

using namespace engine;
using namespace kit;

namespace {

// One row: caption on the left, the value in the middle, the coins on the right.
void Row(World& w, GameObject* window, const std::string& name, const char* caption, float y, ui::Text*& value,
         ui::Text*& reward) {
    GameObject* row = Node(w, name, window);
    Place(row, {0.5f, 0}, {0, y}, {820, 96});
    Panel(row, palette::panel);
    Label(w, row, "Caption", Tr(caption), 44, palette::caption, {0, 0.5f}, {36, 0}, {300, 80},
          ui::TextAnchor::MiddleLeft);
    // Both out parameters refer to the caller's own pointers, so these assignments connect the
    // component to its labels.
    value = Label(w, row, "Value", "0", 60, palette::text, {0.5f, 0.5f}, {0, 0}, {220, 86});
    reward =
        Label(w, row, "Reward", "+0", 56, palette::gold, {1, 0.5f}, {-36, 0}, {240, 86}, ui::TextAnchor::MiddleRight);
}

}  // namespace

void buildBattleRoyaleResultPopup(World& w, GameObject* canvas, GUiManager* gui) {
    GameObject* p = Popup(w, canvas, "BattleRoyalePopup", Tr("BATTLE ROYALE"), "", {960, 680});
    GameObject* window = WindowOf(p);
    // Has to exist before the rows, which store their labels straight into its fields.
    auto* result = p->AddComponent<BattleRoyaleResult>();
    Row(w, window, "PlaceRow", "PLACE", 230, result->brPlaceTxt, result->brPlaceRewardTxt);
    // Rows are 96 high and start 115 apart, which leaves a gap of 19 between them.
    Row(w, window, "FragsRow", "FRAGS", 345, result->brFragsTxt, result->brFragsRewardTxt);
    ui::Button* next = MakeButton(w, window, "ContinueButton", Tr("CONTINUE"), {0.5f, 0}, {0, 500}, {440, 120},
                                  palette::play, palette::playPressed);
    next->addListener([gui] { gui->HideBRResultPopUp(); });
    gui->battleRoyalePopup = p;
    p->SetActive(false);
}
