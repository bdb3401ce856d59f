#pragma once
// On-screen controls: the floating move joystick and the dash control.
// Pointer positions are canvas units (y down); the published direction is in arena
// terms (y up), so dragging towards the top of the screen steers the snake up.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/media/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

// Pivot of a rect transform in canvas units, and moving a widget so that its pivot lies on a point.
engine::Vec2 PivotPosition(const engine::ui::RectTransform& rt);
void SetPivotPosition(engine::ui::RectTransform& rt, engine::Vec2 canvasPoint);

// What both controls share: a base, a knob that follows the finger within movementRange
// of it, and the published direction and angle (one pair per kind of control).
template <class Self>
class Joystick : public engine::ComponentOf<Self, engine::Behaviour>, public engine::ui::PointerHandler {
public:
    int movementRange = 100;
    engine::ui::RectTransform* buttonBack = nullptr;
    engine::ui::RectTransform* buttonKnob = nullptr;
    static inline engine::Vec2 direction{};
    static inline float angle = 0;

    // Moves the knob and sets direction and angle; nothing when the pointer is on the base.
    void MyUpdate(const engine::ui::PointerEventData& data);

    // A press the engine abandons counts as a lift.
    void OnPointerCancel(const engine::ui::PointerEventData& data) override { OnPointerUp(data); }
    bool acceptsPointer() const override { return this->isActiveAndEnabled(); }
    void remapReferences(const engine::CloneMap& m) override;

protected:
    void KnobToBase();
};

class MoveJoystick : public Joystick<MoveJoystick> {
public:
    engine::ui::RectTransform* baseRect = nullptr;
    engine::Camera* cam = nullptr;
    engine::ui::Canvas* canvas = nullptr;

    void Reset();
    engine::Vec2 ScreenPointToAnchoredPosition(engine::Vec2 screenPoint) const;

    void OnPointerDown(const engine::ui::PointerEventData& data) override;
    void OnDrag(const engine::ui::PointerEventData& data) override;
    void OnPointerUp(const engine::ui::PointerEventData& data) override;

    void remapReferences(const engine::CloneMap& m) override;
};

class FireJoystick : public Joystick<FireJoystick> {
public:
    static bool isDown;
    bool isJusrPress = false;

    void Start() override;
    void Reset();

    void OnPointerDown(const engine::ui::PointerEventData& data) override;
    void OnDrag(const engine::ui::PointerEventData& data) override;
    void OnPointerUp(const engine::ui::PointerEventData& data) override;
};

extern template class Joystick<MoveJoystick>;
extern template class Joystick<FireJoystick>;
