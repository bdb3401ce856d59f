#pragma once
#include <vector>

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace engine::ui {
class Image;
}

class GUiManager;
class SkinManager;

// The skin shop (a tab and a scrolling grid of cards per family, the card template) and the
// main menu's skin button that opens it and shows the worn skin.
struct SkinPreview {
    engine::ui::Image *kafa, *boynuz1, *boynuz2, *kuyruk;
    std::vector<engine::ui::Image*> govde;  // four body parts, head first
};
// A snake standing upright, head on top, `unit` canvas units a part, its head `top` below
// the parent's top edge. The images are empty until a skin is drawn into them.
SkinPreview DrawSkinPreview(engine::World& w, engine::GameObject* parent, float top, float unit);

// The ad-skin offer after matches, a screen of its own; hidden until an offer is due.
class UnlockSnakeController;
UnlockSnakeController* buildUnlockSnakePopup(engine::World& w, engine::GameObject* canvas, const SkinManager& skins);

void buildSkinShop(engine::World& w, engine::GameObject* menu, engine::GameObject* canvas, GUiManager* gui,
                   SkinManager* skins);
