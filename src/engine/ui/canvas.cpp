#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ui_internal.h"

namespace engine::ui {
namespace {

Vec2 g_screen{Canvas::kReferenceWidth, Canvas::kReferenceHeight};
std::vector<Canvas*> g_canvases;  // creation order

}  // namespace

// ---------------------------------------------------------------- Canvas

namespace {
// Pixels per canvas unit: the whole reference rect fits, so a screen narrower than 16:9
// (a tablet) gains height and a wider one (a tall phone) gains width.
float fitScale(float screenW, float screenH) {
    return std::min(screenW / Canvas::kReferenceWidth, screenH / Canvas::kReferenceHeight);
}
}  // namespace

Vec2 Canvas::canvasSize(float screenW, float screenH) {
    if (!(screenW > 0) || !(screenH > 0)) return {kReferenceWidth, kReferenceHeight};
    // The side that fits stays exact.
    if (screenW * kReferenceHeight <= screenH * kReferenceWidth)
        return {kReferenceWidth, kReferenceWidth * screenH / screenW};
    return {kReferenceHeight * screenW / screenH, kReferenceHeight};
}

void Canvas::setScreenSize(float w, float h) {
    if (!(w > 0) || !(h > 0)) return;
    g_screen = {w, h};
}

Vec2 Canvas::screenSize() { return g_screen; }
Vec2 Canvas::size() { return canvasSize(g_screen.x, g_screen.y); }
float Canvas::canvasToScreenScale() { return fitScale(g_screen.x, g_screen.y); }

void Canvas::onAttached() {
    if (gameObject()->isTemplate()) return;  // copies register themselves
    g_canvases.push_back(this);
}

void Canvas::onDetached() { std::erase(g_canvases, this); }

const std::vector<Canvas*>& Canvas::all() {
    // The sorting order may change at any time, so sort on every call. There are only a few
    // canvases: a stable insertion sort in a kept buffer, which allocates nothing once grown
    // (std::stable_sort would take a scratch buffer every frame).
    static std::vector<Canvas*> sorted;
    sorted.assign(g_canvases.begin(), g_canvases.end());
    for (size_t i = 1; i < sorted.size(); ++i)
        for (size_t j = i; j > 0 && sorted[j]->sortingOrder < sorted[j - 1]->sortingOrder; --j)
            std::swap(sorted[j], sorted[j - 1]);
    return sorted;
}

// ---------------------------------------------------------------- layout

namespace detail {

Rect Frame::rect() const {
    Vec2 p0 = map({layout.x, layout.y});
    Vec2 p1 = map({layout.x + layout.w, layout.y + layout.h});
    float x0 = std::min(p0.x, p1.x), x1 = std::max(p0.x, p1.x);
    float y0 = std::min(p0.y, p1.y), y1 = std::max(p0.y, p1.y);
    return {x0, y0, x1 - x0, y1 - y0};
}

Frame rootFrame(const Canvas* canvas) {
    Frame f;
    if (canvas && canvas->renderMode == RenderMode::WorldSpace) {
        // Laid out around the canvas object's own origin, at its RectTransform's size.
        Vec2 size{Canvas::kReferenceWidth, Canvas::kReferenceHeight};
        Vec2 pivot{0.5f, 0.5f};
        if (auto* rt = canvas->gameObject()->GetComponent<RectTransform>()) {
            size = rt->sizeDelta;
            pivot = rt->pivot;
        }
        f.layout = {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
        return f;
    }
    Vec2 s = Canvas::size();
    f.layout = {0, 0, s.x, s.y};
    return f;
}

Frame childFrame(const Frame& parent, const GameObject& obj) {
    auto* rt = obj.GetComponent<RectTransform>();
    if (!rt) return parent;
    const Rect& p = parent.layout;
    Vec2 amin{p.x + p.w * rt->anchorMin.x, p.y + p.h * rt->anchorMin.y};
    Vec2 amax{p.x + p.w * rt->anchorMax.x, p.y + p.h * rt->anchorMax.y};
    Vec2 size{amax.x - amin.x + rt->sizeDelta.x, amax.y - amin.y + rt->sizeDelta.y};
    Vec2 pivotPoint{amin.x + (amax.x - amin.x) * rt->pivot.x + rt->anchoredPosition.x,
                    amin.y + (amax.y - amin.y) * rt->pivot.y + rt->anchoredPosition.y};
    Frame f;
    f.layout = {pivotPoint.x - size.x * rt->pivot.x, pivotPoint.y - size.y * rt->pivot.y, size.x, size.y};
    // Scale about the pivot, then whatever the parent does.
    Vec3 s = obj.transform.localScale();
    f.a = {parent.a.x * s.x, parent.a.y * s.y};
    f.b = {parent.a.x * pivotPoint.x * (1 - s.x) + parent.b.x, parent.a.y * pivotPoint.y * (1 - s.y) + parent.b.y};
    return f;
}

namespace {

// The frame of `o` laid out from `top`, the canvas object it lies under (which itself takes
// the canvas rect), or from the screen when `top` is null.
Frame frameFrom(const GameObject* o, const GameObject* top) {
    if (!o) return rootFrame(nullptr);
    if (o == top) return rootFrame(top->GetComponent<Canvas>());
    return childFrame(frameFrom(o->parentObject(), top), *o);
}

}  // namespace

Frame frameOf(const GameObject* obj) {
    const GameObject* top = nullptr;  // the outermost canvas
    for (const GameObject* o = obj; o; o = o->parentObject())
        if (o->GetComponent<Canvas>()) top = o;
    return frameFrom(obj, top);
}

}  // namespace detail

// ---------------------------------------------------------------- RectTransform

Rect RectTransform::rect() const { return detail::rectOf(gameObject()); }

Rect RectTransform::parentRect() const {
    GameObject* p = gameObject()->parentObject();
    if (!p || gameObject()->GetComponent<Canvas>()) return detail::rootFrame(nullptr).rect();
    return detail::rectOf(p);
}

void RectTransform::stretch(float inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {-2 * inset, -2 * inset};
    // Keep the inset even on every side whatever the pivot.
    anchoredPosition = {inset * (1 - 2 * pivot.x), inset * (1 - 2 * pivot.y)};
}

void RectTransform::place(Vec2 anchorAndPivot, Vec2 position, Vec2 size) {
    anchorMin = anchorMax = pivot = anchorAndPivot;
    anchoredPosition = position;
    sizeDelta = size;
}

Canvas* RectTransform::canvas() const {
    for (const GameObject* o = gameObject(); o; o = o->parentObject())
        if (auto* c = o->GetComponent<Canvas>()) return c;
    return nullptr;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rt, Vec2 screenPoint, Vec2& localPoint) {
    const Canvas* c = rt.canvas();
    if (!c || c->renderMode != RenderMode::ScreenSpace) return false;
    detail::Frame f = detail::frameOf(rt.gameObject());
    constexpr float kTiny = 1e-12f;
    if (std::fabs(f.a.x) < kTiny || std::fabs(f.a.y) < kTiny) return false;
    Vec2 pivotPoint{f.layout.x + f.layout.w * rt.pivot.x, f.layout.y + f.layout.h * rt.pivot.y};
    Vec2 local{(screenPoint.x - f.b.x) / f.a.x, (screenPoint.y - f.b.y) / f.a.y};
    localPoint = local - pivotPoint;
    return true;
}

}  // namespace engine::ui
