/*
 * Turns pointer events into presses, toggles and scrolling. Selectable remembers which finger
 * holds it and whether it looks pressed; Button and Toggle feed their events through beginPress
 * and endPress and act only when endPress reports a tap. Scripted presses take the same path with
 * a finger number of their own. ScrollRect keeps no scroll state: it measures the view and content
 * rects in canvas units and shifts the content's anchored position.
 */
#include "engine/ui/widgets.h"

#include <cmath>

#include "engine/ui/ui_internal.h"

namespace engine::ui {
namespace {
// Scripted presses use a finger no device reports.
constexpr int kScriptFinger = -1000;
}  // namespace

namespace detail {

void showGraphic(Graphic* g, const GameObject* owner, bool show) {
    if (!g) return;
    if (g->gameObject() == owner)
        g->enabled = show;  // hiding the object would hide the widget itself
    else
        g->gameObject()->SetActive(show);
}

}  // namespace detail

// ---------------------------------------------------------------- Selectable

Color Selectable::stateColor() const {
    if (!interactable) return disabledColor;
    return _pressed ? pressedColor : normalColor;
}

void Selectable::Update() {
    Graphic* target = targetGraphic ? targetGraphic : gameObject()->GetComponent<Image>();
    // Runs on each update, but setColor bumps the graphic's version only when the colour differs,
    // so cached drawings stay valid.
    if (target) target->setColor(stateColor());
}

void Selectable::OnDisable() {
    _pressed = false;
    _finger = -1;
}

void Selectable::OnPointerCancel(const PointerEventData& e) {
    if (e.finger != _finger) return;
    _pressed = false;
    _finger = -1;
}

void Selectable::beginPress(const PointerEventData& e) {
    if (!interactable) return;
    // The latest down wins: events of a finger that held the widget before no longer match and are
    // ignored.
    _finger = e.finger;
    _pressed = true;
}

void Selectable::trackPress(const PointerEventData& e) {
    if (e.finger != _finger) return;
    // Sliding out only drops the pressed look; the finger is kept, so sliding back in restores it.
    _pressed = interactable && detail::rectOf(gameObject()).contains(e.position);
}

bool Selectable::endPress(const PointerEventData& e) {
    if (e.finger != _finger) return false;
    // Released before the caller acts on the result, so a click action already finds the widget
    // unpressed.
    _finger = -1;
    _pressed = false;
    return interactable && detail::rectOf(gameObject()).contains(e.position);
}

PointerEventData Selectable::scriptedTap() const {
    Vec2 c = detail::rectOf(gameObject()).center();
    return {kScriptFinger, c, c, {}};
}

bool Selectable::tapAsScripted() {
    if (!isActiveAndEnabled() || !interactable) return false;
    int heldBy = _finger;
    bool wasPressed = _pressed;
    PointerEventData tap = scriptedTap();
    OnPointerDown(tap);
    OnPointerUp(tap);
    // The scripted tap overwrote the real finger's hold. It is put back unless the tap's action
    // hid or disabled the widget, since OnDisable has then let go of that finger.
    if (heldBy >= 0 && isActiveAndEnabled()) {
        _finger = heldBy;
        _pressed = wasPressed;
    }
    return true;
}

// ---------------------------------------------------------------- Button

bool Button::press() { return tapAsScripted(); }

void Button::OnPointerDown(const PointerEventData& e) { beginPress(e); }
void Button::OnDrag(const PointerEventData& e) { trackPress(e); }

void Button::OnPointerUp(const PointerEventData& e) {
    if (!endPress(e)) return;
    auto actions = onClick;  // an action may change the list
    for (auto& a : actions)
        if (a) a();
}

// ---------------------------------------------------------------- Toggle

void Toggle::setIsOn(bool on) {
    // Stops a listener that sets the same value again from recursing; _on is already updated when
    // onValueChanged runs.
    if (on == _on) return;
    setIsOnWithoutNotify(on);
    if (onValueChanged) onValueChanged(on);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    _on = on;
    detail::showGraphic(graphic, gameObject(), on);
}

bool Toggle::press() { return tapAsScripted(); }

void Toggle::OnPointerDown(const PointerEventData& e) { beginPress(e); }

void Toggle::OnPointerUp(const PointerEventData& e) {
    if (endPress(e)) setIsOn(!_on);
}

void Toggle::remapReferences(const CloneMap& m) {
    Selectable::remapReferences(m);
    graphic = m.map(graphic);
}

// Brings the graphic in line with _on, which may have been set before `graphic` was assigned.
void Toggle::OnEnable() { detail::showGraphic(graphic, gameObject(), _on); }

// ---------------------------------------------------------------- ScrollRect

namespace {

// Canvas units per unit of the content's anchored position, per axis.
Vec2 anchoredScale(const RectTransform& content) {
    // Rects are in canvas units, anchoredPosition in the parent's. With a parent scale of 2, a
    // drag of 10 canvas units must add 5.
    GameObject* parent = content.gameObject()->parentObject();
    return parent ? detail::frameOf(parent).a : Vec2{1, 1};
}

// How far content at [cMin, cMin + cSize] must move so that it covers the view, or 0
// when it is no larger than the view.
float coverShift(float vMin, float vSize, float cMin, float cSize) {
    if (cSize <= vSize) return 0;
    // For a view at 0 of size 100 and content of size 300, cMin may lie in [-200, 0]: at 20 the
    // shift is -20, at -250 it is 50.
    float lo = vMin + vSize - cSize, hi = vMin;
    return std::clamp(cMin, lo, hi) - cMin;
}

bool scrollable(float a) { return std::fabs(a) > 1e-12f; }

}  // namespace

float ScrollRect::normalizedPosition() const {
    if (!content) return 0;
    Rect v = detail::rectOf(gameObject()), c = content->rect();
    // Horizontal wins when both axes scroll, and also serves when neither does.
    bool useX = horizontal || !vertical;
    float range = useX ? c.w - v.w : c.h - v.h;
    if (range <= 0) return 0;
    // View at 0, 100 wide, content at -50, 300 wide: 50 / 200 gives 0.25.
    float off = useX ? v.x - c.x : v.y - c.y;
    return clamp01(off / range);
}

void ScrollRect::setNormalizedPosition(float p) {
    if (!content) return;
    p = std::isnan(p) ? 0 : clamp01(p);
    Rect v = detail::rectOf(gameObject()), c = content->rect();
    Vec2 k = anchoredScale(*content);
    bool useX = horizontal || !vertical;
    if (useX) {
        if (c.w <= v.w || !scrollable(k.x)) return;
        float target = v.x - p * (c.w - v.w);
        // Adds the distance still to go instead of assigning a position, so the content's anchors
        // and pivot need not be known.
        content->anchoredPosition.x += (target - c.x) / k.x;
    } else {
        if (c.h <= v.h || !scrollable(k.y)) return;
        float target = v.y - p * (c.h - v.h);
        content->anchoredPosition.y += (target - c.y) / k.y;
    }
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    if (!content) return;
    Rect v = detail::rectOf(gameObject()), c = content->rect();
    Vec2 k = anchoredScale(*content);
    if (horizontal && c.w > v.w && scrollable(k.x)) content->anchoredPosition.x += e.delta.x / k.x;
    if (vertical && c.h > v.h && scrollable(k.y)) content->anchoredPosition.y += e.delta.y / k.y;
    // Measures the rects afresh after the move and pulls back whatever the drag overshot.
    clampContent();
}

void ScrollRect::clampContent() {
    if (!content) return;
    Rect v = detail::rectOf(gameObject()), c = content->rect();
    Vec2 k = anchoredScale(*content);
    if (horizontal && scrollable(k.x)) content->anchoredPosition.x += coverShift(v.x, v.w, c.x, c.w) / k.x;
    if (vertical && scrollable(k.y)) content->anchoredPosition.y += coverShift(v.y, v.h, c.y, c.h) / k.y;
}

}  // namespace engine::ui
