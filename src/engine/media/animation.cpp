#include "engine/media/animation.h"

#include "engine/core/world.h"
#include "engine/media/sprite_renderer.h"

namespace engine {
namespace {
template <class T, class L>
T sampleKeys(const std::vector<AnimationClip::Key<T>>& keys, float t, L lerpFn) {
    if (keys.empty()) return T{};
    if (t <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const auto& a = keys[i - 1];
            const auto& b = keys[i];
            float span = b.time - a.time;
            float u = span > 0 ? (t - a.time) / span : 1;
            return lerpFn(a.value, b.value, u);
        }
    }
    return keys.back().value;
}
}  // namespace

Vec3 AnimationClip::sample(const std::vector<Key<Vec3>>& keys, float t) {
    return sampleKeys(keys, t, [](Vec3 a, Vec3 b, float u) { return lerp(a, b, u); });
}
float AnimationClip::sample(const std::vector<Key<float>>& keys, float t) {
    return sampleKeys(keys, t, [](float a, float b, float u) { return lerp(a, b, u); });
}
Color AnimationClip::sample(const std::vector<Key<Color>>& keys, float t) {
    return sampleKeys(keys, t, [](Color a, Color b, float u) { return lerp(a, b, u); });
}

namespace {
std::vector<Animation*> g_drawnTurns;  // the attached animations with turnAtDraw
}  // namespace

void Animation::onAttached() {
    Behaviour::onAttached();
    if (!turnAtDraw || gameObject()->isTemplate()) {
        // An unlisted copy of one whose turn waits writes it now, as every step of it will.
        if (_drawn.waiting) writeDrawnTurn();
        return;
    }
    _drawn.slot = int32_t(g_drawnTurns.size());
    g_drawnTurns.push_back(this);
    static const bool hooked = (World::addDrawHook(&Animation::writeDrawnTurns), true);
    (void)hooked;
}

void Animation::onDetached() {
    if (_drawn.slot >= 0) {
        Animation* last = g_drawnTurns.back();
        g_drawnTurns[size_t(_drawn.slot)] = last;
        last->_drawn.slot = _drawn.slot;
        g_drawnTurns.pop_back();
        _drawn.slot = -1;
    }
    Behaviour::onDetached();
}

// The turn is sampled here, once for all the steps and restarts since the last drawing.
void Animation::writeDrawnTurns() {
    for (Animation* a : g_drawnTurns)
        if (a->_drawn.waiting) a->writeDrawnTurn();
}

void Animation::writeDrawnTurn() {
    _drawn.waiting = false;
    if (clip && !clip->rotation.empty())
        transform().setLocalRotation(AnimationClip::sample(clip->rotation, _drawn.t));
}

SpriteRenderer* Animation::spriteRenderer() const { return gameObject()->GetComponent<SpriteRenderer>(); }

void Animation::Awake() {
    if (playOnAwake) Play();
}

void Animation::Play() {
    const bool wasPlaying = _playing;
    _t = 0;
    _playing = clip != nullptr;
    if (_playing) {
        // One that plays is awake: its Update sleeps only once it has stopped.
        if (!wasPlaying) wakeUpdates();
        apply();
    }
}

void Animation::Stop() { _playing = false; }

void Animation::Update() {
    if (!_playing) {
        sleepUpdates();  // until the next Play
        return;
    }
    if (!clip) return;
    _t += Time::deltaTime();
    if (_t >= clip->length) {
        if (clip->loop && clip->length > 0) {
            while (_t >= clip->length) _t -= clip->length;
        } else {
            _t = clip->length;
            apply();
            _playing = false;
            return;
        }
    }
    apply();
}

// The tracks are written in any order: each goes to its own field. A turn alone (the horns)
// takes the short way, and one kept for the drawing only keeps the clip's time; the other
// tracks are looked at apart.
void Animation::apply() {
    const AnimationClip& c = *clip;
    if (!c.rotation.empty()) {
        if (_drawn.slot >= 0) {
            _drawn.t = _t;
            _drawn.waiting = true;
        } else {
            transform().setLocalRotation(AnimationClip::sample(c.rotation, _t));
        }
    }
    if (!c.position.empty() || !c.scale.empty() || !c.color.empty()) applyMoves();
}

void Animation::applyMoves() {
    const AnimationClip& c = *clip;
    Transform& tr = transform();
    if (!c.position.empty()) tr.setLocalPosition(AnimationClip::sample(c.position, _t));
    if (!c.scale.empty()) tr.setLocalScale(AnimationClip::sample(c.scale, _t));
    if (!c.color.empty())
        if (auto* sr = spriteRenderer()) sr->color = AnimationClip::sample(c.color, _t);
}

}  // namespace engine
