#pragma once
// Shared by the widget sources; not part of the engine's interface.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ui/widgets.h"

namespace engine::ui::detail {

// An object's layout: its rect before any scaling (in its parent's unscaled units) and the
// per-axis map p -> a * p + b from those units to canvas units.
struct Frame {
    Rect layout;
    Vec2 a{1, 1};
    Vec2 b{0, 0};
    Vec2 map(Vec2 p) const { return {a.x * p.x + b.x, a.y * p.y + b.y}; }
    Rect rect() const;
};

// The frame of a canvas's own object.
Frame rootFrame(const Canvas* canvas);
// A child's frame from its parent's; objects without a RectTransform pass it through.
Frame childFrame(const Frame& parent, const GameObject& obj);
// The frame of any object, laid out from the outermost canvas above it (or the screen).
Frame frameOf(const GameObject* obj);
inline Rect rectOf(const GameObject* obj) { return frameOf(obj).rect(); }

struct Hit {
    PointerHandler* handler = nullptr;
    GameObject* object = nullptr;
};
Hit hitTest(Vec2 point);

// The handler component of an object that may take a new press, or null.
PointerHandler* liveHandler(const GameObject& obj, bool needsDrag);

// Shows or hides a graphic: its object, or only the component when it sits on `owner`.
void showGraphic(Graphic* g, const GameObject* owner, bool show);

// UTF-8 helpers. Invalid bytes are dropped.
size_t codePointCount(std::string_view s);
// Appends the printable characters of `in` to `out` while `out` holds fewer than `limit`
// code points (0: no limit).
void appendLimited(std::string& out, std::string_view in, int limit);
void popCodePoint(std::string& s);

}  // namespace engine::ui::detail
