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
    rt.anchoredPosition += canvasPoint - PivotPosition(rt);
}

namespace {

// A base placed under a finger lands within about 1e-4 canvas units of it (float layout
// arithmetic); an offset that small is not a finger movement and must not pick a heading.
constexpr float kOnBase = 0.01f;

// Moves the knob towards the pointer, held on the range's circle. Returns the unit
// direction in canvas terms (y down), or false when the pointer sits on the base.
bool FollowPointer(RectTransform* back, RectTransform* knob, int movementRange, Vec2 pointer, Vec2& dirOut) {
    if (!back) return false;
    Vec2 base = PivotPosition(*back);
    Vec2 offset = pointer - base;
    if (!(offset.sqrMagnitude() > kOnBase * kOnBase)) return false;
    float dist = offset.magnitude();
    Vec2 dir = dist > 1e-5f ? offset / dist : Vec2{};
    if (knob) {
        float range = float(movementRange);
        SetPivotPosition(*knob, dist > range ? base + dir * range : pointer);
    }
    dirOut = dir;
    return true;
}

Vec2 ToArena(Vec2 canvasDir) { return {canvasDir.x, -canvasDir.y}; }

float AngleOf(Vec2 d) { return std::atan2(d.y, d.x) * engine::kRad2Deg; }

void KnobToBase(RectTransform* back, RectTransform* knob) {
    if (back && knob) SetPivotPosition(*knob, PivotPosition(*back));
}

}  // namespace

// ---------------------------------------------------------------- MoveJoystick

Vec2 MoveJoystick::direction{};
float MoveJoystick::angle = 0;

void MoveJoystick::Reset() {
    KnobToBase(buttonBack, buttonKnob);
    direction = Vec2{};
}

void MoveJoystick::MyUpdate(const PointerEventData& data) {
    Vec2 dir;
    if (!FollowPointer(buttonBack, buttonKnob, movementRange, data.position, dir)) return;
    direction = ToArena(dir);
    angle = AngleOf(direction);
}

Vec2 MoveJoystick::ScreenPointToAnchoredPosition(Vec2 screenPoint) const {
    if (!baseRect || !buttonBack) return {};
    Vec2 local;
    if (!engine::ui::ScreenPointToLocalPointInRectangle(*baseRect, screenPoint, local)) return {};
    Vec2 size = baseRect->size();
    return {local.x - buttonBack->anchorMax.x * size.x + baseRect->pivot.x * size.x,
            local.y - buttonBack->anchorMax.y * size.y + baseRect->pivot.y * size.y};
}

void MoveJoystick::OnPointerDown(const PointerEventData& data) {
    if (buttonBack) buttonBack->anchoredPosition = ScreenPointToAnchoredPosition(data.position);
    KnobToBase(buttonBack, buttonKnob);
    MyUpdate(data);
}

void MoveJoystick::OnDrag(const PointerEventData& data) {
    // Our canvases draw as overlays, so the conversion never needs a camera.
    cam = nullptr;
    MyUpdate(data);
}

void MoveJoystick::OnPointerUp(const PointerEventData&) { Reset(); }

void MoveJoystick::remapReferences(const engine::CloneMap& m) {
    buttonBack = m.map(buttonBack);
    buttonKnob = m.map(buttonKnob);
    baseRect = m.map(baseRect);
    cam = m.map(cam);
    canvas = m.map(canvas);
}

// ---------------------------------------------------------------- FireJoystick

Vec2 FireJoystick::direction{};
float FireJoystick::angle = 0;
bool FireJoystick::isDown = false;

void FireJoystick::Start() {
    isDown = false;
    if (isJusrPress && buttonKnob) buttonKnob->gameObject()->SetActive(false);
}

void FireJoystick::Reset() {
    KnobToBase(buttonBack, buttonKnob);
    isDown = false;
}

void FireJoystick::MyUpdate(const PointerEventData& data) {
    Vec2 dir;
    if (!FollowPointer(buttonBack, buttonKnob, movementRange, data.position, dir)) return;
    direction = ToArena(dir);
    angle = AngleOf(direction);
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
        KnobToBase(buttonBack, buttonKnob);
    }
    isDown = false;
}

void FireJoystick::remapReferences(const engine::CloneMap& m) {
    buttonBack = m.map(buttonBack);
    buttonKnob = m.map(buttonKnob);
}
