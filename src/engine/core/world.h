#pragma once
// The running game: the scene tree, lifecycle, time, scenes, input and the action queue.
#include <functional>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/input.h"
#include "engine/core/object.h"

namespace engine {

// Engine services that want a call each frame (pointer routing, web completions ...).
class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    virtual void frameStart() {}  // after the action queue, before behaviours
    virtual void lateUpdate() {}  // after behaviours, sequences and callbacks
    virtual bool runsWhileHeld() const { return false; }  // serves a cover that holds the game
};

// Something that can cover the game and hold it, as a phone's engine holds a covered app (a
// full-screen advertisement). While it holds, a step runs only the systems that serve it and
// then heldStep(): behaviours, sequences, timed callbacks, the action queue and the game
// clock stand still. The time scale is not touched.
class FrameHold {
public:
    virtual ~FrameHold() = default;
    virtual bool holding() const = 0;
    virtual void heldStep() = 0;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& get() {
        if (!_current) noWorld();
        return *_current;
    }
    static bool exists() { return _current != nullptr; }

    // ---- objects
    GameObject* createObject(const std::string& name, Transform* parent = nullptr);
    // A template: kept out of play (never updated, drawn or found) until copied.
    GameObject* createTemplate(const std::string& name);
    GameObject* instantiate(const GameObject& original, Vec3 position, Transform* parent = nullptr);
    GameObject* instantiate(const GameObject& original, Transform* parent = nullptr);
    // Makes `spare`, an earlier copy of `original` that is out of play for good (a hidden root
    // object that nothing will show again), into what instantiate(original, position) would
    // give, in the spare's own storage: the template's settings, a new identity, creation
    // order and lifecycle (its renderers draw as new ones). It keeps its place among the
    // roots, which only the searches by path, tag or type see. The spare's behaviours end
    // first as a destroyed object's do. False, with nothing changed, when the spare does not
    // qualify or its tree differs in shape from the template's.
    bool reinstantiate(GameObject& spare, const GameObject& original, Vec3 position);
    void destroy(GameObject* obj);  // at the end of the frame
    void destroyImmediate(GameObject* obj);
    void dontDestroyOnLoad(GameObject* obj);
    std::vector<GameObject*> findGameObjectsWithTag(const std::string& tag) const;
    // The same into a list the caller keeps (emptied first), so that a search every frame
    // allocates nothing once the list has grown.
    void findGameObjectsWithTag(const std::string& tag, std::vector<GameObject*>& out) const;
    GameObject* findGameObjectWithTag(const std::string& tag) const;
    GameObject* find(std::string_view path) const;  // active root path "Canvas/Menu/Play"
    template <class T>
    T* findObjectOfType() const {
        for (auto& r : _roots) {
            if (!r->activeInHierarchy()) continue;
            if (auto* t = findIn<T>(*r)) return t;
        }
        return nullptr;
    }
    const ObjectList<std::unique_ptr<GameObject>>& roots() const { return _roots; }
    // Room in the world's lists for `roots` objects at the top of the tree and `behaviours`
    // live behaviours, so that play within them grows none of the lists.
    void reserveRoom(size_t roots, size_t behaviours);
    size_t objectCount() const { return _objectCount; }
    size_t behaviourCount() const { return _behaviours.size() - _removedBehaviours; }

    // ---- scenes
    using SceneBuilder = std::function<void(World&)>;
    void registerScene(const std::string& name, SceneBuilder builder);
    bool hasScene(const std::string& name) const { return _scenes.count(name) != 0; }
    void loadScene(const std::string& name);  // at the end of the current frame
    void loadSceneNow(const std::string& name);
    const std::string& sceneName() const { return _sceneName; }
    int sceneLoads() const { return _sceneLoads; }

    // ---- time
    static constexpr float kStep = 1.0f / 60.0f;
    float deltaTime() const { return _deltaTime; }
    float unscaledDeltaTime() const { return kStep; }
    double time() const { return _time; }
    double unscaledTime() const { return _unscaledTime; }
    long long frameCount() const { return _frame; }  // every step, held ones included
    long long heldFrames() const { return _heldFrames; }
    float timeScale() const { return _timeScale; }
    void setTimeScale(float s) { _timeScale = s < 0 ? 0 : s; }
    int targetFrameRate() const { return _targetFrameRate; }
    void setTargetFrameRate(int fps) { _targetFrameRate = fps; }

