#include "engine/core/world.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <stdexcept>

#include "engine/core/log.h"

namespace engine {
namespace {
// Takes every item out of `list` for one pass over them: `list` gets the spare's empty buffer,
// and the spare gets this pass's buffer back afterwards, so neither allocates once both have grown.
template <class T>
struct Taken {
    std::vector<T>& spare;
    std::vector<T> items;
    Taken(std::vector<T>& list, std::vector<T>& spareBuffer) : spare(spareBuffer) {
        items.swap(spare);
        items.swap(list);
    }
    ~Taken() {
        items.clear();
        spare.swap(items);
    }
    Taken(const Taken&) = delete;
    Taken& operator=(const Taken&) = delete;
};
}  // namespace

World::World() {
    if (_current) throw std::logic_error("only one World at a time");
    _current = this;
    // A frame's pointer events: a few per finger, a handful of fingers.
    _pendingPointers.reserve(kPointerRoom);
    _pointers.reserve(kPointerRoom);
}

World::~World() {
    _building = false;
    // Behaviours see OnDestroy on the way out, children before parents do not matter here.
    for (auto& r : _roots) markDestroyed(r.get());
    for (auto* b : _behaviours)
        if (b && b->_awoken) b->OnDestroy();
    _roots.clear();
    _templates.clear();
    _current = nullptr;
}

void World::noWorld() { throw std::logic_error("no World"); }

// ---------------------------------------------------------------- objects

GameObject* World::createObject(const std::string& name, Transform* parent) {
    auto obj = std::make_unique<GameObject>(this, name);
    GameObject* raw = obj.get();
    if (parent) {
        GameObject* p = parent->gameObject();
        raw->setParentLink(p);
        raw->_isTemplate = p->_isTemplate;
        raw->_activeInHierarchy = p->_activeInHierarchy && !raw->_isTemplate;
        p->_children.push_back(std::move(obj));
    } else {
        _roots.push_back(std::move(obj));
    }
    return raw;
}

void World::reserveRoom(size_t roots, size_t behaviours) {
    _roots.reserve(roots);
    // Removed behaviours and emptied update slots stay until they are a quarter of their list.
    const size_t slots = behaviours + behaviours / 3 + 1;
    _behaviours.reserve(slots);
    _updating.reserve(slots);
    _slotBehaviours.reserve(slots);
    _mergeSpare.reserve(slots);
    _awakeBits.reserve((slots + 63) / 64);
}

GameObject* World::createTemplate(const std::string& name) {
    auto obj = std::make_unique<GameObject>(this, name);
    obj->_isTemplate = true;
    obj->_activeInHierarchy = false;
    GameObject* raw = obj.get();
    _templates.push_back(std::move(obj));
    return raw;
}

namespace {
void collectBehaviours(GameObject* o, std::vector<Behaviour*>& out) {
    for (auto& c : o->components())
        if (c->isBehaviour()) out.push_back(static_cast<Behaviour*>(c.get()));
    for (auto& ch : o->children()) collectBehaviours(ch.get(), out);
}
}  // namespace

std::unique_ptr<GameObject> World::cloneTree(const GameObject& src, CloneMap& map, GameObject* parent) {
    auto copy = std::make_unique<GameObject>(this, src.name);
    GameObject* raw = copy.get();
    map.add(&src, raw);
    raw->tag = src.tag;
    raw->setParentLink(parent);
    raw->_activeSelf = src._activeSelf;
    raw->_activeInHierarchy = (parent ? parent->_activeInHierarchy : true) && src._activeSelf;
    raw->transform._localPosition = src.transform._localPosition;
    raw->transform._localRotation = src.transform._localRotation;
    raw->transform._localScale = src.transform._localScale;
    for (auto& c : src._components) {
        auto cc = c->clone();
        map.add(c.get(), cc.get());
        raw->attach(std::move(cc));
    }
    for (auto& ch : src._children) raw->_children.push_back(cloneTree(*ch, map, raw));
    return copy;
}

void World::remapTree(GameObject* copy, const CloneMap& map) {
    for (auto& c : copy->_components) c->remapReferences(map);
    for (auto& ch : copy->_children) remapTree(ch.get(), map);
}

CloneMap& World::takeCloneMap() {
    // One map per nesting depth, kept for the next copy.
    if (_cloneDepth == _cloneMaps.size()) _cloneMaps.push_back(std::make_unique<CloneMap>());
    CloneMap& map = *_cloneMaps[_cloneDepth++];
    map.clear();
    return map;
}

GameObject* World::copyTree(const GameObject& original, const Vec3* position, Transform* parent) {
    bool wasBuilding = _building;
    _building = true;  // hold Awake until references point into the copy and it is placed
    size_t firstNew = _behaviours.size();
    CloneMap& map = takeCloneMap();
    GameObject* parentObj = parent ? parent->gameObject() : nullptr;
    auto copy = cloneTree(original, map, parentObj);
    GameObject* raw = copy.get();
    if (parentObj)
        parentObj->_children.push_back(std::move(copy));
    else
        _roots.push_back(std::move(copy));
    remapTree(raw, map);
    --_cloneDepth;
    if (position) raw->transform.setPosition(*position);
    _building = wasBuilding;
    if (!_building) wakeFrom(firstNew);
    return raw;
}

bool World::sameShape(const GameObject& a, const GameObject& b) {
    if (a._components.size() != b._components.size() || a._children.size() != b._children.size()) return false;
    for (size_t i = 0; i < a._components.size(); ++i) {
        const Component& ca = *a._components[i];
        if (typeid(ca) != typeid(*b._components[i]) || !ca.recopyable()) return false;
    }
    for (size_t i = 0; i < a._children.size(); ++i)
        if (!sameShape(*a._children[i], *b._children[i])) return false;
    return true;
}

namespace {
// Components leave as ~GameObject lets them go: children first, then its own in reverse.
void detachAll(GameObject& o) {
    for (auto& ch : o.children()) detachAll(*ch);
    for (size_t i = o.components().size(); i-- > 0;) o.components()[i]->onDetached();
}
}  // namespace

// What cloneTree does for a new object, on an existing one of the same shape: objects and
// their components in the same order, so identities and behaviour orders follow as for a copy.
void World::renewTree(GameObject& o, const GameObject& src, CloneMap& map, GameObject* parent) {
    o._id = _nextId++;
    ++o._renewals;
    o.name = src.name;
    o.tag = src.tag;
    o.activeSelfWatcher = nullptr;
    o.watchSlot = -1;
    map.add(&src, &o);
    o._activeSelf = src._activeSelf;
    o._activeInHierarchy = (parent ? parent->_activeInHierarchy : true) && src._activeSelf;
    o.transform._localPosition = src.transform._localPosition;
    o.transform._localRotation = src.transform._localRotation;
    o.transform._localScale = src.transform._localScale;
    for (size_t i = 0; i < o._components.size(); ++i) {
        o.reattachAsCopy(i, *src._components[i]);
        map.add(src._components[i].get(), o._components[i].get());
    }
    for (size_t i = 0; i < o._children.size(); ++i) renewTree(*o._children[i], *src._children[i], map, &o);
}

bool World::reinstantiate(GameObject& spare, const GameObject& original, Vec3 position) {
    if (&spare == &original || spare._parent || spare._isTemplate || spare._destroyed || spare._persistent ||
        spare._activeInHierarchy || spare._world != this || !sameShape(spare, original))
        return false;
    std::vector<Behaviour*>& ending = _endingSpare;
    ending.clear();
    collectBehaviours(&spare, ending);
    endBehaviours(ending);  // the old copy's
    ending.clear();
    detachAll(spare);
    bool wasBuilding = _building;
    _building = true;
    size_t firstNew = _behaviours.size();
    CloneMap& map = takeCloneMap();
    renewTree(spare, original, map, nullptr);
    remapTree(&spare, map);
    --_cloneDepth;
    spare.transform.setPosition(position);
    _building = wasBuilding;
    if (!_building) wakeFrom(firstNew);
    return true;
}

GameObject* World::instantiate(const GameObject& original, Transform* parent) {
    return copyTree(original, nullptr, parent);
}

GameObject* World::instantiate(const GameObject& original, Vec3 position, Transform* parent) {
    return copyTree(original, &position, parent);
}

void World::markDestroyed(GameObject* obj) {
    obj->_destroyed = true;
    for (auto& c : obj->_components)
        if (c->isBehaviour()) static_cast<Behaviour*>(c.get())->_objectLive = false;
    for (auto& c : obj->_children) markDestroyed(c.get());
}

void World::destroy(GameObject* obj) {
    if (!obj || obj->_destroyed) return;
    markDestroyed(obj);
    _toDestroy.push_back(obj);
}

void World::detachFromParent(GameObject* obj, std::unique_ptr<GameObject>& out) {
    auto take = [&](auto& list) {
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == obj; });
        if (it == list.end()) return false;
        out = std::move(*it);
        list.erase(it);
        return true;
    };
    if (obj->_parent) {
        take(obj->_parent->_children);
        return;
    }
    // A template root lives in the template list; a part of a template moved to the top, in the roots.
    if (!take(obj->_isTemplate ? _templates : _roots)) take(obj->_isTemplate ? _roots : _templates);
}

