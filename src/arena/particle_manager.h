#pragma once
// The eat effect and the kill effect, finished effects kept on a stack for reuse.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/sequence.h"

namespace engine {
class ParticleSystem;
}

class ParticleManager : public engine::ComponentOf<ParticleManager, engine::Behaviour> {
public:
    ~ParticleManager() override;

    std::vector<engine::ParticleSystem*> particles;  // the stack (back is the top); room for 500
    engine::GameObject* particleTemplate = nullptr;  // scene settings
    engine::GameObject* killTemplate = nullptr;
    static ParticleManager* instance;                // set when the component starts

    void Start() override;
    void remapReferences(const engine::CloneMap& m) override;

    void PlayParticle(engine::Vec3 position);
    void PlayParticleKill(engine::Vec3 position);
    // Waits 4 seconds of game time, then stops the effect and pushes it onto the stack.
    engine::Sequence AddAfterDie(engine::ParticleSystem* effect);

    int createdCount() const { return _created; }  // effect objects made so far
    // Room for the effects of a match of `snakes` snakes: eat effects in flight, and a kill
    // effect's burst for every snake.
    void KeepRoomFor(size_t snakes);

private:
    static constexpr size_t kRoom = 500;  // the stack's, and effects in flight
    static constexpr size_t kInFlightPerSnake = 8;  // at the densest measured, 6.3
    void reserveInFlight(size_t effects);
    engine::ParticleSystem* create(engine::GameObject* tmpl, engine::Vec3 position);
    int _created = 0;
    size_t _frameBytes = 0;  // an effect's frame, measured once
};
