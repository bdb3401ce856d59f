#pragma once
// Widgets: text labels, images, buttons, toggles, input fields, scroll containers, tweens.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/world.h"
#include "engine/media/sprite.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

struct PointerEventData {
    int finger = 0;
    Vec2 position;       // canvas units
    Vec2 pressPosition;  // where the finger went down
    Vec2 delta;          // since the previous event of this finger
};

// A widget that takes pointer events. The topmost active, enabled handler whose rect
// holds the point takes the down; drag and up of that finger then go to it.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual bool acceptsPointer() const { return true; }
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    // False for widgets that only take taps: once the finger has moved far enough, a drag
    // that began on them goes to the nearest handler above them that takes drags (a
    // scrolling row of buttons), and they get OnPointerCancel instead of an up.
    virtual bool handlesDrag() const { return true; }
    virtual void OnPointerCancel(const PointerEventData&) {}
};

class Graphic : public Behaviour {
public:
    Color color = Color::white();
    bool raycastTarget = true;  // blocks pointers from what lies below
    // Bumped whenever something drawn changes; renderers cache on it.
    uint64_t version() const { return _version; }
    void setColor(Color c) {
        if (color == c) return;
        color = c;
        touch();
    }

protected:
    void touch() { ++_version; }
    uint64_t _version = 1;
};

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

class Text : public ComponentOf<Text, Graphic> {
public:
    Text() { raycastTarget = false; }
    const std::string& text() const { return _text; }
    void setText(const std::string& t);
    void reserveText(size_t bytes) { _text.reserve(bytes); }  // room for texts set later
    int fontSize = 40;  // canvas units
    bool bold = true;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = false;      // wrap lines at the rect's width
    bool shrinkToFit = true;  // a text wider than its rect is drawn smaller (longer languages)
    bool richText = true;   // <color=#rrggbb>...</color>
    Color outline = Color(0, 0, 0, 0);  // alpha 0: no outline

    struct Run {
        std::string text;
        Color color;
    };
    // The text split into coloured runs (tags removed when richText is on).
    std::vector<Run> runs() const;
    std::string plainText() const;

private:
    std::string _text;
};

class Image : public ComponentOf<Image, Graphic> {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Radial360 };
    SpriteRef sprite;  // null: a plain rectangle of the colour
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return _fill; }
    void setFillAmount(float f);  // clamped into [0, 1]
    void setSprite(SpriteRef s);

    // Horizontal: the visible part of the rect. Radial360: whether a point at the given
    // local offset (y down, from the centre) is inside the filled sector (start at the top).
    Rect filledRect(const Rect& r) const;
    bool radialCovers(Vec2 offsetFromCenter) const;

private:
    float _fill = 1;
};

class Selectable : public Graphic, public PointerHandler {
public:
    bool interactable = true;
    Graphic* targetGraphic = nullptr;  // recoloured to show the state (this object's Image when null)
    Color normalColor = Color::white();
    Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1);
    Color disabledColor = Color(0.6f, 0.6f, 0.6f, 0.5f);
    bool pressed() const { return _pressed; }
    bool acceptsPointer() const override { return isActiveAndEnabled(); }
    Color stateColor() const;
    void remapReferences(const CloneMap& m) override { targetGraphic = m.map(targetGraphic); }
    void Update() override;
    void OnDisable() override;  // a hidden widget lets go of its finger
    bool handlesDrag() const override { return false; }
    void OnPointerCancel(const PointerEventData&) override;

protected:
    Selectable() { color = Color(1, 1, 1, 0); }
    // Shared finger tracking: beginPress on down; endPress on up tells whether it was a tap
    // (same finger, still interactable, released inside the rect).
    void beginPress(const PointerEventData& e);
    void trackPress(const PointerEventData& e);
    bool endPress(const PointerEventData& e);
    PointerEventData scriptedTap() const;
    // A scripted down and up at the centre; a real finger holding the widget keeps its press.
    bool tapAsScripted();
    bool _pressed = false;
    int _finger = -1;
};

class Button : public ComponentOf<Button, Selectable> {
public:
    std::vector<std::function<void()>> onClick;
    void addListener(std::function<void()> f) { onClick.push_back(std::move(f)); }
    // A full press and release, as a finger makes it. False when hidden or not interactable.
    bool press();
    void OnPointerDown(const PointerEventData&) override;
    void OnDrag(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;
};

class Toggle : public ComponentOf<Toggle, Selectable> {
public:
    std::function<void(bool)> onValueChanged;
    Graphic* graphic = nullptr;  // shown while on
    bool isOn() const { return _on; }
    void setIsOn(bool on);                 // calls onValueChanged when it changes
    void setIsOnWithoutNotify(bool on);
    bool press();  // flips, as a tap does; false when hidden or not interactable
    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;
    void remapReferences(const CloneMap& m) override;
    void OnEnable() override;

private:
    bool _on = false;
};

class InputField : public ComponentOf<InputField, Selectable> {
public:
    int characterLimit = 0;  // 0: no limit; counted in characters, not bytes
    Text* textComponent = nullptr;
    Text* placeholder = nullptr;
    std::function<void(const std::string&)> onEndEdit;
    std::function<void(const std::string&)> onValueChanged;