void World::endBehaviours(const std::vector<Behaviour*>& bs) {
    for (auto* b : bs) {
        if (b->_enabledCalled) {
            b->_enabledCalled = false;
            b->OnDisable();
        }
        b->StopAllCoroutines();
    }
    for (auto* b : bs)
        if (b->_awoken) b->OnDestroy();
}

void World::destroyImmediate(GameObject* obj) {
    if (!obj) return;
    markDestroyed(obj);
    std::vector<Behaviour*> bs;
    collectBehaviours(obj, bs);
    endBehaviours(bs);
    std::unique_ptr<GameObject> owned;
    detachFromParent(obj, owned);
    owned.reset();
}

void World::processDestroys() {
    while (!_toDestroy.empty()) {
        Taken taken(_toDestroy, _destroySpare);
        const std::vector<GameObject*>& list = taken.items;
        for (auto* obj : list) {
            // Skip objects already freed as part of a destroyed ancestor.
            bool ancestorListed = false;
            for (GameObject* a = obj->_parent; a; a = a->_parent)
                if (std::find(list.begin(), list.end(), a) != list.end()) ancestorListed = true;
            if (!ancestorListed) destroyImmediate(obj);
        }
    }
}

void World::dontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    while (obj->_parent) obj = obj->_parent;
    obj->_persistent = true;
}

