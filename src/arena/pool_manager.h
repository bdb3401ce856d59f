#pragma once
// Pools of ready-made hidden scene objects, handed out by activating them.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

class poolManager : public engine::ComponentOf<poolManager, engine::Behaviour> {
public:
    ~poolManager() override;

    static poolManager* instance;               // set when the object is created (Awake)
    engine::GameObject* eatableObject = nullptr;  // scene settings: templates
    engine::GameObject* bodyPart = nullptr;
    engine::GameObject* virus = nullptr;          // declared; unused
    engine::GameObject* ejectedMass = nullptr;
    std::vector<engine::GameObject*> eatableObjects;
    std::vector<engine::GameObject*> bodyParts;
    std::vector<engine::GameObject*> viruses;     // declared; never filled
    std::vector<engine::GameObject*> ejectedMasses;

    // Pool sizes filled at Start (1000, 200, 750; tests may lower them first).
    int bodyPartPoolSize = 1000;
    int ejectedMassPoolSize = 200;
    int eatableObjectPoolSize = 750;

    // Room in the body-part pool's lists for the parts of a match of `snakes` snakes, their
    // dead bodies included, before they grow in play.
    void KeepRoomFor(size_t snakes);

    void Awake() override;
    void Start() override;  // fills the pools: body parts, then ejected masses, then eatables
    void remapReferences(const engine::CloneMap& m) override;

    // The first free (inactive) object of the pool, else a new one; moved there and activated.
    engine::GameObject* SpawnBodyPart(engine::Vec3 position);
    engine::GameObject* SpawnEatableObject(engine::Vec3 position);
    engine::GameObject* SpawnEjectedMass(engine::Vec3 position);
    // A new hidden object from the template, appended to its pool.
    engine::GameObject* PoolBodyPart();
    engine::GameObject* PoolEatableObject();
    engine::GameObject* PoolEjectedMass();

private:
    static constexpr size_t kPartsPerSnake = 32;  // at the densest measured, 28.5
    void reserveBodyRoom(size_t parts);
    // Indices of a pool's inactive objects (and maybe of some that were activated since), as a
    // min-heap: the first free object in list order without a scan of the pool.
    struct FreeSlots {
        std::vector<int> heap;
        std::vector<char> listed;  // by index: in the heap
        size_t tracked = 0;        // pool objects watched so far
    };
    enum Kind { kBody, kEatable, kEjected };
    std::vector<engine::GameObject*>& pool(int kind);
    static void watch(engine::GameObject& obj, bool activeSelf);
    void markFree(int kind, int index);
    void track(int kind);
    engine::GameObject* spawn(int kind, engine::GameObject* tmpl, engine::Vec3 position);
    engine::GameObject* make(int kind, engine::GameObject* tmpl);
    FreeSlots _free[3];
};
