#pragma once
// Scene objects: a tree of GameObjects, each with a transform and components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/block_pool.h"

namespace engine {

class GameObject;
class Component;
class World;

// The lists an object keeps (components, children) live in object memory as it does.
template <class T>
using ObjectList = std::vector<T, ObjectAllocator<T>>;

// Maps objects and components of a template tree onto their copies, so that
// references inside a copied tree point into the copy.
// From the objects and components of a template to those of its copy. Pointers are kept in an
// open-addressing table that keeps its room when emptied, so that a world reusing one map
// clones a small tree without allocating.
class CloneMap {
public:
    void add(const GameObject* from, GameObject* to) { put(from, to); }
    void add(const Component* from, Component* to) { put(from, to); }
    GameObject* map(GameObject* o) const {
        void* v = get(o);
        return v ? static_cast<GameObject*>(v) : o;
    }
    template <class T>
    T* map(T* c) const {
        if constexpr (std::is_base_of_v<GameObject, T>) {
            return static_cast<T*>(map(static_cast<GameObject*>(c)));
        } else {
            void* v = get(static_cast<const Component*>(c));
            return v ? static_cast<T*>(static_cast<Component*>(v)) : c;
        }
    }
    // Points each reference at its copy; one to something outside the copied tree stays.
    template <class... T>
    void remap(T*&... refs) const {
        ((refs = map(refs)), ...);
    }
    template <class Range>
    void remapEach(Range& refs) const {
        for (auto*& r : refs) r = map(r);
    }
    // Forgets every pair, keeping the room.
    void clear();

private:
    struct Slot {
        const void* key;  // null: a free slot
        void* value;
    };
    void put(const void* key, void* value);
    void* get(const void* key) const;
    size_t slotOf(const void* key) const;

    std::vector<Slot> _slots;   // a power of two in size, at most half taken
    std::vector<size_t> _used;  // the taken slots, to empty them quickly
};

class Transform {
public:
    explicit Transform(GameObject* owner) : _gameObject(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return _gameObject; }

    // World-space values.
    Vec3 position() const;
    void setPosition(Vec3 p);
    float rotation() const;  // degrees about z
    void setRotation(float degrees);
    Vec3 lossyScale() const;

    // Values relative to the parent.
    Vec3 localPosition() const { return _localPosition; }
    void setLocalPosition(Vec3 p) { _localPosition = p; }
    float localRotation() const { return _localRotation; }
    void setLocalRotation(float degrees) { _localRotation = degrees; }
    Vec3 localScale() const { return _localScale; }
    void setLocalScale(Vec3 s) { _localScale = s; }

    Transform* parent() const;
    // Kept beside the local values, so that moving a root object reads no other cache line.
    bool hasParent() const { return _hasParent; }
    void setParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* getChild(int index) const;
    Transform* find(const std::string& childName) const;  // direct child by name
    int siblingIndex() const;
    void setAsLastSibling();

    // Local point of this transform -> world, and back.
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;

private:
    friend class GameObject;
    friend class World;
    GameObject* _gameObject;
    Vec3 _localPosition{};
    float _localRotation = 0;
    Vec3 _localScale{1, 1, 1};
    bool _hasParent = false;  // GameObject::_parent != nullptr, set by GameObject::setParentLink
};

class Component : public InObjectMemory {
public:
    Component() = default;
    Component(const Component&) : _gameObject(nullptr) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject* gameObject() const { return _gameObject; }
    Transform& transform() const;

    // Deep copy of the component's settings (not of its runtime state).
    virtual std::unique_ptr<Component> clone() const = 0;
    // Whether recopy() can make this component a copy of another of its type.
    virtual bool recopyable() const { return false; }
    // Becomes, in its own storage, what clone() of `original` (a component of the same type)
    // gives, detached from any object. Only where recopyable().
    virtual void recopy(const Component& original) { (void)original; }
    // Point references into a copied tree at the copy.
    virtual void remapReferences(const CloneMap&) {}

