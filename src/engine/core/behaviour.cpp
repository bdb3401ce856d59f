#include "engine/core/behaviour.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

Behaviour::~Behaviour() = default;

void Behaviour::Update() { sleepUpdates(); }

void Behaviour::sleepUpdates() {
    if (_asleep) return;
    _asleep = true;
    if (gameObject() && !gameObject()->isTemplate()) gameObject()->world()->setUpdateAwake(this, false);
}

void Behaviour::wakeUpdates() {
    if (!_asleep) return;
    _asleep = false;
    if (gameObject() && !gameObject()->isTemplate()) gameObject()->world()->setUpdateAwake(this, true);
}

void Behaviour::onAttached() {
    if (!gameObject()->isTemplate()) gameObject()->world()->registerBehaviour(this);
}

namespace {
// Not a number for a sequence that has ended (it is dropped after the pass).
double WakeAt(const Sequence& s) {
    const Sequence::Handle h = s.handle();
    if (!h || h.done()) return std::numeric_limits<double>::quiet_NaN();
    if (h.promise().waitKind != Sequence::promise_type::Wait::Time) return -std::numeric_limits<double>::infinity();
    const double at = h.promise().resumeAt;
    return std::isnan(at) ? std::numeric_limits<double>::infinity() : at;  // never ready, either way
}
}  // namespace

void Behaviour::onDetached() {
    _sequences.clear();
    _wakeAt.clear();
    _invokes.clear();
    if (!gameObject()->isTemplate()) gameObject()->world()->unregisterBehaviour(this);
}

void Behaviour::StartCoroutine(Sequence seq) {
    if (!seq.valid() || !isActiveAndEnabled()) return;
    seq.handle().resume();
    if (!seq.done()) {
        _wakeAt.push_back(WakeAt(seq));
        _sequences.push_back(std::move(seq));
        World::get().listForTimers(this);
    }
}

void Behaviour::StopAllCoroutines() {
    if (_ticking) {
        // One of these frames is running: it must not be destroyed under itself.
        for (Sequence& s : _sequences) _stopped.push_back(std::move(s));
        _sequences.clear();
        _wakeAt.clear();
        return;
    }
    std::vector<Sequence> old;
    old.swap(_sequences);
    _wakeAt.clear();
    old.clear();
    if (_sequences.empty()) _sequences.swap(old);  // keeps the room
}

void Behaviour::tickSequences(double now, long long frame) {
    // Sequences started during this pass wait for the next frame.
    size_t n = _sequences.size();
    _ticking = true;
    bool anyDone = false;  // only a sequence that went on can have ended
    for (size_t i = 0; i < n && i < _sequences.size(); ++i) {
        // Its time has not come: the step would find it not ready and change nothing.
        if (!(now + 1e-9 >= _wakeAt[i])) continue;
        // By handle: a step may start sequences and so move the vector's elements.
        Sequence::tick(_sequences[i].handle(), now, frame);
        if (i < _sequences.size()) {
            _wakeAt[i] = WakeAt(_sequences[i]);
            anyDone = anyDone || std::isnan(_wakeAt[i]);
        }
        if (!isActiveAndEnabled()) break;  // stopped by its own step
    }
    _ticking = false;
    _stopped.clear();
    if (!anyDone) return;
    size_t w = 0;
    for (size_t i = 0; i < _sequences.size(); ++i) {
        if (std::isnan(_wakeAt[i])) continue;
        if (w != i) {
            _sequences[w] = std::move(_sequences[i]);
            _wakeAt[w] = _wakeAt[i];
        }
        ++w;
    }
    _sequences.resize(w);
    _wakeAt.resize(w);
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
        if (it->at > now + 1e-9) return;
        auto op = std::move(it->op);
        _invokes.erase(it);
        if (op) op();
        if (!gameObject() || gameObject()->isDestroyed()) return;
    }
}

}  // namespace engine