void World::collectTag(const GameObject& o, const std::string& tag, std::vector<GameObject*>& out) const {
    if (!o.activeInHierarchy() || o._destroyed) return;  // a destroyed object's children are destroyed too
    if (o.tag == tag) out.push_back(const_cast<GameObject*>(&o));
    for (auto& c : o.children()) collectTag(*c, tag, out);
}

std::vector<GameObject*> World::findGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    findGameObjectsWithTag(tag, out);
    return out;
}

void World::findGameObjectsWithTag(const std::string& tag, std::vector<GameObject*>& out) const {
    out.clear();
    for (auto& r : _roots) collectTag(*r, tag, out);
}

GameObject* World::findGameObjectWithTag(const std::string& tag) const {
    auto all = findGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

GameObject* World::find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& r : _roots) {
        if (r->name != first || r->_destroyed) continue;
        if (slash == std::string_view::npos) return r.get();
        if (auto* o = r->findPath(path.substr(slash + 1))) return o;
    }
    return nullptr;
}

// ---------------------------------------------------------------- behaviours

void World::awake(Behaviour* b) {
    b->_awoken = true;
    _startQueue.push_back(b);
    b->Awake();
}

void World::wake(Behaviour* b) {
    if (!b->_awoken) awake(b);
    // Awake may have hidden its own object.
    if (b->enabled && b->gameObject()->activeInHierarchy() && !b->_enabledCalled) {
        b->_enabledCalled = true;
        b->OnEnable();
    }
}

