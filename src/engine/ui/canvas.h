#pragma once
// The user-interface canvas and rect transforms.
// Canvas units: reference resolution 1920 by 1080, x to the right, y DOWN, origin at the
// top left. Anchors and pivots use the same orientation: (0, 0) is the top-left corner.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace engine::ui {

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;  // top-left corner and size, canvas units
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    bool operator==(const Rect&) const = default;
};

enum class RenderMode { ScreenSpace, WorldSpace };

class Canvas final : public ComponentOf<Canvas> {
public:
    RenderMode renderMode = RenderMode::ScreenSpace;
    int sortingOrder = 0;  // canvases draw in this order, over the world
    // World-space canvases: world units per canvas unit of text and widgets.
    float worldUnitsPerUnit = 0.01f;

    static constexpr float kReferenceWidth = 1920;
    static constexpr float kReferenceHeight = 1080;

    // The canvas size for a screen of the given pixel size: the smallest rect of the
    // screen's aspect that holds 1920 by 1080 (a wider screen keeps the height 1080, a
    // narrower one the width 1920).
    static Vec2 canvasSize(float screenW, float screenH);
    // The current screen size in pixels and the canvas size it gives.
    static void setScreenSize(float w, float h);
    static Vec2 screenSize();
    static Vec2 size();
    static float canvasToScreenScale();  // pixels per canvas unit

    void onAttached() override;
    void onDetached() override;
    static const std::vector<Canvas*>& all();  // in sortingOrder, then creation order
};

class RectTransform final : public ComponentOf<RectTransform> {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};  // pivot's offset from the anchor point (or anchor box), canvas units
    Vec2 sizeDelta{100, 100}; // size, or growth beyond the anchor box when the anchors differ

    // The rect in canvas units, with the object's and its parents' local scale applied
    // about each pivot. Works for any object under a screen-space canvas.
    Rect rect() const;
    // The parent's rect (the whole canvas at the top).
    Rect parentRect() const;
    Vec2 size() const {
        Rect r = rect();
        return {r.w, r.h};
    }

    // Convenience set-ups.
    void setAnchors(Vec2 min, Vec2 max) { anchorMin = min; anchorMax = max; }
    void stretch(float inset = 0);  // fill the parent
    void place(Vec2 anchorAndPivot, Vec2 position, Vec2 size);

    Canvas* canvas() const;  // nearest canvas above, or null
};

// Converts a screen point (canvas units) into a point local to the rect, relative to its
// pivot, y down. Fails when the rect is not under a screen-space canvas or is scaled to nothing.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rt, Vec2 screenPoint, Vec2& localPoint);

}  // namespace engine::ui
