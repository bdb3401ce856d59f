/*
 * Keeps a tree of scene objects whose transforms hold values relative to their parent, so world
 * values are worked out on demand by walking up the parent links. A parent owns its children and
 * the world owns the roots; setParent moves that ownership, then refreshes the placement and the
 * active state. A change of active state runs down the tree and is reported to the world for
 * objects with behaviours. CloneMap pairs originals with their copies in a hash table, and
 * CopyRoom adds up the memory that planned copies need, so its adds must come before its reserve.
 */
#include "engine/core/object.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"

namespace engine {

// ---------------------------------------------------------------- CloneMap

size_t CloneMap::slotOf(const void* key) const {
    // Aligned addresses share their low zero bits; the multiplication spreads the differing bits
    // upwards, and the slot is taken from that upper half.
    const uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
    return size_t(h >> 32) & (_slots.size() - 1);
}

void CloneMap::put(const void* key, void* value) {
    if (!key) return;
    // Grows before the table would be more than half full: 64 slots hold 32 pairs and the 33rd
    // makes it 128. The free half also ends every probe in put() and get(). Slot numbers depend on
    // the size, so the old pairs are put in anew.
    if ((_used.size() + 1) * 2 > _slots.size()) {
        std::vector<Slot> old;
        old.swap(_slots);
        _slots.assign(std::max<size_t>(64, old.size() * 2), Slot{nullptr, nullptr});
        _used.clear();
        for (const Slot& s : old)
            if (s.key) put(s.key, s.value);
    }
    size_t k = slotOf(key);
    while (_slots[k].key && _slots[k].key != key) k = (k + 1) & (_slots.size() - 1);
    // A key that is already present only gets its new value; listing its slot twice would make
    // _used overstate the load.
    if (!_slots[k].key) _used.push_back(k);
    _slots[k] = Slot{key, value};
}

void* CloneMap::get(const void* key) const {
    if (!key || _slots.empty()) return nullptr;
    for (size_t k = slotOf(key);; k = (k + 1) & (_slots.size() - 1)) {
        if (!_slots[k].key) return nullptr;
        if (_slots[k].key == key) return _slots[k].value;
    }
}

void CloneMap::clear() {
    // Emptying costs as much as there are pairs, not slots. Pairs are never removed singly, which
    // would break the probe chains running through them.
    for (size_t k : _used) _slots[k] = Slot{nullptr, nullptr};
    _used.clear();
}
namespace {
Vec3 rotateZ(Vec3 v, float degrees) {
    if (degrees == 0) return v;
    float r = degrees * kDeg2Rad;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

// ---------------------------------------------------------------- Transform

Transform* Transform::parent() const {
    return _hasParent ? &_gameObject->_parent->transform : nullptr;
}

Vec3 Transform::transformPoint(Vec3 local) const {
    Vec3 s = _localScale;
    // Scale, then rotation, then offset, then the same in the parent. With scale 2, rotation 90
    // and position (5, 0), the point (1, 0) becomes (2, 0), (0, 2) and finally (5, 2).
    Vec3 p = rotateZ({local.x * s.x, local.y * s.y, local.z * s.z}, _localRotation) + _localPosition;
    if (auto* par = parent()) return par->transformPoint(p);
    return p;
}

// Undoes transformPoint in the opposite order, outermost parent first. An axis with scale 0 cannot
// be undone and gives 0 instead of a division by zero.
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    Vec3 p = world;
    if (auto* par = parent()) p = par->inverseTransformPoint(world);
    p = rotateZ(p - _localPosition, -_localRotation);
    Vec3 s = _localScale;
    return {s.x != 0 ? p.x / s.x : 0, s.y != 0 ? p.y / s.y : 0, s.z != 0 ? p.z / s.z : 0};
}

Vec3 Transform::position() const {
    if (auto* par = parent()) return par->transformPoint(_localPosition);
    return _localPosition;
}

void Transform::setPosition(Vec3 p) {
    if (auto* par = parent())
        _localPosition = par->inverseTransformPoint(p);
    else
        _localPosition = p;
}

// Plain sum of the angles up the tree, not wrapped: 350 under a parent at 20 gives 370.
float Transform::rotation() const {
    float r = _localRotation;
    for (auto* par = parent(); par; par = par->parent()) r += par->_localRotation;
    return r;
}

void Transform::setRotation(float degrees) {
    float parentRot = 0;
    for (auto* par = parent(); par; par = par->parent()) parentRot += par->_localRotation;
    _localRotation = degrees - parentRot;
}

// Multiplies axis by axis and leaves rotations out, so under a rotated parent with unequal scales
// it is only an approximation.
Vec3 Transform::lossyScale() const {
    Vec3 s = _localScale;
    for (auto* par = parent(); par; par = par->parent()) {
        Vec3 ps = par->_localScale;
        s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
    }
    return s;
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    GameObject* self = _gameObject;
    GameObject* np = newParent ? newParent->_gameObject : nullptr;
    if (np == self->_parent) return;
    // Starts at the new parent itself, so an object cannot become its own child either.
    for (GameObject* a = np; a; a = a->_parent)
        if (a == self) return;  // would make a cycle
    // Read before the link changes, since both are computed through the old parent. The local
    // scale is kept, so the size in the world can change.
    Vec3 worldPos = position();
    float worldRot = rotation();
    World* w = self->_world;
    std::unique_ptr<GameObject> owned;
    w->detachFromParent(self, owned);
    self->setParentLink(np);
    if (np) {
        np->_children.push_back(std::move(owned));
        self->_isTemplate = np->_isTemplate;
    } else {
        w->_roots.push_back(std::move(owned));
    }
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
    }
    self->updateActiveInHierarchy(np ? np->_activeInHierarchy : !self->_isTemplate);
}

int Transform::childCount() const { return int(_gameObject->_children.size()); }

Transform* Transform::getChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return &_gameObject->_children[size_t(index)]->transform;
}