void World::wakeFrom(size_t first) {
    for (size_t i = first; i < _behaviours.size(); ++i) {
        Behaviour* b = _behaviours[i];
        if (!b || b->_awoken) continue;
        GameObject* o = b->gameObject();
        if (o->activeInHierarchy() && !o->_destroyed) wake(b);
    }
}

void World::listForTimers(Behaviour* b) {
    if (b->_listedForTimers || b->gameObject()->isTemplate()) return;
    b->_listedForTimers = true;
    // In order of creation; the slots of behaviours gone since the last tick are empty.
    auto it = std::find_if(_timed.begin(), _timed.end(),
                           [b](const Behaviour* x) { return x && x->_order > b->_order; });
    _timed.insert(it, b);
}

void World::listForUpdate(Behaviour* b) {
    if (b->_listedForUpdate) return;
    b->_listedForUpdate = true;
    _updatingAdds.push_back(b);
}

// A behaviour is in one slot at most, so a slot that holds it is its slot.
World::UpdateSlot* World::findUpdateSlot(const Behaviour* b) {
    if (_updateCursor < _updating.size() && _updating[_updateCursor].b == b) return &_updating[_updateCursor];
    if (b->_slotHint < _updating.size() && _updating[b->_slotHint].b == b) return &_updating[b->_slotHint];
    auto it = std::lower_bound(_updating.begin(), _updating.end(), b->_order,
                               [](const UpdateSlot& s, uint64_t order) { return s.order < order; });
    if (it == _updating.end() || it->b != b) return nullptr;
    b->_slotHint = uint32_t(it - _updating.begin());
    return &*it;
}

void World::setUpdateAwake(Behaviour* b, bool awake) {
    // One still waiting among the additions takes its state when it is merged in.
    if (!b->_listedForUpdate) return;
    if (UpdateSlot* slot = findUpdateSlot(b)) {
        slot->awake = awake;
        setAwakeBit(size_t(slot - _updating.data()), awake);
    }
}

void World::emptyUpdateSlot(UpdateSlot& slot) {
    slot.b = nullptr;
    slot.awake = false;
    const size_t i = size_t(&slot - _updating.data());
    setAwakeBit(i, false);
    _slotBehaviours[i] = nullptr;
    ++_updatingHoles;
}

void World::refillAwakeBits(size_t from) {
    const size_t firstWord = from / 64;
    _awakeBits.resize((_updating.size() + 63) / 64);
    std::fill(_awakeBits.begin() + std::ptrdiff_t(std::min(firstWord, _awakeBits.size())), _awakeBits.end(), 0);
    _slotBehaviours.resize(_updating.size());
    for (size_t i = firstWord * 64; i < _updating.size(); ++i) {
        _slotBehaviours[i] = _updating[i].b;
        if (_updating[i].awake) setAwakeBit(i, true);
    }
}

void World::compactUpdating() {
    const size_t moved = reshapeUpdating();
    if (moved != SIZE_MAX) refillAwakeBits(moved);
}

