#pragma once
// The game's clock has two holders: the pause menu and the diagnostic pause (Z). Each holds
// and lets go on its own, and the game runs only while neither holds it.
#include "engine/core/behaviour.h"

namespace game_clock {

enum class Holder { PauseMenu, Diagnostic };

void Hold(Holder holder, bool on);  // records the hold and sets the time scale
bool Held();
void Refresh();  // time scale 0 while held, else 1 (normal speed)

}  // namespace game_clock

// Holds the clock while its object shows, so the hold ends however the object is hidden
// (resume, quit, or the game over hiding the HUD under it).
class ClockHold : public engine::ComponentOf<ClockHold, engine::Behaviour> {
public:
    game_clock::Holder holder = game_clock::Holder::PauseMenu;
    void OnEnable() override { game_clock::Hold(holder, true); }
    void OnDisable() override { game_clock::Hold(holder, false); }
    void OnDestroy() override { game_clock::Hold(holder, false); }
};
