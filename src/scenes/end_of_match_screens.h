#pragma once
// The roulette and the location progress of the end of a match, each built by its own file.
namespace engine {
class World;
class GameObject;
}  // namespace engine

class GUiManager;

// The roulette popup "RoulettePopup": the base reward, the bar of zones with its arrow,
// the stop and decline controls, and the panel that shows the amount won.
void buildRoulettePopup(engine::World& w, engine::GameObject* canvas, GUiManager* gui);

// The location-progress popup "LocationProgressPopup": the current and the next location,
// the bar between them and the control that goes on to the statistics.
void buildLocationProgressPopup(engine::World& w, engine::GameObject* canvas, GUiManager* gui);