size_t World::reshapeUpdating() {
    size_t moved = SIZE_MAX;  // the first slot that moved
    // Only the behaviours whose object went inactive since the last pass can leave; one that
    // was shown again meanwhile stays.
    if (!_updatingLeft.empty()) {
        Taken left(_updatingLeft, _leftSpare);
        for (auto* b : left.items) {
            if (!b) continue;
            b->_leftListed = false;
            if (b->gameObject()->activeInHierarchy()) continue;
            if (UpdateSlot* slot = findUpdateSlot(b)) {
                emptyUpdateSlot(*slot);
                b->_listedForUpdate = false;
            }
        }
    }
    // Emptied slots keep their order, so that a behaviour shown again takes its own back;
    // they go once they are a good part of the list.
    if (_updatingHoles * 4 > _updating.size()) {
        const auto hole = std::find_if(_updating.begin(), _updating.end(), [](const UpdateSlot& s) { return !s.b; });
        moved = size_t(hole - _updating.begin());
        _updating.erase(std::remove_if(hole, _updating.end(), [](const UpdateSlot& s) { return !s.b; }), _updating.end());
        _updatingHoles = 0;
    }
    if (_updatingAdds.empty()) return moved;
    const size_t w = _updating.size();
    Taken adds(_updatingAdds, _addsSpare);
    for (auto* b : adds.items) {
        if (!b) continue;
        if (!b->gameObject()->activeInHierarchy()) {
            b->_listedForUpdate = false;
            continue;
        }
        const auto own = std::lower_bound(_updating.begin(), _updating.begin() + std::ptrdiff_t(w), b->_order,
                                          [](const UpdateSlot& s, uint64_t order) { return s.order < order; });
        if (own != _updating.begin() + std::ptrdiff_t(w) && own->order == b->_order && !own->b) {
            *own = UpdateSlot{b, b->_order, !b->_asleep};
            --_updatingHoles;
            if (const size_t i = size_t(own - _updating.begin()); i < moved) {
                setAwakeBit(i, own->awake);
                _slotBehaviours[i] = b;
            }
            continue;
        }
        _updating.push_back(UpdateSlot{b, b->_order, !b->_asleep});
    }
    // The list was in order up to w: only the additions are sorted, then merged in (orders
    // are unique, so this is the order a sort of the whole list gives).
    auto byOrder = [](const UpdateSlot& a, const UpdateSlot& b) { return a.order < b.order; };
    std::sort(_updating.begin() + std::ptrdiff_t(w), _updating.end(), byOrder);
    if (w == _updating.size()) return moved;
    // Appended after the old ones, or merged in from the first that lands among them.
    const size_t from = size_t(std::upper_bound(_updating.begin(), _updating.begin() + std::ptrdiff_t(w),
                                                _updating[w], byOrder) - _updating.begin());
    moved = std::min(moved, from);
    if (from == w) return moved;
    _mergeSpare.resize(_updating.size());
    std::merge(_updating.begin(), _updating.begin() + std::ptrdiff_t(w), _updating.begin() + std::ptrdiff_t(w),
               _updating.end(), _mergeSpare.begin(), byOrder);
    _updating.swap(_mergeSpare);
    return moved;
}

void World::registerBehaviour(Behaviour* b) {
    b->_order = _nextBehaviourOrder++;
    b->_listIndex = uint32_t(_behaviours.size());
    _behaviours.push_back(b);
    b->_objectLive = b->gameObject()->activeInHierarchy() && !b->gameObject()->_destroyed;
    if (!b->gameObject()->activeInHierarchy()) return;
    listForUpdate(b);
    if (!_building) wake(b);
}

void World::unregisterBehaviour(Behaviour* b) {
    // A listed behaviour is at its index; one never listed (made in a template) is not.
    const size_t i = b->_listIndex;
    if (i < _behaviours.size() && _behaviours[i] == b) {
        _behaviours[i] = nullptr;
        ++_removedBehaviours;
    }
    // Only a behaviour that has not started waits in the start queue.
    if (!b->_started) std::replace(_startQueue.begin(), _startQueue.end(), b, static_cast<Behaviour*>(nullptr));
    if (_starting) std::replace(_starting->begin(), _starting->end(), b, static_cast<Behaviour*>(nullptr));
    if (b->_listedForUpdate) {
        if (UpdateSlot* slot = findUpdateSlot(b)) emptyUpdateSlot(*slot);
        std::replace(_updatingAdds.begin(), _updatingAdds.end(), b, static_cast<Behaviour*>(nullptr));
    }
    if (b->_leftListed) std::replace(_updatingLeft.begin(), _updatingLeft.end(), b, static_cast<Behaviour*>(nullptr));
    if (b->_listedForTimers) std::replace(_timed.begin(), _timed.end(), b, static_cast<Behaviour*>(nullptr));
}

void World::unparkForStart(Behaviour* b) {
    b->_startParked = false;
    if (_starting) {
        // Shown by a Start of this pass: one later in the order starts in this pass, where
        // it would have been reached had it waited in the queue.
        std::vector<Behaviour*>& due = *_starting;
        if (b->_order > _startOrder) {
            size_t j = _startCursor + 1;
            while (j < due.size() && !(due[j] && due[j]->_order > b->_order)) ++j;
            due.insert(due.begin() + std::ptrdiff_t(j), b);
            return;
        }
    }
    _startQueue.push_back(b);
}