    // Engine hooks: attached to an object / about to be freed.
    virtual void onAttached() {}
    virtual void onDetached() {}
    virtual bool isBehaviour() const { return false; }
    // The bytes a copy of it takes from object memory (0 when not known).
    virtual std::size_t objectBytes() const { return 0; }

private:
    friend class GameObject;
    GameObject* _gameObject = nullptr;
};

// A component as a T, or null: dynamic_cast, except that for a final class it is a test of
// the exact type, which walks no class tree.
template <class T>
T* componentAs(Component* c) {
    if constexpr (std::is_final_v<T>)
        return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    else
        return dynamic_cast<T*>(c);
}

// Gives a component its clone() from its copy constructor.
template <class Derived, class Base = Component>
class ComponentOf : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    // A type derived further makes its own copies.
    bool recopyable() const override { return typeid(*this) == typeid(Derived); }
    std::size_t objectBytes() const override { return recopyable() ? sizeof(Derived) : 0; }
    void recopy(const Component& original) override {
        auto* self = static_cast<Derived*>(this);
        std::destroy_at(self);
        std::construct_at(self, static_cast<const Derived&>(original));
    }
};

class GameObject : public InObjectMemory {
public:
    GameObject(World* world, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag;
    Transform transform{this};

    World* world() const { return _world; }
    uint64_t id() const { return _id; }
    // How often World::reinstantiate made this storage a new object: one who remembers an
    // object by its address tells a renewed one from the object it knew by this count.
    uint32_t renewals() const { return _renewals; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    bool isTemplate() const { return _isTemplate; }
    bool isDestroyed() const { return _destroyed; }

    // Told after every change of activeSelf, with `watchSlot`; for owners that keep
    // objects in slots (pools). Neither is copied with the object.
    void (*activeSelfWatcher)(GameObject& obj, bool activeSelf) = nullptr;
    int watchSlot = -1;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = componentAs<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : _children)
            if (includeInactive || ch->activeSelf())
                if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = true) const {
        for (auto& c : _components)
            if (auto* t = componentAs<T>(c.get())) out.push_back(t);
        for (auto& ch : _children)
            if (includeInactive || ch->activeSelf()) ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    const ObjectList<std::unique_ptr<Component>>& components() const { return _components; }
    const ObjectList<std::unique_ptr<GameObject>>& children() const { return _children; }
    GameObject* parentObject() const { return _parent; }

    // Descendant by a path of names, e.g. "Menu/Play".
    GameObject* findPath(std::string_view path) const;
    // Path of names from the root of this object's tree.
    std::string path() const;

private:
    friend class World;
    friend class Transform;
    void attach(std::unique_ptr<Component> c);
    // Component i becomes a fresh copy of `original` and is attached again.
    void reattachAsCopy(size_t i, const Component& original);
    void updateActiveInHierarchy(bool parentActive);
    // The only place that sets the parent, so the transform's copy of the flag stays in step.
    void setParentLink(GameObject* parent) {
        _parent = parent;
        transform._hasParent = parent != nullptr;
    }

    World* _world;
    uint64_t _id;
    uint32_t _renewals = 0;
    GameObject* _parent = nullptr;
    ObjectList<std::unique_ptr<GameObject>> _children;
    ObjectList<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _isTemplate = false;
    bool _destroyed = false;
    bool _persistent = false;
    // Some component is a behaviour: only then does a change of activeInHierarchy concern
    // the world. Components leave only with their object, so it is never cleared.
    bool _hasBehaviours = false;
};

inline Transform& Component::transform() const { return _gameObject->transform; }

// The object-memory blocks that copies of trees keep while they live (their objects, the
// components whose size is known, their lists), added up by block class and then reserved:
// copies made later, within the room, take blocks that wait already.
class CopyRoom {
public:
    void add(const GameObject& original, std::size_t copies);
    void add(std::size_t bytes, std::size_t blocks);  // anything else the copies keep
    void reserve() const;

private:
    void addList(std::size_t items, std::size_t itemBytes, std::size_t copies);
    std::vector<std::size_t> _blocks = std::vector<std::size_t>(SixteenByteSizes::kClasses, 0);
};

// Shows or hides an optional object (a scene setting that may be left empty).
inline void setActive(GameObject* obj, bool active) {
    if (obj) obj->SetActive(active);
}

}  // namespace engine
