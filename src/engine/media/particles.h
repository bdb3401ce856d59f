#pragma once
// Particle bursts: count, speed, lifetime and a colour fade. Drawn with the world sprites.
#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/media/sprite.h"

namespace engine {

class ParticleSystem : public ComponentOf<ParticleSystem, Behaviour> {
    // Each quantity in a column of its own, `room` floats long, so that an update runs through
    // the four moving columns four particles at a time; lifetimes are read only when one ends,
    // sizes only when drawn. A burst's particles all start together and age together, so
    // their age is kept once. As small as the list it replaces, so that the component keeps
    // its size.
    enum Column : size_t { kX, kY, kVelocityX, kVelocityY, kLifetime, kSize, kColumns };
    static size_t roomFor(size_t particles) { return (particles + 3) / 4 * 4; }
    struct Columns {
        float* data = nullptr;  // from object memory, kColumns * room floats
        uint32_t room = 0;      // particles each column holds
        uint32_t count = 0;     // live ones, at the front of every column
        float age = 0;
        float nextEnd = 0;  // the shortest lifetime among the live ones
        Columns() = default;
        Columns(const Columns& o);
        Columns& operator=(const Columns&) = delete;
        ~Columns();
        void makeRoom(size_t particles);
    };
    float* column(Column c) { return _p.data + c * _p.room; }
    const float* column(Column c) const { return _p.data + c * _p.room; }
    void removeEnded();
    // First, with the drag after it: all an update reads of the component.
    Columns _p;

public:
    // One particle, as drawn.
    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 0.2f;
    };

    // Settings.
    float drag = 2;  // per second
    int burstCount = 12;
    float speedMin = 1, speedMax = 3;
    float lifetimeMin = 0.4f, lifetimeMax = 0.8f;
    float sizeMin = 0.15f, sizeMax = 0.3f;
    Color startColor = Color::white();
    Color endColor = Color(1, 1, 1, 0);
    SpriteRef sprite;
    int sortingOrder = 500;
    bool playOnAwake = true;

    void Play();  // a new burst at the object's position
    void Stop();  // clears every particle
    bool isPlaying() const { return _p.count != 0; }
    size_t particleCount() const { return _p.count; }
    Particle particle(size_t i) const;  // in drawing order, i < particleCount()
    Color colorOf(const Particle& p) const;

    void Awake() override;
    void Update() override;
    void onAttached() override;
    void onDetached() override;
    static const std::vector<ParticleSystem*>& all();
    static void reserveAll(std::size_t systems);  // room in all() for that many

    // The memory the particles of a burst of `count` take: one block of object memory.
    static size_t burstBytes(int count);
};

}  // namespace engine
