#pragma once
// The experience display of the main menu and the experience popups of the end of a match.
namespace engine {
class World;
class GameObject;
}  // namespace engine
class GUiManager;

// The level badge with its progress bar, in the menu's top left corner.
void buildExperienceDisplay(engine::World& w, engine::GameObject* menu, GUiManager* gui);
// The notes under the tournament and battle-royale controls while the level keeps them shut.
void buildModeLockLabels(engine::World& w, engine::GameObject* menu, GUiManager* gui);
// Statistics, double experience and level reached; the coin burst goes under the camera.
void buildExperiencePopups(engine::World& w, engine::GameObject* canvas, engine::GameObject* camera, GUiManager* gui);
