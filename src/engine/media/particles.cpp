#include "engine/media/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/world.h"

namespace engine {
namespace {
std::vector<ParticleSystem*> g_systems;
}

const std::vector<ParticleSystem*>& ParticleSystem::all() { return g_systems; }

void ParticleSystem::onAttached() {
    Behaviour::onAttached();
    if (!gameObject()->isTemplate()) g_systems.push_back(this);
}

void ParticleSystem::onDetached() {
    std::erase(g_systems, this);
    Behaviour::onDetached();
}

void ParticleSystem::Awake() {
    _particles.reserve(size_t(std::max(burstCount, 0)));
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    // Effects draw from the looks generator so they never change a match.
    Random& r = Random::looks();
    Vec3 origin = transform().position();
    _particles.clear();
    for (int i = 0; i < burstCount; ++i) {
        Particle p;
        float angle = r.range(0.f, 360.f) * kDeg2Rad;
        float speed = r.range(speedMin, speedMax);
        p.position = origin.xy();
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.lifetime = r.range(lifetimeMin, lifetimeMax);
        p.size = r.range(sizeMin, sizeMax);
        _particles.push_back(p);
    }
    wakeUpdates();
}

void ParticleSystem::Stop() { _particles.clear(); }

Color ParticleSystem::colorOf(const Particle& p) const {
    float t = p.lifetime > 0 ? clamp01(p.age / p.lifetime) : 1;
    return lerp(startColor, endColor, t);
}

void ParticleSystem::Update() {
    if (_particles.empty()) {
        sleepUpdates();  // until the next Play
        return;
    }
    float dt = Time::deltaTime();
    float damp = std::max(0.f, 1 - drag * dt);
    for (auto& p : _particles) {
        p.age += dt;
        p.position += p.velocity * dt;
        p.velocity = p.velocity * damp;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
}

}  // namespace engine
