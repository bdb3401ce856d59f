/*
 * Paints the skin button from one skin's sprites: both Boynuz images share a sprite, the Govde
 * images all get the same one, and null images are skipped.
 */
#include "engine/ui/widgets.h"
#include "progression/skin_manager.h"
#include "ui/gui_manager.h"

void GUiManager::SetSkinButtonUI(const Skin& skin) {
    auto draw = [](engine::ui::Image* img, const engine::SpriteRef& s) {
        if (img) img->setSprite(s);
    };
    draw(skinButtonKafa, skin.Kafa);
    draw(skinButtonBoynuz1, skin.Boynuz);
    draw(skinButtonBoynuz2, skin.Boynuz);
    for (engine::ui::Image* g : skinButtonGovde) draw(g, skin.Govde);
    draw(skinButtonKuyruk, skin.Kuyruk);
}
