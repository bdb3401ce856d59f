/*
 * Builds the battle royale's menu button, its in-match counters and its win banner. Nothing here
 * updates them later: each builder stores the widgets it makes in GameManager, GUiManager or
 * XpManager, and those objects drive them during play. The managers must therefore exist before
 * the builders run, and must outlive the widgets that call back into them.
 */
#include "engine/core/world.h"
#include "match/game_manager.h"
#include "progression/xp_manager.h"
#include "scenes/battle_royale_screens.h"
#include "scenes/ui_kit.h"
#include "ui/gui_manager.h"

using namespace engine;
using namespace kit;

void buildBattleRoyaleControl(World& w, GameObject* menu, GameManager* gm, GUiManager* gui) {
    ui::Button* b = MakeButton(w, menu, "BattleRoyaleButton", Tr("BATTLE ROYALE"), {0.5f, 0.6f}, {560, 0}, {440, 150},
                               Color::rgb(0xe8663c), Color::rgb(0xb44c29));
    // The narrower side button: a smaller caption, on two lines where a language needs them.
    if (auto* caption = b->gameObject()->GetComponentInChildren<ui::Text>()) {
        caption->fontSize = 46;
        caption->wrap = true;
    }
    b->addListener([gm] { gm->PlayBattleRoyale(); });
    gui->brBtn = b;
}

void buildBattleRoyaleHud(World& w, GameObject* hud, GameObject* canvas, GameManager* gm, XpManager* xp) {
    GameObject* br = Node(w, "PanelBR", hud);
    Stretch(br);
    // The manager gets the whole panel, so both counters can be shown or hidden together.
    gm->panelBR = br;

    GameObject* board = Node(w, "Counters", br);
    Place(board, {0.5f, 0}, {0, 30}, {700, 150});
    Panel(board, palette::panel);
    Label(w, board, "OpponentsCaption", Tr("OPPONENTS"), 30, palette::caption, {0, 0}, {10, 14}, {330, 44});
    // Opponents left; the label keeps the scene's text until the first death.
    gm->playersBRLeftTxt = Label(w, board, "PlayersLeft", "50", 64, palette::text, {0, 0}, {10, 50}, {330, 86});
    Label(w, board, "FragsCaption", Tr("FRAGS"), 30, palette::caption, {1, 0}, {-10, 14}, {330, 44});
    // XpManager::AddKill writes this label in battle-royale mode; until the first kill it keeps
    // the zero given here.
    xp->killsTxt = Label(w, board, "Frags", "0", 64, palette::title, {1, 0}, {-10, 50}, {330, 86});

    // Hangs from the canvas and not from PanelBR, so hiding the counters does not hide the banner.
    GameObject* win = Node(w, "WinBR", canvas);
    Place(win, {0.5f, 0.32f}, {0, 0}, {1300, 230});
    Panel(win, palette::gold);
    ui::Text* t =
        Label(w, win, "Text", Tr("LAST SNAKE STANDING!"), 88, Color::rgb(0x4a2a00), {0.5f, 0.5f}, {0, 0}, {1260, 200});
    t->outline = Color(1, 1, 1, 0.5f);
    gm->winBR = win;
    win->SetActive(false);
}
