#pragma once
// The tournament's screens: the menu's control, the tournament screen, the pre-round and
// round popups, the in-round display, the revive popup and the end popup.
namespace engine {
class World;
class GameObject;
}  // namespace engine
class GameManager;
class GUiManager;
class TournamentManager;

TournamentManager* buildTournamentManager(engine::World& w, GameManager* gm);
// The menu's tournament control.
void buildTournamentControl(engine::World& w, engine::GameObject* menu, TournamentManager* tm, GUiManager* gui);
// The round title and kill count shown during a round.
void buildTournamentHud(engine::World& w, engine::GameObject* hud, GameManager* gm, TournamentManager* tm);
void buildTournamentScreens(engine::World& w, engine::GameObject* canvas, GameManager* gm, TournamentManager* tm);
