#include "engine/core/behaviour.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

Behaviour::~Behaviour() = default;

void Behaviour::onAttached() {
    if (!gameObject()->isTemplate()) gameObject()->world()->registerBehaviour(this);
}

void Behaviour::onDetached() {
    _sequences.clear();
    _invokes.clear();
    if (!gameObject()->isTemplate()) gameObject()->world()->unregisterBehaviour(this);
}

void Behaviour::StartCoroutine(Sequence seq) {
    if (!seq.valid() || !isActiveAndEnabled()) return;
    seq.handle().resume();
    if (!seq.done()) {
        _sequences.push_back(std::move(seq));
        World::get().listForTimers(this);
    }
}

void Behaviour::StopAllCoroutines() {
    if (_ticking) {
        // One of these frames is running: it must not be destroyed under itself.
        for (Sequence& s : _sequences) _stopped.push_back(std::move(s));
        _sequences.clear();
        return;
    }
    std::vector<Sequence> old;
    old.swap(_sequences);
    old.clear();
    if (_sequences.empty()) _sequences.swap(old);  // keeps the room
}

void Behaviour::tickSequences(double now, long long frame) {
    // Sequences started during this pass wait for the next frame.
    size_t n = _sequences.size();
    _ticking = true;
    for (size_t i = 0; i < n && i < _sequences.size(); ++i) {
        // By handle: a step may start sequences and so move the vector's elements.
        Sequence::tick(_sequences[i].handle(), now, frame);
        if (!isActiveAndEnabled()) break;  // stopped by its own step
    }
    _ticking = false;
    _stopped.clear();
    _sequences.erase(std::remove_if(_sequences.begin(), _sequences.end(), [](const Sequence& s) { return s.done(); }),
                     _sequences.end());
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
