#include "engine/core/behaviour.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

Behaviour::~Behaviour() = default;

void Behaviour::Update() { sleepUpdates(); }

// Only a behaviour with an update slot has one to change (never a template's): one waiting to
// be listed takes its state when it is. So its object is not read.
void Behaviour::sleepUpdates() {
    if (_asleep) return;
    _asleep = true;
    if (_listedForUpdate) World::get().setUpdateAwake(this, false);
}

void Behaviour::wakeUpdates() {
    if (!_asleep) return;
    _asleep = false;
    if (_listedForUpdate) World::get().setUpdateAwake(this, true);
}

void Behaviour::onAttached() {
    if (!gameObject()->isTemplate()) gameObject()->world()->registerBehaviour(this);
}

namespace {
constexpr double kNever = std::numeric_limits<double>::infinity();

// The earlier of two wake times; an empty slot's NaN counts as never.
double Earlier(double a, double b) { return b < a ? b : a; }
}  // namespace

// The wake times run beside _sequences slot for slot: they go whenever the sequences go.
void Behaviour::clearWakeTimes() {
    _wakeAt.clear();
    _runWakeAt.clear();
    _endedSlots = 0;
}

void Behaviour::onDetached() {
    _sequences.clear();
    clearWakeTimes();
    _invokes.clear();
    if (!gameObject()->isTemplate()) gameObject()->world()->unregisterBehaviour(this);
}

void Behaviour::StartCoroutine(Sequence seq) {
    if (!seq.valid() || !isActiveAndEnabled()) return;
    seq.handle().resume();
    if (!seq.done()) {
        _wakeAt.push_back(Sequence::wakeTime(seq.handle()));
        const size_t run = (_wakeAt.size() - 1) / kWakeRun;
        if (run == _runWakeAt.size()) _runWakeAt.push_back(kNever);
        _runWakeAt[run] = Earlier(_runWakeAt[run], _wakeAt.back());
        _sequences.push_back(std::move(seq));
        World::get().listForTimers(this);
    }
}

void Behaviour::reserveCoroutines(size_t count) {
    _sequences.reserve(count);
    _wakeAt.reserve(count);
    _runWakeAt.reserve(count / kWakeRun + 1);
    _endedNow.reserve(count);
}

void Behaviour::StopAllCoroutines() {
    if (_ticking) {
        // One of these frames is running: it must not be destroyed under itself.
        for (Sequence& s : _sequences) _stopped.push_back(std::move(s));
        _sequences.clear();
        clearWakeTimes();
        return;
    }
    std::vector<Sequence> old;
    old.swap(_sequences);
    clearWakeTimes();
    old.clear();
    if (_sequences.empty()) _sequences.swap(old);  // keeps the room
}

void Behaviour::tickSequences(double now, long long frame) {
    const double due = dueBy(now);
    // Sequences started during this pass wait for the next frame.
    size_t n = _sequences.size();
    _ticking = true;
    _endedNow.clear();
    bool stopped = false;
    for (size_t run = 0; !stopped && run * kWakeRun < n && run < _runWakeAt.size(); ++run) {
        if (!(due >= _runWakeAt[run])) continue;  // no wait in this run has ended
        const size_t first = run * kWakeRun;
        for (size_t i = first; i < first + kWakeRun && i < n && i < _sequences.size(); ++i) {
            // Its time has not come: the step would find it not ready and change nothing.
            if (!(due >= _wakeAt[i])) continue;
            // By handle: a step may start sequences and so move the vector's elements.
            Sequence::tick(_sequences[i].handle(), now, frame);
            if (i < _sequences.size()) {
                _wakeAt[i] = Sequence::wakeTime(_sequences[i].handle());
                if (std::isnan(_wakeAt[i])) _endedNow.push_back(i);
            }
            if (!isActiveAndEnabled()) {  // stopped by its own step
                stopped = true;
                break;
            }
        }
        if (run < _runWakeAt.size()) {
            double earliest = kNever;
            for (size_t i = first; i < first + kWakeRun && i < _wakeAt.size(); ++i) earliest = Earlier(earliest, _wakeAt[i]);
            _runWakeAt[run] = earliest;
        }
    }
    _ticking = false;
    _stopped.clear();
    for (size_t i : _endedNow)
        if (i < _sequences.size() && std::isnan(_wakeAt[i]) && _sequences[i].valid()) {
            _sequences[i] = Sequence();
            ++_endedSlots;
        }
    if (_endedSlots * 2 >= _sequences.size() && _endedSlots > 0) compactSequences();
}

void Behaviour::compactSequences() {
    size_t w = 0;
    for (size_t i = 0; i < _sequences.size(); ++i) {
        if (!_sequences[i].valid()) continue;
        if (w != i) {
            _sequences[w] = std::move(_sequences[i]);
            _wakeAt[w] = _wakeAt[i];
        }
        ++w;
    }
    _sequences.resize(w);
    _wakeAt.resize(w);
    _endedSlots = 0;
    _runWakeAt.assign((w + kWakeRun - 1) / kWakeRun, kNever);
    for (size_t i = 0; i < w; ++i) _runWakeAt[i / kWakeRun] = Earlier(_runWakeAt[i / kWakeRun], _wakeAt[i]);
}

void Behaviour::registerOperation(const std::string& name, std::function<void()> op) {
    _operations[name] = std::move(op);
}

void Behaviour::Invoke(const std::string& name, float delay) {
    auto it = _operations.find(name);
    if (it == _operations.end()) {
        Log::warning("Invoke: no operation named " + name);
        return;
    }
    Invoke(name, delay, it->second);
}

void Behaviour::Invoke(const std::string& name, float delay, std::function<void()> op) {
    static uint64_t order = 0;
    _invokes.push_back({name, World::get().time() + double(delay < 0 ? 0 : delay), std::move(op), order++});
    World::get().listForTimers(this);
}

void Behaviour::CancelInvoke(const std::string& name) {
    std::erase_if(_invokes, [&](const Pending& p) { return p.name == name; });
}

void Behaviour::CancelInvoke() { _invokes.clear(); }

bool Behaviour::IsInvoking(const std::string& name) const {
    return std::any_of(_invokes.begin(), _invokes.end(), [&](const Pending& p) { return p.name == name; });
}

void Behaviour::tickInvokes(double now) {
    while (!_invokes.empty()) {
        // Earliest due first; equal times in the order they were asked for.
        auto it = std::min_element(_invokes.begin(), _invokes.end(), [](const Pending& a, const Pending& b) {
            return a.at != b.at ? a.at < b.at : a.order < b.order;
        });
        if (it->at > dueBy(now)) return;
        auto op = std::move(it->op);
        _invokes.erase(it);
        if (op) op();
        if (!gameObject() || gameObject()->isDestroyed()) return;
    }
}

}  // namespace engine
