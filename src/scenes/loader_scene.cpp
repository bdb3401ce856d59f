/*
 * Builds the splash scene: a camera, a canvas with a plain background, the painted logo and two
 * lines of text. Everything is created directly on the engine's own classes, without the shared
 * screen kit. The Loader component added at the end takes over once the scene runs.
 */
#include "scenes/loader_scene.h"

#include "art/effect_painter.h"
#include "engine/core/world.h"
#include "engine/locale/localization.h"
#include "engine/media/resources.h"
#include "engine/media/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "match/loader.h"

using namespace engine;

namespace {
// Takes the painter as a function pointer so that it runs only when the name is not registered
// yet; a second visit to the scene reuses the sprite.
SpriteRef cachedSprite(const std::string& name, Image (*paint)()) {
    if (!Resources::hasSprite(name)) Resources::addSprite(name, Sprite::make(name, paint(), 64));
    return Resources::sprite(name);
}

// Places a text on the canvas's vertical centre line. The y is a fraction of the height counted
// from the top, so 0.72 puts the title above the loading line at 0.86.
ui::Text* centredLabel(World& world, GameObject* canvas, const std::string& name, const std::string& text, float y,
                       Vec2 box, int fontSize, Color color) {
    GameObject* o = world.createObject(name, &canvas->transform);
    o->AddComponent<ui::RectTransform>()->place({0.5f, y}, {0, 0}, box);
    auto* t = o->AddComponent<ui::Text>();
    t->setText(text);
    t->fontSize = fontSize;
    t->color = color;
    return t;
}
}  // namespace

void buildLoaderScene(World& world) {
    GameObject* camObj = world.createObject("Main Camera");
    auto* cam = camObj->AddComponent<Camera>();
    cam->backgroundColor = Color::rgb(0x14324a);

    GameObject* canvasObj = world.createObject("Canvas");
    canvasObj->AddComponent<ui::Canvas>();

    GameObject* bg = world.createObject("Background", &canvasObj->transform);
    bg->AddComponent<ui::RectTransform>()->stretch();
    auto* bgImage = bg->AddComponent<ui::Image>();
    bgImage->setColor(Color::rgb(0x1d4e6e));

    GameObject* logo = world.createObject("Logo", &canvasObj->transform);
    logo->AddComponent<ui::RectTransform>()->place({0.5f, 0.42f}, {0, 0}, {768, 384});
    auto* logoImage = logo->AddComponent<ui::Image>();
    logoImage->setSprite(cachedSprite("splashLogo", &art::paintSplashLogo));
    logoImage->preserveAspect = true;

    ui::Text* title =
        centredLabel(world, canvasObj, "Title", "HORNSNAKE", 0.72f, {1400, 160}, 120, Color::rgb(0xffd23f));
    title->outline = Color::rgb(0x0b1d2b);
    centredLabel(world, canvasObj, "Loading", engine::Localization::translate("Loading..."), 0.86f, {900, 80}, 48,
                 Color::rgb(0xe8f1f8));

    // Added last, when the whole splash is already in place.
    world.createObject("Loader")->AddComponent<Loader>();
}
