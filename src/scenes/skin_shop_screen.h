#pragma once
namespace engine {
class World;
class GameObject;
}  // namespace engine

class GUiManager;
class SkinManager;

// The skin shop (a tab and a scrolling grid of cards per family, the card template) and the
// main menu's skin button that opens it and shows the worn skin.
void buildSkinShop(engine::World& w, engine::GameObject* menu, engine::GameObject* canvas, GUiManager* gui,
                   SkinManager* skins);
