#pragma once
// The main menu's overlays: the rate-us popup with its opener, the loading panel of every
// start-up and the earned-experience badge.
namespace engine {
class World;
class GameObject;
}  // namespace engine
class GUiManager;

// The popup goes on the canvas, its opener on the menu.
void buildRateUsPopup(engine::World& w, engine::GameObject* canvas, engine::GameObject* menu, GUiManager* gui);
// Built last, so that it covers every other screen of the canvas while it is up.
void buildLoadingPanel(engine::World& w, engine::GameObject* canvas, GUiManager* gui);
void buildEarnedXpBadge(engine::World& w, engine::GameObject* menu, GUiManager* gui);
