#pragma once
// Every screen of the scene "main" and what it draws, in canvas units: for tests and tools
// that open each screen at several screen sizes and look at where its widgets land.
#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "arena/move_joystick.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "scenes/ui_kit.h"

namespace screen_geometry {

struct Aspect {
    const char* name;
    int width, height;  // pixels
};
inline void PrintTo(const Aspect& a, std::ostream* os) { *os << a.name; }

// A 16:9 screen, a tall phone held sideways and a tablet.
inline constexpr Aspect kAspects[] = {{"16x9", 1920, 1080}, {"19.5x9", 2340, 1080}, {"4x3", 1440, 1080}};

// The path of object names from the scene root, as scripts and World::find spell it.
inline std::string PathOf(const engine::GameObject* o) {
    std::string path;
    for (; o; o = o->parentObject()) path = path.empty() ? o->name : o->name + "/" + path;
    return path;
}

inline bool IsAncestor(const engine::GameObject* a, const engine::GameObject* of) {
    for (const engine::GameObject* p = of ? of->parentObject() : nullptr; p; p = p->parentObject())
        if (p == a) return true;
    return false;
}

// Every object tagged as a screen, shown or hidden, in tree order; a screen inside another
// one (a panel of the HUD) comes after it.
inline std::vector<engine::GameObject*> AllScreens(engine::World& w) {
    std::vector<engine::GameObject*> out;
    auto walk = [&](auto& self, engine::GameObject* o) -> void {
        if (o->isDestroyed() || o->isTemplate()) return;
        if (o->tag == kit::kScreenTag) out.push_back(o);
        for (const auto& c : o->children()) self(self, c.get());
    };
    for (const auto& r : w.roots()) walk(walk, r.get());
    return out;
}

// Hides every other screen and shows this one with the objects above it. Screens that hold
// it stay up (a panel of the HUD needs the HUD), and so does `under` (the menu under a popup).
inline void ShowOnly(engine::World& w, engine::GameObject* screen, engine::GameObject* under = nullptr) {
    for (engine::GameObject* s : AllScreens(w))
        if (s != screen && s != under && !IsAncestor(s, screen) && !IsAncestor(s, under)) s->SetActive(false);
    for (engine::GameObject* o : {under, screen})
        for (engine::GameObject* p = o; p; p = p->parentObject()) p->SetActive(true);
}

struct Box {
    engine::GameObject* object;
    engine::ui::Rect rect;  // canvas units, scale applied
    bool control;           // a button, switch or text field
    bool label;             // a text with something to read
};

inline bool IsControl(const engine::GameObject* o) {
    auto live = [](const engine::ui::Selectable* s) { return s && s->isActiveAndEnabled(); };
    if (live(o->GetComponent<engine::ui::Button>()) || live(o->GetComponent<engine::ui::Toggle>()) ||
        live(o->GetComponent<engine::ui::InputField>()))
        return true;
    // The dash button: its touch area is half the screen, the button what the thumb aims at.
    const engine::GameObject* area = o->parentObject();
    auto* dash = area ? area->GetComponent<FireJoystick>() : nullptr;
    return dash && dash->buttonBack && dash->buttonBack == o->GetComponent<engine::ui::RectTransform>();
}

// What a player sees of the screen: every shown control, text with letters and image with
// some colour under it, as drawn. A scroll view clips what it holds: a widget partly in its
// window counts by the part inside, one wholly outside is left out, as are widgets scaled
// to nothing.
// `skip`: subtrees left out (the screens below or beside the one looked at).
inline std::vector<Box> VisibleBoxes(engine::GameObject* screen,
                                     const std::function<bool(const engine::GameObject*)>& skip = {}) {
    using namespace engine::ui;
    std::vector<Box> out;
    std::vector<Rect> clips;
    auto overlaps = [](const Rect& a, const Rect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    auto walk = [&](auto& self, engine::GameObject* o) -> void {
        if (!o->activeInHierarchy() || (skip && skip(o))) return;
        auto* rt = o->GetComponent<RectTransform>();
        bool clipped = false;
        if (rt) {
            const Rect full = rt->rect();
            Rect r = full;
            bool seen = r.w > 0.5f && r.h > 0.5f;
            for (const Rect& c : clips) {
                seen = seen && overlaps(r, c);
                if (!seen) break;
                // Only the part inside the scroll view's window shows.
                float x0 = std::max(r.x, c.x), y0 = std::max(r.y, c.y);
                float x1 = std::min(r.x + r.w, c.x + c.w), y1 = std::min(r.y + r.h, c.y + c.h);
                r = {x0, y0, x1 - x0, y1 - y0};
            }
            if (seen) {
                auto* t = o->GetComponent<Text>();
                auto* img = o->GetComponent<Image>();
                bool label = t && t->enabled && t->color.a > 0 && !t->plainText().empty();
                bool picture = img && img->enabled && img->color.a > 0;
                bool control = IsControl(o);
                if (label || picture || control) out.push_back({o, r, control, label});
            }
            if (auto* scroll = o->GetComponent<ScrollRect>(); scroll && scroll->enabled) {
                clips.push_back(full);
                clipped = true;
            }
        }
        for (const auto& c : o->children()) self(self, c.get());
        if (clipped) clips.pop_back();
    };
    walk(walk, screen);
    return out;
}

// What shows with a screen on its canvas: the screen and the widgets outside every screen
// (the coin display), but not the other screens, nor the menu when a popup dims it.
inline std::vector<Box> ScreenBoxes(engine::GameObject* screen) {
    engine::GameObject* canvas = screen;
    while (canvas->parentObject() && !canvas->GetComponent<engine::ui::Canvas>()) canvas = canvas->parentObject();
    return VisibleBoxes(canvas, [screen](const engine::GameObject* o) {
        return o->tag == kit::kScreenTag && o != screen && !IsAncestor(o, screen);
    });
}

// Whether `inner` lies inside `outer`, allowing `slack` canvas units of rounding.
inline bool Inside(const engine::ui::Rect& inner, const engine::ui::Rect& outer, float slack = 0.5f) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.w <= outer.x + outer.w + slack &&
           inner.y + inner.h <= outer.y + outer.h + slack;
}

// Whether two rects share more than `slack` canvas units in both directions.
inline bool Overlap(const engine::ui::Rect& a, const engine::ui::Rect& b, float slack = 0.5f) {
    float dx = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    float dy = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return dx > slack && dy > slack;
}

inline std::string Describe(const engine::ui::Rect& r) {
    return "(" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ", " + std::to_string(int(r.w)) + " x " +
           std::to_string(int(r.h)) + ")";
}

}  // namespace screen_geometry
