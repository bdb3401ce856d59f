#pragma once
// The battle royale's screens and arena pieces, each built by its own file.
namespace engine {
class World;
class GameObject;
}  // namespace engine

class GameManager;
class GUiManager;
class XpManager;

// The main menu's battle-royale control, "MainMenu/BattleRoyaleButton".
void buildBattleRoyaleControl(engine::World& w, engine::GameObject* menu, GameManager* gm, GUiManager* gui);

// The in-match panel (opponents left, frags) under the HUD, and the win banner.
void buildBattleRoyaleHud(engine::World& w, engine::GameObject* hud, engine::GameObject* canvas, GameManager* gm,
                          XpManager* xp);

// The popup that shows the game looking for players while the match opens.
void buildBattleRoyaleSearchPopup(engine::World& w, engine::GameObject* canvas, GameManager* gm);

// The result popup: place, frags and their coins; its control goes on to the roulette.
void buildBattleRoyaleResultPopup(engine::World& w, engine::GameObject* canvas, GUiManager* gui);

// The two closing walls in the arena, hidden until a battle royale opens.
void buildBattleRoyaleZone(engine::World& w, GameManager* gm);
