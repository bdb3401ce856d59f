/*
 * Runs bursts of particles stored as columns in one block of memory. Play fills the columns and
 * wakes updates; Update moves and slows the particles four at a time, ages the burst as a whole,
 * and calls removeEnded only once the shortest remaining lifetime is reached. When no particles
 * are left, the next Update goes to sleep until another Play. Systems attached outside templates
 * are also listed in a shared registry, which all() exposes.
 */
#include "engine/media/particles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/random.h"
#include "engine/core/world.h"

namespace engine {
namespace {
std::vector<ParticleSystem*> g_systems;
}

const std::vector<ParticleSystem*>& ParticleSystem::all() { return g_systems; }
void ParticleSystem::reserveAll(std::size_t systems) { g_systems.reserve(systems); }

void ParticleSystem::onAttached() {
    Behaviour::onAttached();
    if (!gameObject()->isTemplate()) g_systems.push_back(this);
}

void ParticleSystem::onDetached() {
    std::erase(g_systems, this);
    Behaviour::onDetached();
}

ParticleSystem::Columns::Columns(const Columns& o) : count(o.count), age(o.age), nextEnd(o.nextEnd) {
    if (!o.data) return;
    data = ObjectAllocator<float>().allocate(kColumns * o.room);
    room = o.room;
    // The padding past count is copied too, since updates read it.
    std::copy(o.data, o.data + kColumns * o.room, data);
}

ParticleSystem::Columns::~Columns() {
    if (data) ObjectAllocator<float>().deallocate(data, kColumns * room);
}

// Columns are whole runs of four: an update goes four at a time past the last live particle,
// through zeros or through copies of live ones left behind, which nobody reads.
void ParticleSystem::Columns::makeRoom(size_t particles) {
    // Growing drops the old particles instead of copying them, so this suits only the start of a
    // burst. Asking for 13 gives room for 16 in each column, 96 floats in all.
    if (particles <= room) return;
    const size_t wanted = roomFor(particles);
    float* grown = ObjectAllocator<float>().allocate(kColumns * wanted);
    std::fill(grown, grown + kColumns * wanted, 0.f);
    if (data) ObjectAllocator<float>().deallocate(data, kColumns * room);
    data = grown;
    room = uint32_t(wanted);
    count = 0;
}

size_t ParticleSystem::burstBytes(int count) {
    return kColumns * roomFor(size_t(std::max(count, 0))) * sizeof(float);
}

void ParticleSystem::Awake() {
    _p.makeRoom(size_t(std::max(burstCount, 0)));
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    // Effects draw from the looks generator so they never change a match.
    Random& r = Random::looks();
    Vec3 origin = transform().position();
    const size_t n = size_t(std::max(burstCount, 0));
    _p.makeRoom(n);
    float *x = column(kX), *y = column(kY), *vx = column(kVelocityX), *vy = column(kVelocityY);
    float *life = column(kLifetime), *size = column(kSize);
    for (size_t i = n; i < _p.room; ++i) vx[i] = vy[i] = 0;  // the lanes past the burst start still
    _p.nextEnd = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < n; ++i) {
        float angle = r.range(0.f, 360.f) * kDeg2Rad;
        float speed = r.range(speedMin, speedMax);
        x[i] = origin.x;
        y[i] = origin.y;
        vx[i] = std::cos(angle) * speed;
        vy[i] = std::sin(angle) * speed;
        life[i] = r.range(lifetimeMin, lifetimeMax);
        if (life[i] < _p.nextEnd) _p.nextEnd = life[i];
        size[i] = r.range(sizeMin, sizeMax);
    }
    _p.count = uint32_t(n);
    _p.age = 0;
    wakeUpdates();
}

// The memory stays for the next burst, and the next Update goes to sleep.
void ParticleSystem::Stop() { _p.count = 0; }

ParticleSystem::Particle ParticleSystem::particle(size_t i) const {
    Particle p;
    p.position = {column(kX)[i], column(kY)[i]};
    p.velocity = {column(kVelocityX)[i], column(kVelocityY)[i]};
    p.age = _p.age;
    p.lifetime = column(kLifetime)[i];
    p.size = column(kSize)[i];
    return p;
}

Color ParticleSystem::colorOf(const Particle& p) const {
    // A lifetime of zero or less counts as fully faded, which avoids the division.
    float t = p.lifetime > 0 ? clamp01(p.age / p.lifetime) : 1;
    return lerp(startColor, endColor, t);
}

namespace {
// Four lanes, each doing what one particle's scalar code does, operation for operation.
typedef float Lanes __attribute__((vector_size(16)));

Lanes load(const float* p) {
    Lanes v;
    // Copied with memcpy because p need not be 16-byte aligned.
    std::memcpy(&v, p, sizeof v);
    return v;
}
void store(float* p, Lanes v) { std::memcpy(p, &v, sizeof v); }
}  // namespace

void ParticleSystem::Update() {
    if (_p.count == 0) {
        sleepUpdates();  // until the next Play
        return;
    }
    const float dt = Time::deltaTime();
    // With drag 2 and a 0.02 s step, speed falls to 0.96 of itself; for steps of 0.5 s and more
    // the factor stays 0 instead of turning negative and reversing the motion.
    const float damp = std::max(0.f, 1 - drag * dt);
    float *x = column(kX), *y = column(kY), *vx = column(kVelocityX), *vy = column(kVelocityY);
    const size_t n = _p.count;
    const Lanes dts = {dt, dt, dt, dt}, damps = {damp, damp, damp, damp};
    // With 5 live particles this runs at 0 and 4 and touches 8 floats per column, which roomFor
    // guarantees are there. Positions move by the velocity from before damping.
    for (size_t i = 0; i < n; i += 4) {
        const Lanes u = load(vx + i), v = load(vy + i);
        store(x + i, load(x + i) + u * dts);
        store(y + i, load(y + i) + v * dts);
        store(vx + i, u * damps);
        store(vy + i, v * damps);
    }
    _p.age += dt;
    if (_p.age >= _p.nextEnd) removeEnded();
}

// The ended ones go; the others keep their order.
void ParticleSystem::removeEnded() {
    float* cols[kColumns];
    for (size_t c = 0; c < kColumns; ++c) cols[c] = column(Column(c));
    const float* life = cols[kLifetime];
    const size_t n = _p.count;
    size_t kept = 0;
    float next = std::numeric_limits<float>::infinity();
    for (size_t k = 0; k < n; ++k) {
        // With age 0.45 and lifetimes 0.4, 0.8 and 0.5, the first goes, the others move to slots 0
        // and 1, and next becomes 0.5. kept never passes k, so no unread particle is overwritten.
        if (_p.age >= life[k]) continue;
        if (life[k] < next) next = life[k];
        if (kept != k)
            for (size_t c = 0; c < kColumns; ++c) cols[c][kept] = cols[c][k];
        ++kept;
    }
    _p.count = uint32_t(kept);
    _p.nextEnd = next;
}

}  // namespace engine
