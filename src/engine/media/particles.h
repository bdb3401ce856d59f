#pragma once
// Particle bursts: count, speed, lifetime and a colour fade. Drawn with the world sprites.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/media/sprite.h"

namespace engine {

class ParticleSystem : public ComponentOf<ParticleSystem, Behaviour> {
public:
    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 0.2f;
    };

    // Settings.
    int burstCount = 12;
    float speedMin = 1, speedMax = 3;
    float lifetimeMin = 0.4f, lifetimeMax = 0.8f;
    float sizeMin = 0.15f, sizeMax = 0.3f;
    float drag = 2;  // per second
    Color startColor = Color::white();
    Color endColor = Color(1, 1, 1, 0);
    SpriteRef sprite;
    int sortingOrder = 500;
    bool playOnAwake = true;

    void Play();  // a new burst at the object's position
    void Stop();  // clears every particle
    bool isPlaying() const { return !_particles.empty(); }
    const ObjectList<Particle>& particles() const { return _particles; }
    Color colorOf(const Particle& p) const;

    void Awake() override;
    void Update() override;
    void onAttached() override;
    void onDetached() override;
    static const std::vector<ParticleSystem*>& all();

private:
    ObjectList<Particle> _particles;
};

}  // namespace engine