void World::onActiveChanged(GameObject* obj, bool nowActive) {
    for (auto& c : obj->_components)
        if (c->isBehaviour()) static_cast<Behaviour*>(c.get())->_objectLive = nowActive && !obj->_destroyed;
    if (nowActive)
        for (auto& c : obj->_components)
            if (c->isBehaviour()) {
                auto* b = static_cast<Behaviour*>(c.get());
                listForUpdate(b);
                if (b->_startParked) unparkForStart(b);
            }
    if (_building && nowActive) return;  // the build's end wakes them
    for (size_t i = 0; i < obj->_components.size(); ++i) {
        auto& c = obj->_components[i];
        if (!c->isBehaviour()) continue;
        auto* b = static_cast<Behaviour*>(c.get());
        if (nowActive) {
            wake(b);
        } else {
            if (b->_listedForUpdate && !b->_leftListed) {
                b->_leftListed = true;
                _updatingLeft.push_back(b);
            }
            b->StopAllCoroutines();
            if (b->_enabledCalled) {
                b->_enabledCalled = false;
                b->OnDisable();
            }
        }
    }
}

void World::endBuild() {
    _building = false;
    wakeFrom(0);
}

// ---------------------------------------------------------------- scenes

void World::registerScene(const std::string& name, SceneBuilder builder) { _scenes[name] = std::move(builder); }

void World::loadScene(const std::string& name) {
    if (!hasScene(name)) {
        Log::error("Scene '" + name + "' couldn't be loaded");
        return;
    }
    _pendingScene = name;
}

void World::loadSceneNow(const std::string& name) {
    auto it = _scenes.find(name);
    if (it == _scenes.end()) {
        Log::error("Scene '" + name + "' couldn't be loaded");
        return;
    }
    processDestroys();
    std::vector<GameObject*> doomed;
    for (auto& r : _roots)
        if (!r->_persistent) doomed.push_back(r.get());
    for (auto* o : doomed) destroyImmediate(o);
    _templates.clear();
    _sceneName = name;
    ++_sceneLoads;
    beginBuild();
    it->second(*this);
    endBuild();
}

// ---------------------------------------------------------------- the frame

void World::addSystem(FrameSystem* s) {
    if (std::find(_systems.begin(), _systems.end(), s) == _systems.end()) _systems.push_back(s);
}

void World::removeSystem(FrameSystem* s) { std::erase(_systems, s); }

namespace {
std::vector<void (*)()>& drawHooks() {
    static std::vector<void (*)()> hooks;
    return hooks;
}
}  // namespace

