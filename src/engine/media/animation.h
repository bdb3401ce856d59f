#pragma once
// Keyframe clips on position, scale, rotation and colour, played from the start.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/media/sprite.h"

namespace engine {

class SpriteRenderer;

struct AnimationClip {
    template <class T>
    struct Key {
        float time;
        T value;
    };
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<Key<Vec3>> position;  // local position
    std::vector<Key<Vec3>> scale;     // local scale
    std::vector<Key<float>> rotation; // local rotation, degrees
    std::vector<Key<Color>> color;    // colour of the object's sprite renderer

    static Vec3 sample(const std::vector<Key<Vec3>>& keys, float t);
    static float sample(const std::vector<Key<float>>& keys, float t);
    static Color sample(const std::vector<Key<Color>>& keys, float t);
};

class Animation : public ComponentOf<Animation, Behaviour> {
public:
    std::shared_ptr<const AnimationClip> clip;
    bool playOnAwake = false;
    // The turn reaches the transform only when the world is drawn (World::prepareDraw): the
    // clip is sampled then, at the time its last step or restart left it at, not at every step.
    // For an object that nothing but the renderer reads between drawings (a snake's horns),
    // whose turn nothing else writes and whose clip stays. Read when the animation is
    // attached, so it is set on the template: changing it on an attached animation does nothing.
    bool turnAtDraw = false;
    // The sprite renderer of the object; animations of a head's horns set their sprite through it.
    SpriteRenderer* spriteRenderer() const;

    void Play();  // from the start, also while already playing
    void Stop();
    bool isPlaying() const { return _playing; }
    float elapsed() const { return _t; }

    void Awake() override;
    void Update() override;
    void onAttached() override;
    void onDetached() override;

private:
    // The turn kept for the next drawing. A copy keeps a waiting turn (its transform was
    // copied without it) but is listed on its own.
    struct DrawnTurn {
        float t = 0;           // the clip's time to draw
        bool waiting = false;  // a step or restart since the last drawing
        int32_t slot = -1;     // in the list of turnAtDraw animations; -1: not listed
        DrawnTurn() = default;
        DrawnTurn(const DrawnTurn& o) : t(o.t), waiting(o.waiting) {}
        DrawnTurn& operator=(const DrawnTurn&) = delete;
    };
    static void writeDrawnTurns();
    void writeDrawnTurn();
    void apply();
    [[gnu::noinline]] void applyMoves();  // position, scale and colour
    bool _playing = false;
    float _t = 0;
    DrawnTurn _drawn;
};

}  // namespace engine
