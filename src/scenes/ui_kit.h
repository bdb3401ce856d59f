#pragma once
// The small kit every screen file builds its widgets with: one look, one way to place
// a node, a label, a button or a popup window.
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/media/sprite.h"
#include "engine/ui/widgets.h"

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace kit {

namespace palette {
using engine::Color;
constexpr Color panel = Color::rgb(0x10263a, 0.78f);
constexpr Color panelSolid = Color::rgb(0x16344f);
constexpr Color text = Color::rgb(0xf4f8fb);
constexpr Color caption = Color::rgb(0x9fc3dc);
constexpr Color title = Color::rgb(0xffd23f);
constexpr Color outline = Color::rgb(0x0b1d2b);
constexpr Color play = Color::rgb(0x2ecc71);
constexpr Color playPressed = Color::rgb(0x229a55);
constexpr Color gold = Color::rgb(0xffc83d);
constexpr Color danger = Color::rgb(0xe8413c);
constexpr Color dim = Color::rgb(0x06121c, 0.62f);
constexpr Color action = Color::rgb(0x3d8bd9);
constexpr Color actionPressed = Color::rgb(0x2c69a6);
constexpr Color locked = Color::rgb(0x5b6b78);
}  // namespace palette

// Panels and popups carry this tag, so the dump can list what is showing.
inline constexpr const char* kScreenTag = "Screen";

engine::SpriteRef Art(const char* name);

// A visible text in the current language (the English one when the language lacks it).
const std::string& Tr(std::string_view term);

engine::GameObject* Node(engine::World& w, const std::string& name, engine::GameObject* parent);
engine::ui::RectTransform* Place(engine::GameObject* o, engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size);
engine::ui::RectTransform* Stretch(engine::GameObject* o);
// The part of the parent between two anchor points.
engine::ui::RectTransform* Span(engine::GameObject* o, engine::Vec2 anchorMin, engine::Vec2 anchorMax);

engine::ui::Image* Panel(engine::GameObject* o, engine::Color c, bool blocks = false);
engine::ui::Image* Fill(engine::GameObject* o, engine::Color c, bool blocks);

engine::ui::Text* Label(engine::World& w, engine::GameObject* parent, const std::string& name, const std::string& text,
                        int size, engine::Color color, engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 box,
                        engine::ui::TextAnchor align = engine::ui::TextAnchor::MiddleCenter);

// A rounded button with a caption; the caption passes presses to the button.
engine::ui::Button* MakeButton(engine::World& w, engine::GameObject* parent, const std::string& name,
                               const std::string& caption, engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size,
                               engine::Color normal, engine::Color pressed);

// A light text field with a placeholder; the typed text is child "Text".
engine::ui::InputField* TextField(engine::World& w, engine::GameObject* parent, const std::string& name,
                                  const std::string& placeholder, engine::Vec2 anchor, engine::Vec2 pos,
                                  engine::Vec2 size, int fontSize);

// A full-screen popup: a dimmed backdrop that takes the touches and a centred window
// with a title and a wrapped body text. It comes in with a short scale and fade and goes
// with a fade (hidden for the game at once). Returns the popup's root, tagged as a screen;
// its window is child "Window".
engine::GameObject* Popup(engine::World& w, engine::GameObject* canvas, const std::string& name,
                          const std::string& title, const std::string& body, engine::Vec2 windowSize = {960, 560});
engine::GameObject* WindowOf(engine::GameObject* popup);
// The popups' way in and out for a screen of its own making: a fade, and a zoom of `panel`
// when there is one.
void ComesAndGoes(engine::GameObject* screen, engine::GameObject* panel);
// An image that only shows (no touches), keeping the sprite's proportions.
engine::ui::Image* Picture(engine::World& w, engine::GameObject* parent, const std::string& name,
                           engine::SpriteRef sprite, engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size);
// A dark panel with a gold coin on the left and the count on the right; returns the count.
engine::ui::Text* CoinPanel(engine::World& w, engine::GameObject* parent, const std::string& name, engine::Vec2 anchor,
                            engine::Vec2 pos, engine::Vec2 size, int fontSize);
// The caption label of a MakeButton button.
engine::ui::Text* CaptionOf(engine::ui::Button* button);
// A bar on a panel: the returned image's fill amount is the progress.
engine::ui::Image* Bar(engine::World& w, engine::GameObject* parent, const std::string& name, engine::Vec2 anchor,
                       engine::Vec2 pos, engine::Vec2 size, engine::Color back, engine::Color front);

}  // namespace kit
