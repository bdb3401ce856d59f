#pragma once
// The upgrade screen, the boosters (menu popup and HUD buttons) and the settings screen,
// each built by its own file.
namespace engine {
class World;
class GameObject;
}  // namespace engine

class GUiManager;

// The menu's "UpgradesButton" and the popup "UpgradePopup" it opens.
void buildUpgradeScreen(engine::World& w, engine::GameObject* menu, engine::GameObject* canvas);

// The menu's "BoostersButton" with the stock, and the popup "BoosterPopup" that buys more.
void buildBoosterPopup(engine::World& w, engine::GameObject* menu, engine::GameObject* canvas, GUiManager* gui);
// The HUD's two booster buttons with their counters and time bars.
void buildBoosterHud(engine::World& w, engine::GameObject* hud, GUiManager* gui);

// The menu's "SettingsButton", the popup "SettingsPopup", and the "SettingsManager" that
// applies the stored switches whenever the scene starts.
void buildSettingsScreen(engine::World& w, engine::GameObject* menu, engine::GameObject* canvas);

// The left-hand column of the main menu that these controls share.
engine::GameObject* menuSideButton(engine::World& w, engine::GameObject* menu, const char* name, const char* caption,
                                   int row);
