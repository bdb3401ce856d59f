#pragma once
namespace engine {
class World;
}

// The start-up scene: a splash with the game's name while "main" is being opened.
void buildLoaderScene(engine::World& world);