void World::addDrawHook(void (*hook)()) {
    auto& hooks = drawHooks();
    if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

void World::prepareDraw() {
    for (auto* hook : drawHooks()) hook();
}

void World::enqueueMainThread(std::function<void()> action) {
    std::lock_guard lock(_queueMutex);
    _queue.push_back(std::move(action));
}

void World::runActionQueue() {
    std::unique_lock lock(_queueMutex);
    Taken actions(_queue, _queueSpare);
    lock.unlock();
    for (auto& a : actions.items) a();
}

void World::step() {
    ++_frame;
    _pointers.swap(_pendingPointers);
    _pendingPointers.clear();
    _keys.swap(_pendingKeys);
    _pendingKeys.clear();
    _text.swap(_pendingText);
    _pendingText.clear();
    for (const auto& [key, held] : _pendingHolds) {
        if (held)
            _held.insert(key);
        else
            _held.erase(key);
    }
    _pendingHolds.clear();
    if (_pendingStick) _stick = *_pendingStick;
    _pendingStick.reset();

    if (_hold && _hold->holding()) {
        ++_heldFrames;
        for (size_t i = 0; i < _systems.size(); ++i)
            if (_systems[i]->runsWhileHeld()) _systems[i]->frameStart();
        _hold->heldStep();
        return;
    }

    _deltaTime = kStep * _timeScale;
    _time += double(_deltaTime);
    _unscaledTime += double(kStep);

    runActionQueue();
    for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->frameStart();

    if (!_startQueue.empty()) {
        // Starts run in creation order before any Update of this frame; behaviours woken
        // during these calls wait for the next frame.
        Taken taken(_startQueue, _dueSpare);
        std::vector<Behaviour*>& due = taken.items;
        std::sort(due.begin(), due.end(), [](const Behaviour* a, const Behaviour* b) {
            return (a ? a->_order : 0) < (b ? b->_order : 0);
        });
        for (size_t i = 0; i < due.size(); ++i) {
            Behaviour* b = due[i];
            if (!b || b->_started) continue;
            if (!b->gameObject()->activeInHierarchy()) {
                b->_startParked = true;  // nothing can start it until its object is shown
                continue;
            }
            if (!b->isActiveAndEnabled() || b->gameObject()->_destroyed) {
                _startQueue.push_back(b);  // starts when it first runs
                continue;
            }
            b->_started = true;
            // A later entry may be destroyed by this Start: the queue is re-read through
            // unregisterBehaviour, which clears entries of _startQueue but not of 'due'.
            _starting = &due;
            _startCursor = i;
            _startOrder = b->_order;
            b->Start();
            _starting = nullptr;
        }
    }
    compactUpdating();
    size_t n = _updating.size();
    // Slots in order, as they are awake at their turn: an Update may wake or put to sleep
    // any slot, its own word included, so the word is read again after every call.
    for (size_t word = 0; word * 64 < n; ++word) {
        uint64_t passed = 0;
        for (uint64_t bits; (bits = _awakeBits[word] & ~passed) != 0;) {
            const uint64_t lowest = bits & (~bits + 1);
            passed |= lowest | (lowest - 1);
            _updateCursor = word * 64 + size_t(std::countr_zero(bits));
            Behaviour* b = _slotBehaviours[_updateCursor];
            assert(b == _updating[_updateCursor].b);
            if (!b) continue;
            assert(b->_objectLive == (b->gameObject()->activeInHierarchy() && !b->gameObject()->_destroyed));
            if (b->_started && b->enabled && b->_objectLive) b->Update();
        }
    }
    _updateCursor = SIZE_MAX;
    if (_timeScale > 0 && !_timed.empty()) {
        n = _timed.size();
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = _timed[i];
            if (b && !b->_sequences.empty() && b->isActiveAndEnabled()) b->tickSequences(_time, _frame);
        }
        n = _timed.size();
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = _timed[i];
            if (b && !b->_invokes.empty() && b->_awoken && !b->gameObject()->_destroyed) b->tickInvokes(_time);
        }
        // Drop behaviours with nothing left to tick.
        size_t w = 0;
        for (size_t i = 0; i < _timed.size(); ++i) {
            Behaviour* b = _timed[i];
            if (!b) continue;
            if (b->_sequences.empty() && b->_invokes.empty()) {
                b->_listedForTimers = false;
                continue;
            }
            _timed[w++] = b;
        }
        _timed.resize(w);
    }
    for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->lateUpdate();

    processDestroys();
    if (!_pendingScene.empty()) {
        std::string next = std::move(_pendingScene);
        _pendingScene.clear();
        loadSceneNow(next);
    }
    // The emptied slots go once they are a good part of the list, not after every removal.
    if (_removedBehaviours * 4 > _behaviours.size()) {
        size_t w = 0;
        for (size_t i = 0; i < _behaviours.size(); ++i) {
            if (!_behaviours[i]) continue;
            _behaviours[w] = _behaviours[i];
            _behaviours[w]->_listIndex = uint32_t(w);
            ++w;
        }
        _behaviours.resize(w);
        _removedBehaviours = 0;
    }
}

// ---------------------------------------------------------------- Input

bool Input::GetKeyDown(const std::string& key) { return World::get().keyDown(key); }
bool Input::GetKey(const std::string& key) { return World::get().keyHeld(key); }
Vec2 Input::GetStick() { return World::get().stick(); }
const std::vector<PointerEvent>& Input::pointerEvents() { return World::get().pointerEvents(); }
const std::string& Input::textInput() { return World::get().textInput(); }

}  // namespace engine
