#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ui_internal.h"

namespace engine::ui {
namespace {

Vec2 g_screen{Canvas::kReferenceWidth, Canvas::kReferenceHeight};

struct Entry {
    Canvas* canvas;
    uint64_t order;
};
std::vector<Entry> g_entries;  // creation order
uint64_t g_nextOrder = 0;

}  // namespace

// ---------------------------------------------------------------- Canvas

Vec2 Canvas::canvasSize(float screenW, float screenH) {
    if (!(screenW > 0) || !(screenH > 0)) return {kReferenceWidth, kReferenceHeight};
    return {kReferenceHeight * screenW / screenH, kReferenceHeight};
}

void Canvas::setScreenSize(float w, float h) {
    if (!(w > 0) || !(h > 0)) return;
    g_screen = {w, h};
}

Vec2 Canvas::screenSize() { return g_screen; }
Vec2 Canvas::size() { return canvasSize(g_screen.x, g_screen.y); }
float Canvas::canvasToScreenScale() { return g_screen.y / kReferenceHeight; }

void Canvas::onAttached() {
    if (gameObject()->isTemplate()) return;  // copies register themselves
    g_entries.push_back({this, g_nextOrder++});
}

void Canvas::onDetached() {
    std::erase_if(g_entries, [this](const Entry& e) { return e.canvas == this; });
}

const std::vector<Canvas*>& Canvas::all() {
    // The sorting order may change at any time, so sort on every call.
    static std::vector<Canvas*> sorted;
    std::vector<Entry> entries = g_entries;
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& l, const Entry& r) {
        return l.canvas->sortingOrder < r.canvas->sortingOrder;
    });
    sorted.clear();
    for (auto& e : entries) sorted.push_back(e.canvas);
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

Frame frameOf(const GameObject* obj) {
    std::vector<const GameObject*> chain;  // obj first, root last
    for (const GameObject* o = obj; o; o = o->parentObject()) chain.push_back(o);
    size_t top = chain.size();  // index of the outermost canvas
    for (size_t i = 0; i < chain.size(); ++i)
        if (chain[i]->GetComponent<Canvas>()) top = i;
    Frame f;
    size_t next;
    if (top < chain.size()) {
        f = rootFrame(chain[top]->GetComponent<Canvas>());
        next = top;  // the canvas object itself takes the canvas rect
    } else {
        f = rootFrame(nullptr);
        next = chain.size();
    }
    while (next > 0) {
        --next;
        if (next == top) continue;
        f = childFrame(f, *chain[next]);
    }
    return f;
}

std::vector<Canvas*> drawnCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : Canvas::all()) {
        GameObject* o = c->gameObject();
        if (c->renderMode != RenderMode::ScreenSpace || !o->activeInHierarchy() || o->isDestroyed()) continue;
        bool nested = false;
        for (GameObject* a = o->parentObject(); a && !nested; a = a->parentObject())
            nested = a->GetComponent<Canvas>() != nullptr;
        if (!nested) out.push_back(c);
    }
    return out;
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