    // ---- the frame
    void step();  // one fixed step of the game
    void addSystem(FrameSystem* s);
    void removeSystem(FrameSystem* s);
    // State that the game keeps outside its scene objects between drawings is written into
    // them by these hooks; a renderer calls prepareDraw() before it draws. Process-wide.
    static void addDrawHook(void (*hook)());
    static void prepareDraw();
    void setHold(FrameHold* h) { _hold = h; }
    FrameHold* hold() const { return _hold; }

    // ---- input, fed by the backend before step()
    void pushPointer(const PointerEvent& e) { _pendingPointers.push_back(e); }
    void pressKey(const std::string& key) { _pendingKeys.insert(key); }
    void typeText(const std::string& text) { _pendingText += text; }
    void holdKey(const std::string& key, bool held) { _pendingHolds.emplace_back(key, held); }
    void setStick(Vec2 v) { _pendingStick = v; }  // a pad's left stick, y up, each axis in [-1, 1]
    // Most frames have no keys: then the sets are not searched.
    bool keyDown(const std::string& key) const { return !_keys.empty() && _keys.count(key) != 0; }
    bool keyHeld(const std::string& key) const { return !_held.empty() && _held.count(key) != 0; }
    bool anyKeyHeld() const { return !_held.empty(); }
    Vec2 stick() const { return _stick; }
    // The input that the next step takes in, as it stands (a recorder reads it).
    const std::vector<PointerEvent>& pendingPointers() const { return _pendingPointers; }
    const std::unordered_set<std::string>& pendingKeys() const { return _pendingKeys; }
    const std::vector<std::pair<std::string, bool>>& pendingHolds() const { return _pendingHolds; }
    const std::optional<Vec2>& pendingStick() const { return _pendingStick; }
    const std::string& pendingText() const { return _pendingText; }
    const std::vector<PointerEvent>& pointerEvents() const { return _pointers; }
    const std::string& textInput() const { return _text; }

    // ---- any thread may enqueue; runs at the start of the next frame
    void enqueueMainThread(std::function<void()> action);

    // ---- engine side
    void registerBehaviour(Behaviour* b);
    void listForTimers(Behaviour* b);  // it has sequences or callbacks to tick
    void setUpdateAwake(Behaviour* b, bool awake);  // Behaviour::sleepUpdates / wakeUpdates
    void unregisterBehaviour(Behaviour* b);
    void onActiveChanged(GameObject* obj, bool nowActive);
    bool building() const { return _building; }
    // Objects made while a scene is built wait for Awake until the build is done.
    void beginBuild() { _building = true; }
    void endBuild();

private:
    static inline World* _current = nullptr;
    [[noreturn]] static void noWorld();
    template <class T>
    static T* findIn(const GameObject& o) {
        if (!o.activeInHierarchy()) return nullptr;
        if (auto* t = o.GetComponent<T>()) return t;
        for (auto& c : o.children())
            if (auto* t = findIn<T>(*c)) return t;
        return nullptr;
    }
    GameObject* copyTree(const GameObject& original, const Vec3* position, Transform* parent);
    CloneMap& takeCloneMap();  // one per nesting depth of copies; give back with --_cloneDepth
    static bool sameShape(const GameObject& a, const GameObject& b);
    void renewTree(GameObject& o, const GameObject& src, CloneMap& map, GameObject* parent);
    void processDestroys();
    void runActionQueue();
    void collectTag(const GameObject& o, const std::string& tag, std::vector<GameObject*>& out) const;
    std::unique_ptr<GameObject> cloneTree(const GameObject& src, CloneMap& map, GameObject* parent);
    void remapTree(GameObject* copy, const CloneMap& map);
    void detachFromParent(GameObject* obj, std::unique_ptr<GameObject>& out);
    void markDestroyed(GameObject* obj);
    // As a destroyed object's behaviours end: disabled and stopped, then told of their end.
    static void endBehaviours(const std::vector<Behaviour*>& bs);

    friend class GameObject;
    friend class Transform;

