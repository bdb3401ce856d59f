#include "engine/core/world.h"
#include "match/game_manager.h"
#include "scenes/battle_royale_screens.h"
#include "scenes/ui_kit.h"

using namespace engine;
using namespace kit;

void buildBattleRoyaleSearchPopup(World& w, GameObject* canvas, GameManager* gm) {
    GameObject* p = Popup(w, canvas, "BRSearchPlayersPopup", "SEARCHING FOR PLAYERS",
                          "50 snakes are joining the arena. The zone closes in: stay inside and be the last one.");
    gm->brSearchPlayersPopup = p;
    p->SetActive(false);
}
