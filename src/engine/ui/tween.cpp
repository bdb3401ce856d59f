/*
 * Animates a widget's position, scale, alpha and zoom, and builds the entrance of screens on that.
 * The static starters fetch or add the object's Tween, fill one track from the current value and
 * wake the component; Update advances the running tracks and sleeps once none is left. The tracks
 * run independently but share one onComplete, called when the last of them ends. ScreenTransition
 * starts such tweens when enabled; once disabled, it derives its fade-out from frame counts alone.
 */
#include "engine/core/world.h"
#include "engine/ui/widgets.h"

namespace engine::ui {
namespace {

float ease(Tween::Ease e, float t) {
    switch (e) {
        case Tween::Ease::Linear: return t;
        case Tween::Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Tween::Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - (-2 * t + 2) * (-2 * t + 2) / 2;
        // Overshoots before settling: at t = 0.5, u is -0.5 and the result about 1.09, so the
        // value briefly passes its target.
        case Tween::Ease::OutBack: {
            constexpr float c1 = 1.70158f, c3 = c1 + 1;
            float u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

CanvasGroup* groupOf(GameObject* obj) {
    auto* g = obj->GetComponent<CanvasGroup>();
    return g ? g : obj->AddComponent<CanvasGroup>();
}

// Objects without a RectTransform move their local position instead.
Vec2 anchored(GameObject* obj) {
    if (auto* rt = obj->GetComponent<RectTransform>()) return rt->anchoredPosition;
    return obj->transform.localPosition().xy();
}

void setAnchored(GameObject* obj, Vec2 p) {
    if (auto* rt = obj->GetComponent<RectTransform>()) {
        rt->anchoredPosition = p;
    } else {
        Vec3 l = obj->transform.localPosition();
        obj->transform.setLocalPosition({p.x, p.y, l.z});
    }
}

}  // namespace

// A tween still running keeps its callback, so a fade started during a move delays that callback
// until both have ended.
Tween* Tween::startOn(GameObject* obj) {
    auto* t = obj->GetComponent<Tween>();
    if (!t) t = obj->AddComponent<Tween>();
    // A finished tween's callback must not fire again for a new one.
    if (!t->running()) t->onComplete = nullptr;
    t->wakeUpdates();
    return t;
}

template <class T>
Tween* Tween::start(GameObject* obj, Track<T> Tween::*track, T from, T to, float duration, Ease e) {
    Tween* t = startOn(obj);
    // Replaces the whole track: restarting one midway goes on from the value passed as `from`,
    // with elapsed time back at 0.
    t->*track = {true, from, to, 0, duration, e};
    return t;
}

Tween* Tween::move(GameObject* obj, Vec2 anchoredTarget, float duration, Ease e) {
    return obj ? start(obj, &Tween::_move, anchored(obj), anchoredTarget, duration, e) : nullptr;
}

Tween* Tween::scale(GameObject* obj, Vec3 target, float duration, Ease e) {
    return obj ? start(obj, &Tween::_scale, obj->transform.localScale(), target, duration, e) : nullptr;
}

Tween* Tween::group(GameObject* obj, Track<float> Tween::*track, float CanvasGroup::*value, float to,
                    float duration, Ease e) {
    if (!obj) return nullptr;
    CanvasGroup* g = groupOf(obj);
    Tween* t = start(obj, track, g->*value, to, duration, e);
    t->_group = g;
    return t;
}

Tween* Tween::fade(GameObject* obj, float alpha, float duration, Ease e) {
    return group(obj, &Tween::_fade, &CanvasGroup::alpha, alpha, duration, e);
}

Tween* Tween::zoom(GameObject* obj, float zoom, float duration, Ease e) {
    return group(obj, &Tween::_zoom, &CanvasGroup::zoom, zoom, duration, e);
}

template <class T>
T Tween::advance(Track<T>& track, float dt) {
    track.t += dt;
    // A duration of 0 or less finishes on the first update. With duration 0.2 and t at 0.05, k is
    // 0.25 and OutQuad gives 0.4375 of the way.
    float k = track.duration > 0 ? std::min(1.f, track.t / track.duration) : 1.f;
    if (k >= 1) {
        track.on = false;
        return track.to;
    }
    return track.from + (track.to - track.from) * ease(track.ease, k);
}

void Tween::kill(GameObject* obj) {
    if (!obj) return;
    if (auto* t = obj->GetComponent<Tween>()) {
        // Values stay where the tween had brought them; the component goes to sleep at its next
        // Update.
        t->_move.on = t->_scale.on = t->_fade.on = t->_zoom.on = false;
        t->onComplete = nullptr;
    }
}

void Tween::Update() {
    if (running()) {
        float dt = unscaledTime ? World::kStep : World::get().deltaTime();
        GameObject* obj = gameObject();
        if (_move.on) setAnchored(obj, advance(_move, dt));
        if (_scale.on) obj->transform.setLocalScale(advance(_scale, dt));
        if (_fade.on || _zoom.on) {
            if (_fade.on) _group->alpha = advance(_fade, dt);
            if (_zoom.on) _group->zoom = advance(_zoom, dt);
        }
        if (!running() && onComplete) {
            // Emptied before the call, so that a callback set by `done` for the next tween is not
            // wiped afterwards.
            auto done = std::move(onComplete);
            onComplete = nullptr;
            done();  // may start the next tween
        }
    }
    // Tested again because the callback may have started a track, which must stay awake.
    if (!running()) sleepUpdates();
}

// ---------------------------------------------------------------- screen transitions

void ScreenTransition::OnEnable() {
    World& w = World::get();
    _shownFrame = w.frameCount();
    _hiddenFrame = -1;
    GameObject* screen = gameObject();
    // Must precede fade(), which reads the current alpha as its starting value.
    groupOf(screen)->alpha = 0;
    Tween::fade(screen, 1, inSeconds);
    if (panel) {
        groupOf(panel)->zoom = fromScale;
        Tween::zoom(panel, 1, inSeconds);
    }
}

void ScreenTransition::OnDisable() {
    // Shown and hidden within one frame (a scene building its screens): never seen, no fade.
    _hiddenFrame = World::get().frameCount() > _shownFrame ? World::get().frameCount() : -1;
}

float ScreenTransition::lingering() const {
    if (_hiddenFrame < 0 || outSeconds <= 0) return 0;
    float gone = float(World::get().frameCount() - _hiddenFrame) * World::kStep / outSeconds;
    return gone >= 1 ? 0 : 1 - gone;
}

}  // namespace engine::ui
