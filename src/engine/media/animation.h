#pragma once
// Keyframe clips on position, scale, rotation and colour, played from the start.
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
    // The sprite renderer of the object; animations of a head's horns set their sprite through it.
    SpriteRenderer* spriteRenderer() const;

    void Play();  // from the start, also while already playing
    void Stop();
    bool isPlaying() const { return _playing; }
    float elapsed() const { return _t; }

    void Awake() override;
    void Update() override;

private:
    void apply();
    [[gnu::noinline]] void applyMoves(Transform& tr);  // position, scale and colour
    bool _playing = false;
    float _t = 0;
};

}  // namespace engine
