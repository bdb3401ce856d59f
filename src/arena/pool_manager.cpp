#include "arena/pool_manager.h"

#include "engine/core/world.h"

poolManager* poolManager::instance = nullptr;

poolManager::~poolManager() {
    if (instance == this) instance = nullptr;
}

void poolManager::Awake() { instance = this; }

void poolManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void poolManager::remapReferences(const engine::CloneMap& m) {
    eatableObject = m.map(eatableObject);
    bodyPart = m.map(bodyPart);
    virus = m.map(virus);
    ejectedMass = m.map(ejectedMass);
}

void poolManager::Start() {
    bodyParts.reserve(size_t(bodyPartPoolSize) + 256);
    ejectedMasses.reserve(size_t(ejectedMassPoolSize));
    eatableObjects.reserve(size_t(eatableObjectPoolSize));
    for (int i = 0; i < bodyPartPoolSize; ++i) PoolBodyPart();
    for (int i = 0; i < ejectedMassPoolSize; ++i) PoolEjectedMass();
    for (int i = 0; i < eatableObjectPoolSize; ++i) PoolEatableObject();
}

engine::GameObject* poolManager::make(std::vector<engine::GameObject*>& pool, engine::GameObject* tmpl) {
    if (!tmpl) return nullptr;
    engine::GameObject* obj = engine::World::get().instantiate(*tmpl);
    obj->SetActive(false);
    pool.push_back(obj);
    return obj;
}

engine::GameObject* poolManager::spawn(std::vector<engine::GameObject*>& pool, engine::GameObject* tmpl,
                                       engine::Vec3 position) {
    engine::GameObject* found = nullptr;
    for (engine::GameObject* o : pool) {
        if (!o->activeSelf()) {
            found = o;
            break;
        }
    }
    if (!found) found = make(pool, tmpl);
    if (!found) return nullptr;
    found->transform.setPosition(position);
    found->SetActive(true);
    return found;
}

engine::GameObject* poolManager::PoolBodyPart() { return make(bodyParts, bodyPart); }
engine::GameObject* poolManager::PoolEatableObject() { return make(eatableObjects, eatableObject); }
engine::GameObject* poolManager::PoolEjectedMass() { return make(ejectedMasses, ejectedMass); }

engine::GameObject* poolManager::SpawnBodyPart(engine::Vec3 position) { return spawn(bodyParts, bodyPart, position); }
engine::GameObject* poolManager::SpawnEatableObject(engine::Vec3 position) {
    return spawn(eatableObjects, eatableObject, position);
}
engine::GameObject* poolManager::SpawnEjectedMass(engine::Vec3 position) {
    return spawn(ejectedMasses, ejectedMass, position);
}
