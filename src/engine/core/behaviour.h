#pragma once
// A component with code and a lifecycle: Awake, OnEnable, Start, Update, OnDisable, OnDestroy.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/sequence.h"

namespace engine {

class Behaviour : public Component {
public:
    Behaviour() = default;
    // Copies settings only: running sequences, callbacks and lifecycle state stay behind.
    Behaviour(const Behaviour& o) : Component(o), enabled(o.enabled) {}
    ~Behaviour() override;

    bool enabled = true;
    bool isActiveAndEnabled() const { return enabled && gameObject() && gameObject()->activeInHierarchy(); }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // A class without an Update of its own is put to sleep by this one at its first frame.
    // An override never calls it.
    virtual void Update();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Sequences: the first step runs at once, later ones on the game clock.
    // They stop when the behaviour is deactivated or destroyed.
    void StartCoroutine(Sequence seq);
    void StopAllCoroutines();
    size_t runningCoroutines() const { return _sequences.size() - _endedSlots; }
    // Room for `count` sequences at once, so that starting them allocates nothing.
    void reserveCoroutines(size_t count);

    // Timed callbacks by operation name.
    void registerOperation(const std::string& name, std::function<void()> op);
    void Invoke(const std::string& name, float delay);
    void Invoke(const std::string& name, float delay, std::function<void()> op);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

    bool isBehaviour() const final { return true; }
    void onAttached() override;
    void onDetached() override;

    // Engine side.
    bool awoken() const { return _awoken; }
    bool started() const { return _started; }
    bool updatesAsleep() const { return _asleep; }

protected:
    // For an Update that would change nothing until something else does (a stopped clip, no
    // particles left): the frame skips this behaviour until wakeUpdates(), which whatever
    // gives the Update work again must call first.
    void sleepUpdates();
    void wakeUpdates();

private:
    friend class World;
    struct Pending {
        std::string name;
        double at;
        std::function<void()> op;
        uint64_t order;
    };
    void tickSequences(double now, long long frame);
    void tickInvokes(double now);
    void compactSequences();
    void clearWakeTimes();

    // Its index in the world's list of behaviours, renewed when the list is compacted.
    uint32_t _listIndex = 0;
    uint64_t _order = 0;  // creation order
    bool _listedForTimers = false;
    bool _listedForUpdate = false;
    bool _leftListed = false;  // in the world's list of those that went inactive
    bool _asleep = false;
    bool _awoken = false;
    bool _started = false;
    bool _startParked = false;  // hidden before its Start: waits outside the queue until shown
    bool _enabledCalled = false;
    // Its object is active in the hierarchy and not destroyed. Kept beside the flags the
    // update pass reads, so that the pass touches only the behaviour it runs, not its object.
    bool _objectLive = false;
    // Where the world last found its update slot: looked at first, and used only when that
    // slot still holds this behaviour (slots move when the list is reshaped).
    mutable uint32_t _slotHint = 0;
    // In the order they were started. An ended sequence is destroyed at the end of the pass
    // that ended it, and its slot stays empty until half of the slots are.
    std::vector<Sequence> _sequences;
    // Beside each sequence: the game time its own wait ends, when it waits for a time, else
    // -infinity (NaN for an empty slot). A frame skips the sequences whose time has not come
    // without reading them, and whole runs of them by the earliest time of each run.
    std::vector<double> _wakeAt;
    static constexpr size_t kWakeRun = 32;
    std::vector<double> _runWakeAt;
    std::vector<size_t> _endedNow;  // slots that ended in this pass
    size_t _endedSlots = 0;
    std::vector<Sequence> _stopped;  // stopped while one of ours ran: destroyed once it is suspended
    bool _ticking = false;
    std::vector<Pending> _invokes;
    std::unordered_map<std::string, std::function<void()>> _operations;
};

}  // namespace engine