    const std::string& text() const { return _text; }
    void setText(const std::string& t);  // clipped to the limit; no end-of-edit
    bool focused() const { return _focused; }
    void focus();
    void endEdit();  // unfocus and report
    // Enters text as typed and ends the edit (scripts). False when hidden or not interactable.
    bool typeAndEnd(const std::string& t);

    void OnPointerUp(const PointerEventData&) override;
    void OnPointerDown(const PointerEventData&) override;
    void Update() override;  // keyboard while focused
    void OnDisable() override;
    void remapReferences(const CloneMap& m) override;

private:
    void refresh();
    std::string _text;
    bool _focused = false;
};

// A horizontally scrolling row: dragging moves the content inside this (viewport) rect.
class ScrollRect : public ComponentOf<ScrollRect, Graphic>, public PointerHandler {
public:
    RectTransform* content = nullptr;
    bool horizontal = true;
    bool vertical = false;
    float normalizedPosition() const;  // 0 at the start, 1 at the end
    void setNormalizedPosition(float p);
    void OnDrag(const PointerEventData&) override;
    bool acceptsPointer() const override { return isActiveAndEnabled(); }
    void remapReferences(const CloneMap& m) override { content = m.map(content); }

private:
    void clampContent();
};

// How a widget and everything under it are drawn: their alpha times `alpha`, and scaled by
// `zoom` about the widget's centre. Only the picture changes: rects, touches and layout
// stay where they lie.
class CanvasGroup : public ComponentOf<CanvasGroup, Behaviour> {
public:
    float alpha = 1;
    float zoom = 1;
};

// Moves (anchored position), scales (local scale) and fades (a CanvasGroup's alpha) a widget
// over a duration. Once it has nothing left to do it sleeps out of the frame's updates until
// it is started again.
class Tween : public ComponentOf<Tween, Behaviour> {
public:
    enum class Ease { Linear, OutQuad, OutBack, InOutQuad };
    static Tween* move(GameObject* obj, Vec2 anchoredTarget, float duration, Ease ease = Ease::OutQuad);
    static Tween* scale(GameObject* obj, Vec3 target, float duration, Ease ease = Ease::OutBack);
    // A CanvasGroup's alpha and zoom (one is added when the object has none).
    static Tween* fade(GameObject* obj, float alpha, float duration, Ease ease = Ease::OutQuad);
    static Tween* zoom(GameObject* obj, float zoom, float duration, Ease ease = Ease::OutBack);
    static void kill(GameObject* obj);
    bool unscaledTime = true;  // menus move while the game is paused
    std::function<void()> onComplete;
    void Update() override;
    bool running() const { return _move.on || _scale.on || _fade.on || _zoom.on; }
    void remapReferences(const CloneMap& m) override { _group = m.map(_group); }

private:
    template <class T>
    struct Track {
        bool on = false;
        T from{}, to{};
        float t = 0, duration = 0;
        Ease ease = Ease::OutQuad;
    };
    Track<Vec2> _move;
    Track<Vec3> _scale;
    Track<float> _fade, _zoom;
    CanvasGroup* _group = nullptr;  // of the fade and zoom, found when one starts
    // The object's tween, awake, with a finished one's callback dropped.
    static Tween* startOn(GameObject* obj);
    template <class T>
    static Tween* start(GameObject* obj, Track<T> Tween::*track, T from, T to, float duration, Ease e);
    static Tween* group(GameObject* obj, Track<float> Tween::*track, float CanvasGroup::*value, float to,
                        float duration, Ease e);
    template <class T>
    static T advance(Track<T>& track, float dt);
};

// A screen that comes in with a short scale and fade and goes with a fade. Hidden, it is
// hidden for the game at once (no touches, not found by tag, no updates); only its picture
// lingers for `outSeconds` while it fades.
class ScreenTransition : public ComponentOf<ScreenTransition, Behaviour> {
public:
    GameObject* panel = nullptr;  // zoomed in (a popup's window); null: only the fade
    float inSeconds = 0.2f, outSeconds = 0.15f;
    float fromScale = 0.85f;
    void OnEnable() override;
    void OnDisable() override;
    // How much of the hidden screen's picture still shows: 1 as it is hidden, 0 once gone.
    float lingering() const;
    void remapReferences(const CloneMap& m) override { panel = m.map(panel); }

private:
    long long _shownFrame = -1, _hiddenFrame = -1;
};

// Routes the frame's pointer events to handlers; one per world, made by the backend.
class PointerRouter : public FrameSystem {
public:
    PointerRouter() { _captures.reserve(10); }  // a press per finger
    void frameStart() override;
    bool runsWhileHeld() const override { return true; }  // a covering advertisement takes taps
    // The topmost handler under a point, or null.
    static PointerHandler* hit(Vec2 point);
    // Draw-order walk of every active widget under screen-space canvases.
    static void forEachWidget(const std::function<void(GameObject*, const Rect&)>& f);

private:
    struct Capture {
        int finger;
        PointerHandler* handler;
        GameObject* object;
        Vec2 press;
        Vec2 last;
        uint64_t objectId = 0;  // liveness is checked by id, never through the pointers
        mutable Component* component = nullptr;  // where alive() last found the handler
    };
    bool alive(const Capture& c) const;
    void handOffDrag(Capture& c, const PointerEventData& e);
    std::vector<Capture> _captures;
};

}  // namespace engine::ui
