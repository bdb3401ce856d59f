// Particle bursts as they age: who is left, in which order, and where.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/world.h"
#include "engine/media/particles.h"

using namespace engine;

namespace {

using Particle = ParticleSystem::Particle;

// Each particle is known by its own lifetime and size, drawn once at the burst.
bool SameParticle(const Particle& a, const Particle& b) { return a.lifetime == b.lifetime && a.size == b.size; }

// How far along its first heading a particle is, and how far off it.
struct Along {
    float distance, off;
};
Along Measure(const Particle& start, const Particle& now) {
    const Vec2 d = now.position - start.position;
    const float len = std::sqrt(start.velocity.x * start.velocity.x + start.velocity.y * start.velocity.y);
    const Vec2 h{start.velocity.x / len, start.velocity.y / len};
    return {d.x * h.x + d.y * h.y, d.x * h.y - d.y * h.x};
}

TEST(ParticleBurst, EachParticleFliesItsOwnWayUntilItsOwnLifetimeWhateverTheBurstSize) {
    for (int count : {1, 3, 4, 5, 8, 13, 36}) {
        SCOPED_TRACE(count);
        World world;
        GameObject* o = world.createObject("Burst");
        o->transform.setPosition({20, 30, 0});
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->burstCount = count;
        ps->lifetimeMin = 0.05f;
        ps->lifetimeMax = 0.9f;
        ps->speedMin = 1;
        ps->speedMax = 4;
        ps->Play();
        ASSERT_EQ(ps->particleCount(), size_t(count));
        std::vector<Particle> start;
        for (size_t i = 0; i < ps->particleCount(); ++i) start.push_back(ps->particle(i));
        for (const Particle& p : start) EXPECT_EQ(p.position, Vec2(20, 30));

        std::vector<float> lastDistance(start.size(), 0.f);
        float age = 0;
        int frames = 0;
        while (ps->isPlaying()) {
            world.step();
            age += world.deltaTime();
            ASSERT_LT(++frames, 120);
            // The survivors are exactly those whose lifetime is not over, in the order of the burst.
            size_t next = 0;
            for (size_t k = 0; k < start.size(); ++k) {
                if (!(age < start[k].lifetime)) continue;
                ASSERT_LT(next, ps->particleCount()) << "particle " << k << " went too soon";
                const Particle now = ps->particle(next++);
                ASSERT_TRUE(SameParticle(now, start[k])) << "particle " << k << " at frame " << frames;
                EXPECT_EQ(now.age, age);
                const Along a = Measure(start[k], now);
                EXPECT_NEAR(a.off, 0, 1e-4f);
                EXPECT_GT(a.distance, lastDistance[k]);
                // Drag slows it: it goes less far in a frame than its first speed would take it.
                EXPECT_LT(now.velocity.x * now.velocity.x + now.velocity.y * now.velocity.y,
                          start[k].velocity.x * start[k].velocity.x + start[k].velocity.y * start[k].velocity.y);
                lastDistance[k] = a.distance;
            }
            EXPECT_EQ(next, ps->particleCount()) << "a particle outlived its lifetime at frame " << frames;
        }
        EXPECT_GT(frames, 1);
    }
}

TEST(ParticleBurst, ABurstAgainStartsOverAndAStopClearsIt) {
    World world;
    auto* ps = world.createObject("Burst")->AddComponent<ParticleSystem>();  // plays 12 on awake
    ps->burstCount = 6;
    ps->Play();
    world.step();
    ASSERT_EQ(ps->particleCount(), 6u);
    for (int i = 0; i < 10; ++i) world.step();
    ps->transform().setPosition({5, 5, 0});
    ps->burstCount = 20;  // more than it first made room for
    ps->Play();
    ASSERT_EQ(ps->particleCount(), 20u);
    for (size_t i = 0; i < 20; ++i) {
        EXPECT_EQ(ps->particle(i).position, Vec2(5, 5));
        EXPECT_EQ(ps->particle(i).age, 0);
    }
    world.step();
    EXPECT_EQ(ps->particle(19).age, world.deltaTime());
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    world.step();
    world.step();
    EXPECT_TRUE(ps->updatesAsleep());
}

}  // namespace
