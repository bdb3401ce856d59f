#pragma once
// The HUD's pause button with the pause menu it opens, and the main menu's row of switches.
namespace engine {
class World;
class GameObject;
}  // namespace engine

class GUiManager;

// "PauseButton" on the HUD and the popup "PauseMenu" over it: the sound, music and
// vibration switches, resume and quit.
void buildPauseMenu(engine::World& w, engine::GameObject* hud, GUiManager* gui);

// "Switches" in the main menu's lower left corner: the same three switches as icons.
void buildMenuSwitches(engine::World& w, engine::GameObject* menu);
