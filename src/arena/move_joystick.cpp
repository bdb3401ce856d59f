/*
 * Turns pointer presses, drags and lifts into the heading and dash state that play reads. Both
 * controls pass the pointer to MyUpdate, which moves the knob and publishes a static direction and
 * angle, one pair per kind of control. The move control first brings its base under the finger,
 * and lifting zeroes its direction. The dash control, when isJusrPress is set, skips the heading
 * and starts and ends the dash on GameManager's player instead.
 */
#include "arena/move_joystick.h"

#include <cmath>

#include "arena/player.h"
#include "match/game_manager.h"

using engine::Vec2;
using engine::ui::PointerEventData;
using engine::ui::RectTransform;

Vec2 PivotPosition(const RectTransform& rt) {
    engine::ui::Rect r = rt.rect();
    return {r.x + rt.pivot.x * r.w, r.y + rt.pivot.y * r.h};
}

void SetPivotPosition(RectTransform& rt, Vec2 canvasPoint) {
    // Shifting by the gap between the wanted and the present pivot works without knowing the
    // widget's anchors.
    rt.anchoredPosition += canvasPoint - PivotPosition(rt);
}

namespace {

// A base placed under a finger lands within about 1e-4 canvas units of it (float layout
// arithmetic); an offset that small is not a finger movement and must not pick a heading.
constexpr float kOnBase = 0.01f;

}  // namespace

// ---------------------------------------------------------------- Joystick

template <class Self>
void Joystick<Self>::MyUpdate(const PointerEventData& data) {
    if (!buttonBack) return;
    Vec2 base = PivotPosition(*buttonBack);
    Vec2 offset = data.position - base;
    // Returning here keeps the last heading; the negated test also stops a NaN offset.
    if (!(offset.sqrMagnitude() > kOnBase * kOnBase)) return;
    float dist = offset.magnitude();
    Vec2 dir = dist > 1e-5f ? offset / dist : Vec2{};
    if (buttonKnob) {
        float range = float(movementRange);
        // With a range of 100, an offset of (300, 400) is 500 long, so the knob stops at base +
        // (60, 80) and direction becomes (0.6, -0.8), about -53 degrees.
        SetPivotPosition(*buttonKnob, dist > range ? base + dir * range : data.position);
    }
    direction = {dir.x, -dir.y};  // canvas y runs down, the arena's up
    angle = std::atan2(direction.y, direction.x) * engine::kRad2Deg;
}

template <class Self>
void Joystick<Self>::KnobToBase() {
    if (buttonBack && buttonKnob) SetPivotPosition(*buttonKnob, PivotPosition(*buttonBack));
}

template <class Self>
void Joystick<Self>::remapReferences(const engine::CloneMap& m) {
    buttonBack = m.map(buttonBack);
    buttonKnob = m.map(buttonKnob);
}

// The member bodies live in this file, so a further kind of control needs its own instantiation
// here.
template class Joystick<MoveJoystick>;
template class Joystick<FireJoystick>;

// ---------------------------------------------------------------- MoveJoystick

void MoveJoystick::Reset() {
    KnobToBase();
    // Only direction is cleared; angle keeps the last heading.
    direction = Vec2{};
}

Vec2 MoveJoystick::ScreenPointToAnchoredPosition(Vec2 screenPoint) const {
    if (!baseRect || !buttonBack) return {};
    Vec2 local;
    if (!engine::ui::ScreenPointToLocalPointInRectangle(*baseRect, screenPoint, local)) return {};
    Vec2 size = baseRect->size();
    // Moves the origin from baseRect's pivot to the anchor: width 400, pivot 0.5, anchor 0 and
    // local x -50 give 150. Only anchorMax is read, so the base's two anchors must coincide.
    return {local.x - buttonBack->anchorMax.x * size.x + baseRect->pivot.x * size.x,
            local.y - buttonBack->anchorMax.y * size.y + baseRect->pivot.y * size.y};
}

void MoveJoystick::OnPointerDown(const PointerEventData& data) {
    if (buttonBack) buttonBack->anchoredPosition = ScreenPointToAnchoredPosition(data.position);
    // MyUpdate returns early for a finger on the base, so the knob must be centred beforehand.
    KnobToBase();
    MyUpdate(data);
}

void MoveJoystick::OnDrag(const PointerEventData& data) {
    // Our canvases draw as overlays, so the conversion never needs a camera.
    cam = nullptr;
    MyUpdate(data);
}

void MoveJoystick::OnPointerUp(const PointerEventData&) { Reset(); }

void MoveJoystick::remapReferences(const engine::CloneMap& m) {
    Joystick::remapReferences(m);
    baseRect = m.map(baseRect);
    cam = m.map(cam);
    canvas = m.map(canvas);
}

// ---------------------------------------------------------------- FireJoystick

bool FireJoystick::isDown = false;

void FireJoystick::Start() {
    isDown = false;
    if (isJusrPress && buttonKnob) buttonKnob->gameObject()->SetActive(false);
}

void FireJoystick::Reset() {
    // Unlike the move control's reset, this leaves direction as it was.
    KnobToBase();
    isDown = false;
}

void FireJoystick::OnPointerDown(const PointerEventData& data) {
    if (isJusrPress) {
        if (GameManager::instance && GameManager::instance->myPlayer)
            GameManager::instance->myPlayer->StartFireJoystick();
    } else {
        MyUpdate(data);
    }
    isDown = true;
}

void FireJoystick::OnDrag(const PointerEventData& data) {
    if (!isJusrPress) MyUpdate(data);
}

void FireJoystick::OnPointerUp(const PointerEventData&) {
    if (isJusrPress) {
        if (GameManager::instance && GameManager::instance->myPlayer)
            GameManager::instance->myPlayer->EndFireJoystick();
    } else {
        KnobToBase();
    }
    // Cleared even when there is no player to tell.
    isDown = false;
}