    ObjectList<std::unique_ptr<GameObject>> _roots;
    ObjectList<std::unique_ptr<GameObject>> _templates;
    std::vector<Behaviour*> _behaviours;  // creation order; null where removed
    size_t _removedBehaviours = 0;
    std::vector<Behaviour*> _startQueue;  // awoken, waiting for Start
    std::vector<Behaviour*> _timed;       // with sequences or timed callbacks, creation order
    std::vector<Behaviour*>* _starting = nullptr;
    size_t _startCursor = 0;  // the entry of *_starting being started, and its order
    uint64_t _startOrder = 0;
    void unparkForStart(Behaviour* b);
    // Behaviours of active objects, creation order; before the frame's updates, the entries
    // whose object went inactive are dropped and new ones merged in. Each slot keeps the
    // behaviour's order (for finding it without reading the behaviour) and whether it is
    // awake: the frame passes over sleeping ones without touching them.
    struct UpdateSlot {
        Behaviour* b;
        uint64_t order;
        bool awake;
    };
    std::vector<UpdateSlot> _updating;
    std::vector<Behaviour*> _updatingAdds;
    std::vector<Behaviour*> _updatingLeft;  // listed ones whose object went inactive since
    size_t _updatingHoles = 0;              // emptied slots, each keeping its order
    size_t _updateCursor = SIZE_MAX;        // the slot being updated
    UpdateSlot* findUpdateSlot(const Behaviour* b);
    // One bit per slot, set where the slot is awake: the pass goes from one awake slot to
    // the next without reading the sleeping ones.
    std::vector<uint64_t> _awakeBits;
    // Beside the bits, each slot's behaviour again, packed: all the pass reads of a slot.
    std::vector<Behaviour*> _slotBehaviours;
    void setAwakeBit(size_t slot, bool awake) {
        const uint64_t bit = uint64_t(1) << (slot % 64);
        _awakeBits[slot / 64] = awake ? _awakeBits[slot / 64] | bit : _awakeBits[slot / 64] & ~bit;
    }
    void refillAwakeBits(size_t from);  // the bits and packed behaviours of the slots from `from` on
    void emptyUpdateSlot(UpdateSlot& slot);
    size_t reshapeUpdating();  // the first slot that moved, SIZE_MAX when none did
    // Spare buffers that the frame swaps its lists with, so that a steady frame allocates nothing.
    std::vector<Behaviour*> _addsSpare, _dueSpare, _leftSpare;
    std::vector<UpdateSlot> _mergeSpare;
    std::vector<std::unique_ptr<CloneMap>> _cloneMaps;  // reused by copyTree, one per depth
    size_t _cloneDepth = 0;
    std::vector<GameObject*> _destroySpare;
    std::vector<Behaviour*> _endingSpare;
    std::vector<std::function<void()>> _queueSpare;
    void listForUpdate(Behaviour* b);
    void compactUpdating();
    uint64_t _nextBehaviourOrder = 1;
    void awake(Behaviour* b);
    void wake(Behaviour* b);      // Awake if not yet, then OnEnable if active and enabled
    void wakeFrom(size_t first);  // every behaviour from there on that sleeps on an active object
    std::vector<GameObject*> _toDestroy;
    size_t _objectCount = 0;
    uint64_t _nextId = 1;

    std::unordered_map<std::string, SceneBuilder> _scenes;
    std::string _sceneName;
    std::string _pendingScene;
    int _sceneLoads = 0;
    bool _building = false;

    float _deltaTime = kStep;
    double _time = 0;
    double _unscaledTime = 0;
    long long _frame = 0;
    long long _heldFrames = 0;
    FrameHold* _hold = nullptr;
    float _timeScale = 1;
    int _targetFrameRate = 60;

    std::vector<FrameSystem*> _systems;

    static constexpr size_t kPointerRoom = 32;
    std::vector<PointerEvent> _pendingPointers, _pointers;
    std::unordered_set<std::string> _pendingKeys, _keys;
    std::string _pendingText, _text;
    std::vector<std::pair<std::string, bool>> _pendingHolds;
    std::unordered_set<std::string> _held;
    std::optional<Vec2> _pendingStick;
    Vec2 _stick{};

    std::mutex _queueMutex;
    std::vector<std::function<void()>> _queue;
};

// Short forms for game code.
namespace Time {
inline float deltaTime() { return World::get().deltaTime(); }
inline double time() { return World::get().time(); }
inline long long frameCount() { return World::get().frameCount(); }
inline float timeScale() { return World::get().timeScale(); }
inline void setTimeScale(float s) { World::get().setTimeScale(s); }
}  // namespace Time

inline GameObject* Instantiate(const GameObject& original, Vec3 position, Transform* parent = nullptr) {
    return World::get().instantiate(original, position, parent);
}
inline void Destroy(GameObject* obj) { World::get().destroy(obj); }

}  // namespace engine