Transform* Transform::find(const std::string& childName) const {
    for (auto& c : _gameObject->_children)
        if (c->name == childName) return &c->transform;
    return nullptr;
}

int Transform::siblingIndex() const {
    const auto& list = _gameObject->_parent ? _gameObject->_parent->_children : _gameObject->_world->_roots;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == _gameObject) return int(i);
    return -1;
}

void Transform::setAsLastSibling() {
    auto& list = _gameObject->_parent ? _gameObject->_parent->_children : _gameObject->_world->_roots;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == _gameObject; });
    if (it == list.end()) return;
    // Ownership is taken out before the erase, which would otherwise destroy the object.
    auto owned = std::move(*it);
    list.erase(it);
    list.push_back(std::move(owned));
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(World* world, std::string n) : name(std::move(n)), _world(world), _id(world->_nextId++) {
    ++world->_objectCount;
}

GameObject::~GameObject() {
    // Children first, then components in reverse order of attachment.
    _children.clear();
    while (!_components.empty()) {
        // The hook runs while the component is still in the list and can reach its object.
        _components.back()->onDetached();
        _components.pop_back();
    }
    --_world->_objectCount;
}

void GameObject::attach(std::unique_ptr<Component> c) {
    c->_gameObject = this;
    Component* raw = c.get();
    _components.push_back(std::move(c));
    if (raw->isBehaviour()) _hasBehaviours = true;
    // Comes last, so that the hook finds its object set and itself among the components.
    raw->onAttached();
}

void GameObject::reattachAsCopy(size_t i, const Component& original) {
    Component* c = _components[i].get();
    c->recopy(original);
    // recopy() leaves the component detached, so the owner is set again before the hook runs.
    c->_gameObject = this;
    c->onAttached();
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    bool parentActive = _parent ? _parent->_activeInHierarchy : !_isTemplate;
    updateActiveInHierarchy(parentActive);
    // Called after the subtree is updated, and only for a change of the object's own flag, not
    // when an ancestor is shown or hidden.
    if (activeSelfWatcher) activeSelfWatcher(*this, active);
}

void GameObject::updateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && _activeSelf && !_isTemplate;
    if (now != _activeInHierarchy) {
        _activeInHierarchy = now;
        if (_hasBehaviours) _world->onActiveChanged(this, now);
    }
    for (auto& c : _children) c->updateActiveInHierarchy(_activeInHierarchy);
}

GameObject* GameObject::findPath(std::string_view p) const {
    const GameObject* cur = this;
    size_t start = 0;
    while (start <= p.size()) {
        size_t slash = p.find('/', start);
        std::string_view part = p.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // Empty parts are skipped, so "/Menu//Play/" equals "Menu/Play" and an empty path gives
        // this object. The first child of a matching name is taken, without trying a namesake
        // later.
        if (!part.empty()) {
            const GameObject* next = nullptr;
            for (auto& c : cur->_children)
                if (c->name == part) {
                    next = c.get();
                    break;
                }
            if (!next) return nullptr;
            cur = next;
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return const_cast<GameObject*>(cur);
}

std::string GameObject::path() const {
    if (!_parent) return name;
    return _parent->path() + "/" + name;
}

// ---------------------------------------------------------------- CopyRoom

void CopyRoom::add(std::size_t bytes, std::size_t blocks) {
    // Sizes of 0 (unknown) and those the pool passes to the heap are left out. 40 bytes count in
    // class (40 - 1) / 16 = 2, blocks of 48.
    if (bytes > 0 && bytes <= object_memory::kMaxBytes) _blocks[SixteenByteSizes::classOf(bytes)] += blocks;
}

void CopyRoom::addList(std::size_t items, std::size_t itemBytes, std::size_t copies) {
    if (items == 0) return;
    // Filled one by one: the room doubles from one item, each smaller block given back at once.
    std::size_t capacity = 1;
    // For 5 items and 3 copies: one block each for 1, 2 and 4 items, then three for 8.
    for (; capacity < items; capacity *= 2) add(capacity * itemBytes, 1);
    add(capacity * itemBytes, copies);
}

void CopyRoom::add(const GameObject& original, std::size_t copies) {
    add(sizeof(GameObject), copies);
    for (const auto& c : original.components()) add(c->objectBytes(), copies);
    addList(original.components().size(), sizeof(std::unique_ptr<Component>), copies);
    addList(original.children().size(), sizeof(std::unique_ptr<GameObject>), copies);
    for (const auto& child : original.children()) add(*child, copies);
}

// Works on the calling thread's lists, so call it on the thread that will make the copies. Blocks
// already free count towards the need: two rooms reserved in a row share blocks rather than adding
// up.
void CopyRoom::reserve() const {
    for (std::size_t c = 0; c < _blocks.size(); ++c)
        if (_blocks[c]) object_memory::reserve(SixteenByteSizes::bytesOf(c), _blocks[c]);
}

}  // namespace engine
