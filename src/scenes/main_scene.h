#pragma once
namespace engine {
class World;
}

// The match scene: the match driver and every manager, the arena templates, the main
// menu, the in-match display, the fades and the popups.
void buildMainScene(engine::World& world);

// Registers "main" (built by buildMainScene).
void registerGameScenes(engine::World& world);
