#include "arena/particle_manager.h"

#include <algorithm>

#include "engine/core/block_pool.h"
#include "engine/core/world.h"
#include "engine/media/particles.h"

ParticleManager* ParticleManager::instance = nullptr;

ParticleManager::~ParticleManager() {
    if (instance == this) instance = nullptr;
}

void ParticleManager::Start() {
    particles.clear();
    instance = this;
    reserveInFlight(kRoom);
}

void ParticleManager::reserveInFlight(size_t effects) {
    // The returns of effects in flight, and their frames, are ready before play: an effect
    // started at a new peak allocates nothing. A frame made and dropped unstarted runs nothing;
    // it tells the frame's size.
    particles.reserve(effects);
    reserveCoroutines(effects);
    if (_frameBytes == 0) {
        AddAfterDie(nullptr);
        _frameBytes = engine::Sequence::promise_type::lastFrameBytes();
    }
    engine::block_pool::reserve(_frameBytes, effects);
}

void ParticleManager::KeepRoomFor(size_t snakes) {
    const size_t eats = std::max(kRoom, kInFlightPerSnake * snakes);
    reserveInFlight(eats + snakes);
    // An eat effect is made at a new peak of them in flight, a kill effect at every kill: room
    // for the objects of such a peak and of a kill per snake, with their bursts.
    engine::CopyRoom room;
    auto add = [&room](const engine::GameObject* tmpl, size_t copies) {
        if (!tmpl) return;
        room.add(*tmpl, copies);
        const auto* burst = tmpl->GetComponentInChildren<engine::ParticleSystem>(true);
        if (burst && burst->burstCount > 0)
            room.add(engine::ParticleSystem::burstBytes(burst->burstCount), copies);
    };
    const size_t made = kInFlightPerSnake * snakes + snakes;
    add(particleTemplate, kInFlightPerSnake * snakes);
    add(killTemplate, snakes);
    room.reserve();
    engine::ParticleSystem::reserveAll(engine::ParticleSystem::all().size() + made);
}

void ParticleManager::remapReferences(const engine::CloneMap& m) {
    particleTemplate = m.map(particleTemplate);
    killTemplate = m.map(killTemplate);
}

engine::ParticleSystem* ParticleManager::create(engine::GameObject* tmpl, engine::Vec3 position) {
    if (!tmpl) return nullptr;
    engine::GameObject* obj = engine::World::get().instantiate(*tmpl, position);
    ++_created;
    // The effect plays when created (the template's particle system plays on awake).
    return obj->GetComponentInChildren<engine::ParticleSystem>(true);
}

void ParticleManager::PlayParticle(engine::Vec3 position) {
    engine::ParticleSystem* effect = nullptr;
    if (!particles.empty()) {
        effect = particles.back();
        particles.pop_back();
        effect->transform().setPosition(position);
        effect->Play();
    } else {
        effect = create(particleTemplate, position);
    }
    if (effect) StartCoroutine(AddAfterDie(effect));
}

void ParticleManager::PlayParticleKill(engine::Vec3 position) {
    engine::ParticleSystem* effect = create(killTemplate, position);
    if (effect) StartCoroutine(AddAfterDie(effect));
}

engine::Sequence ParticleManager::AddAfterDie(engine::ParticleSystem* effect) {
    co_await engine::wait(4.0f);
    effect->Stop();
    particles.push_back(effect);
}
