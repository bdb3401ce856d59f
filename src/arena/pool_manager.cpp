/*
 * Keeps three pools of hidden objects and hands them out by activating them. Each pooled object
 * carries a watcher and a slot number, so deactivating it is enough to give it back: its index
 * goes into its pool's min-heap. A spawn takes the lowest free index and builds a new object only
 * when none is left.
 */
#include "arena/pool_manager.h"

#include <algorithm>
#include <functional>

#include "engine/core/world.h"

poolManager* poolManager::instance = nullptr;

poolManager::~poolManager() {
    // Another manager may have taken the pointer since; it then stays.
    if (instance == this) instance = nullptr;
}

void poolManager::Awake() { instance = this; }

void poolManager::remapReferences(const engine::CloneMap& m) {
    eatableObject = m.map(eatableObject);
    bodyPart = m.map(bodyPart);
    virus = m.map(virus);
    ejectedMass = m.map(ejectedMass);
}

void poolManager::Start() {
    // Room for the body-part pool to double (dead bodies pile up in a crowded arena) before
    // its lists grow during play.
    reserveBodyRoom(size_t(std::max(bodyPartPoolSize, 0)) * 2);
    ejectedMasses.reserve(size_t(ejectedMassPoolSize));
    eatableObjects.reserve(size_t(eatableObjectPoolSize));
    for (int i = 0; i < bodyPartPoolSize; ++i) PoolBodyPart();
    for (int i = 0; i < ejectedMassPoolSize; ++i) PoolEjectedMass();
    for (int i = 0; i < eatableObjectPoolSize; ++i) PoolEatableObject();
}

void poolManager::reserveBodyRoom(size_t parts) {
    bodyParts.reserve(parts);
    _free[kBody].heap.reserve(parts);
    _free[kBody].listed.reserve(parts);
}

void poolManager::KeepRoomFor(size_t snakes) { reserveBodyRoom(kPartsPerSnake * snakes); }

std::vector<engine::GameObject*>& poolManager::pool(int kind) {
    return kind == kBody ? bodyParts : (kind == kEatable ? eatableObjects : ejectedMasses);
}

// The listed flag keeps an index from entering the heap twice, however often its object is
// reported inactive.
void poolManager::markFree(int kind, int index) {
    FreeSlots& f = _free[kind];
    if (size_t(index) >= f.listed.size()) f.listed.resize(size_t(index) + 1, 0);
    if (f.listed[size_t(index)]) return;
    f.listed[size_t(index)] = 1;
    f.heap.push_back(index);
    std::push_heap(f.heap.begin(), f.heap.end(), std::greater<int>());
}

void poolManager::watch(engine::GameObject& obj, bool activeSelf) {
    poolManager* pm = instance;
    if (activeSelf || !pm || obj.watchSlot < 0) return;
    // The slot packs index * 4 + kind: index 5 in the ejected pool (kind 2) is 22, and 22 & 3 = 2,
    // 22 >> 2 = 5.
    const int kind = obj.watchSlot & 3, index = obj.watchSlot >> 2;
    const auto& objs = pm->pool(kind);
    if (size_t(index) < objs.size() && objs[size_t(index)] == &obj) pm->markFree(kind, index);
}

// Watches objects that joined the pool since the last call (also ones pushed from outside).
void poolManager::track(int kind) {
    FreeSlots& f = _free[kind];
    auto& objs = pool(kind);
    for (; f.tracked < objs.size(); ++f.tracked) {
        engine::GameObject* o = objs[f.tracked];
        if (!o) continue;
        o->activeSelfWatcher = &poolManager::watch;
        o->watchSlot = int(f.tracked) * 4 + kind;
        if (!o->activeSelf()) markFree(kind, int(f.tracked));
    }
}

engine::GameObject* poolManager::make(int kind, engine::GameObject* tmpl) {
    if (!tmpl) return nullptr;
    engine::GameObject* obj = engine::World::get().instantiate(*tmpl);
    auto& objs = pool(kind);
    // Must run before the push: tracked is then set to the full size, which would skip objects
    // added from outside and not yet watched.
    track(kind);
    objs.push_back(obj);
    obj->activeSelfWatcher = &poolManager::watch;
    obj->watchSlot = int(objs.size() - 1) * 4 + kind;
    _free[kind].tracked = objs.size();
    obj->SetActive(false);
    if (!obj->activeSelf()) markFree(kind, int(objs.size() - 1));  // also when it was made inactive
    return obj;
}

engine::GameObject* poolManager::spawn(int kind, engine::GameObject* tmpl, engine::Vec3 position) {
    track(kind);
    FreeSlots& f = _free[kind];
    auto& objs = pool(kind);
    engine::GameObject* found = nullptr;
    // Entries can be stale, since activating an object elsewhere leaves its index in the heap.
    // Those are dropped here; clearing listed lets the index return at the next deactivation.
    while (!f.heap.empty()) {
        std::pop_heap(f.heap.begin(), f.heap.end(), std::greater<int>());
        const int index = f.heap.back();
        f.heap.pop_back();
        f.listed[size_t(index)] = 0;
        engine::GameObject* o = size_t(index) < objs.size() ? objs[size_t(index)] : nullptr;
        if (o && !o->activeSelf()) {
            found = o;
            break;
        }
    }
    // make also lists the new object as free, so its index stays in the heap while it is in use. A
    // later spawn pops it and skips it if it is still active.
    if (!found) found = make(kind, tmpl);
    if (!found) return nullptr;
    // Moved while still inactive, so it does not become active at its old place.
    found->transform.setPosition(position);
    found->SetActive(true);
    return found;
}

engine::GameObject* poolManager::PoolBodyPart() { return make(kBody, bodyPart); }
engine::GameObject* poolManager::PoolEatableObject() { return make(kEatable, eatableObject); }
engine::GameObject* poolManager::PoolEjectedMass() { return make(kEjected, ejectedMass); }

engine::GameObject* poolManager::SpawnBodyPart(engine::Vec3 position) { return spawn(kBody, bodyPart, position); }
engine::GameObject* poolManager::SpawnEatableObject(engine::Vec3 position) {
    return spawn(kEatable, eatableObject, position);
}
engine::GameObject* poolManager::SpawnEjectedMass(engine::Vec3 position) {
    return spawn(kEjected, ejectedMass, position);
}
