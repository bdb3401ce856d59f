#include "engine/core/world.h"
#include "engine/ui/widgets.h"

namespace engine::ui {
namespace {

float ease(Tween::Ease e, float t) {
    switch (e) {
        case Tween::Ease::Linear: return t;
        case Tween::Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Tween::Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - (-2 * t + 2) * (-2 * t + 2) / 2;
        case Tween::Ease::OutBack: {
            constexpr float c1 = 1.70158f, c3 = c1 + 1;
            float u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

Tween* tweenOn(GameObject* obj) {
    auto* t = obj->GetComponent<Tween>();
    if (!t) t = obj->AddComponent<Tween>();
    // A finished tween's callback must not fire again for a new one.
    if (!t->running()) t->onComplete = nullptr;
    return t;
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

Tween* Tween::move(GameObject* obj, Vec2 anchoredTarget, float duration, Ease e) {
    if (!obj) return nullptr;
    Tween* t = tweenOn(obj);
    t->_moving = true;
    t->_moveFrom = anchored(obj);
    t->_moveTo = anchoredTarget;
    t->_moveT = 0;
    t->_moveDur = duration;
    t->_moveEase = e;
    return t;
}

Tween* Tween::scale(GameObject* obj, Vec3 target, float duration, Ease e) {
    if (!obj) return nullptr;
    Tween* t = tweenOn(obj);
    t->_scaling = true;
    t->_scaleFrom = obj->transform.localScale();
    t->_scaleTo = target;
    t->_scaleT = 0;
    t->_scaleDur = duration;
    t->_scaleEase = e;
    return t;
}

void Tween::kill(GameObject* obj) {
    if (!obj) return;
    if (auto* t = obj->GetComponent<Tween>()) {
        t->_moving = t->_scaling = false;
        t->onComplete = nullptr;
    }
}

void Tween::Update() {
    if (!running()) return;
    float dt = unscaledTime ? World::kStep : World::get().deltaTime();
    GameObject* obj = gameObject();
    if (_moving) {
        _moveT += dt;
        float k = _moveDur > 0 ? std::min(1.f, _moveT / _moveDur) : 1.f;
        if (k >= 1) {
            setAnchored(obj, _moveTo);
            _moving = false;
        } else {
            float e = ease(_moveEase, k);
            setAnchored(obj, _moveFrom + (_moveTo - _moveFrom) * e);
        }
    }
    if (_scaling) {
        _scaleT += dt;
        float k = _scaleDur > 0 ? std::min(1.f, _scaleT / _scaleDur) : 1.f;
        if (k >= 1) {
            obj->transform.setLocalScale(_scaleTo);
            _scaling = false;
        } else {
            obj->transform.setLocalScale(lerp(_scaleFrom, _scaleTo, ease(_scaleEase, k)));
        }
    }
    if (!running() && onComplete) {
        auto done = std::move(onComplete);
        onComplete = nullptr;
        done();  // may start the next tween
    }
}

}  // namespace engine::ui
