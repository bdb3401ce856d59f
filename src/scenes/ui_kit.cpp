/*
 * Builds the widgets that screens are put together from, each as a new object with its layout and
 * graphics already attached. The builders share one path: Node creates the object, Place or
 * Stretch gives it a rect transform, and Panel, Fill or an image or text component supplies what
 * is drawn. Larger pieces such as Popup and TextField nest the smaller ones and return the part a
 * caller goes on to fill in. No state is kept here, but CaptionOf and WindowOf find parts by the
 * child names given at build time, so those names must stay in step.
 */
#include "scenes/ui_kit.h"

#include "engine/core/world.h"
#include "engine/locale/localization.h"
#include "engine/media/resources.h"

using namespace engine;

namespace kit {

SpriteRef Art(const char* name) { return Resources::sprite(name); }

const std::string& Tr(std::string_view term) { return Localization::translate(term); }

// A null parent is accepted and gives an object without a parent transform.
GameObject* Node(World& w, const std::string& name, GameObject* parent) {
    return w.createObject(name, parent ? &parent->transform : nullptr);
}

// Place, Stretch and Span each add a RectTransform of their own, so a node gets just one of the
// three.
ui::RectTransform* Place(GameObject* o, Vec2 anchor, Vec2 pos, Vec2 size) {
    auto* rt = o->AddComponent<ui::RectTransform>();
    rt->place(anchor, pos, size);
    return rt;
}

ui::RectTransform* Stretch(GameObject* o) {
    auto* rt = o->AddComponent<ui::RectTransform>();
    rt->stretch();
    return rt;
}

ui::RectTransform* Span(GameObject* o, Vec2 anchorMin, Vec2 anchorMax) {
    auto* rt = o->AddComponent<ui::RectTransform>();
    rt->setAnchors(anchorMin, anchorMax);
    // With nothing added to the anchors, the node follows its parent's size: anchors {0, 0} and
    // {0.5, 1} give half the width and the full height.
    rt->sizeDelta = {0, 0};
    return rt;
}

ui::Image* Panel(GameObject* o, Color c, bool blocks) {
    auto* img = o->AddComponent<ui::Image>();
    img->setSprite(Art("panel"));
    // Sliced drawing keeps the sprite's corners from stretching, so one sprite serves wide buttons
    // and tall windows alike.
    img->type = ui::Image::Type::Sliced;
    img->setColor(c);
    img->raycastTarget = blocks;
    return img;
}

ui::Image* Fill(GameObject* o, Color c, bool blocks) {
    auto* img = o->AddComponent<ui::Image>();
    img->setColor(c);
    img->raycastTarget = blocks;
    return img;
}

ui::Text* Label(World& w, GameObject* parent, const std::string& name, const std::string& text, int size, Color color,
                Vec2 anchor, Vec2 pos, Vec2 box, ui::TextAnchor align) {
    GameObject* o = Node(w, name, parent);
    Place(o, anchor, pos, box);
    auto* t = o->AddComponent<ui::Text>();
    t->setText(text);
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    t->outline = Color(palette::outline.r, palette::outline.g, palette::outline.b, 0.55f);
    return t;
}

ui::Button* MakeButton(World& w, GameObject* parent, const std::string& name, const std::string& caption, Vec2 anchor,
                       Vec2 pos, Vec2 size, Color normal, Color pressed) {
    GameObject* o = Node(w, name, parent);
    Place(o, anchor, pos, size);
    // The panel must block, since it is the graphic through which the button gets its presses.
    auto* img = Panel(o, normal, true);
    auto* b = o->AddComponent<ui::Button>();
    b->targetGraphic = img;
    b->normalColor = normal;
    b->pressedColor = pressed;
    // The caption scales with the height and is cut to a whole number: a button 130 high gets 54
    // (54.6 before the cut). CaptionOf looks for the name "Label".
    ui::Text* t = Label(w, o, "Label", caption, int(size.y * 0.42f), palette::text, {0.5f, 0.5f}, {0, 0}, size);
    t->outline = Color(0, 0, 0, 0.35f);
    return b;
}

ui::InputField* TextField(World& w, GameObject* parent, const std::string& name, const std::string& placeholder,
                          Vec2 anchor, Vec2 pos, Vec2 size, int fontSize) {
    GameObject* field = Node(w, name, parent);
    Place(field, anchor, pos, size);
    auto* bg = Panel(field, Color::rgb(0xf4f8fb, 0.95f), true);
    auto* input = field->AddComponent<ui::InputField>();
    input->targetGraphic = bg;
    input->normalColor = Color::rgb(0xf4f8fb, 0.95f);
    input->pressedColor = Color::rgb(0xdce9f2);
    // Both texts are centred in this box, which leaves 20 free at each side and 5 above and below.
    Vec2 box{size.x - 40, size.y - 10};
    ui::Text* hint = Label(w, field, "Placeholder", placeholder, fontSize, Color::rgb(0x7b93a6), {0.5f, 0.5f}, {0, 0}, box);
    hint->outline = Color(0, 0, 0, 0);
    ui::Text* typed = Label(w, field, "Text", "", fontSize, Color::rgb(0x10263a), {0.5f, 0.5f}, {0, 0}, box);
    typed->outline = Color(0, 0, 0, 0);
    // Typed markup has to appear as the characters entered, not be read as formatting.
    typed->richText = false;
    input->placeholder = hint;
    input->textComponent = typed;
    return input;
}

GameObject* Popup(World& w, GameObject* canvas, const std::string& name, const std::string& title,
                  const std::string& body, Vec2 windowSize) {
    GameObject* p = Node(w, name, canvas);
    p->tag = kScreenTag;
    Stretch(p);
    Fill(p, palette::dim, true);
    GameObject* window = Node(w, "Window", p);
    Place(window, {0.5f, 0.5f}, {0, 0}, windowSize);
    Panel(window, palette::panelSolid, true);
    // Needs the window to exist already, because the window is the panel that zooms.
    ComesAndGoes(p, window);
    // Title and body widths follow the window: at the default width of 960 they are 900 and 860.
    Label(w, window, "Title", title, 76, palette::title, {0.5f, 0}, {0, 90}, {windowSize.x - 60, 110});
    ui::Text* b = Label(w, window, "Body", body, 44, palette::text, {0.5f, 0}, {0, 215}, {windowSize.x - 100, 140});
    b->wrap = true;
    return p;
}

ui::Image* Picture(World& w, GameObject* parent, const std::string& name, SpriteRef sprite, Vec2 anchor, Vec2 pos,
                   Vec2 size) {
    GameObject* o = Node(w, name, parent);
    Place(o, anchor, pos, size);
    auto* img = o->AddComponent<ui::Image>();
    img->setSprite(std::move(sprite));
    img->preserveAspect = true;
    img->raycastTarget = false;
    return img;
}

ui::Text* CoinPanel(World& w, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                    int fontSize) {
    GameObject* panel = Node(w, name, parent);
    Place(panel, anchor, pos, size);
    Panel(panel, palette::panel);
    // Three margins are used: before the coin, between coin and count, and after the count. For a
    // panel of 260 by 90 the coin is 59.4 and the margin 18, which leaves 146.6 for the count.
    const float coin = size.y * 0.66f, margin = size.y * 0.2f;
    GameObject* icon = Node(w, "Icon", panel);
    Place(icon, {0, 0.5f}, {margin, 0}, {coin, coin});
    auto* img = icon->AddComponent<ui::Image>();
    img->setSprite(Art("circle"));
    img->setColor(palette::gold);
    img->raycastTarget = false;
    return Label(w, panel, "Count", "", fontSize, palette::gold, {1, 0.5f}, {-margin, 0},
                 {size.x - coin - 3 * margin, size.y - 20}, ui::TextAnchor::MiddleRight);
}

// Gives null for a null button and for one without a "Label" child, so callers can pass an
// optional button but must check the result.
ui::Text* CaptionOf(ui::Button* button) {
    Transform* t = button ? button->gameObject()->transform.find("Label") : nullptr;
    return t ? t->gameObject()->GetComponent<ui::Text>() : nullptr;
}

void ComesAndGoes(GameObject* screen, GameObject* panel) { screen->AddComponent<ui::ScreenTransition>()->panel = panel; }

// Null in gives null out, and so does an object that has no "Window" child.
GameObject* WindowOf(GameObject* popup) {
    Transform* t = popup ? popup->transform.find("Window") : nullptr;
    return t ? t->gameObject() : nullptr;
}

ui::Image* Bar(World& w, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Color back,
               Color front) {
    GameObject* o = Node(w, name, parent);
    Place(o, anchor, pos, size);
    Panel(o, back);
    // The front is a stretched child of its own, so changing its fill amount leaves the back panel
    // at full width.
    GameObject* f = Node(w, "Fill", o);
    Stretch(f);
    auto* img = f->AddComponent<ui::Image>();
    img->setColor(front);
    img->type = ui::Image::Type::Filled;
    img->raycastTarget = false;
    return img;
}

}  // namespace kit
