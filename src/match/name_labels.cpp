/*
 * Keeps the newest position of each label in a hash table and copies the changed ones to the scene
 * objects on request.
 */
#include "match/name_labels.h"

#include <algorithm>
#include <bit>

#include "engine/core/object.h"

void NameLabels::grow() {
    // At most half the slots are in use, so probing ends at a free one. Adding the 33rd label to
    // 64 slots gives bit_ceil(132) = 256 and a shift of 56.
    _slots.assign(std::max<size_t>(64, std::bit_ceil(4 * (_labels.size() + 1))), 0);
    _shift = 64 - unsigned(std::countr_zero(_slots.size()));
    for (size_t k = 0; k < _labels.size(); ++k) _slots[slotOf(_labels[k].label)] = uint32_t(k + 1);
}

void NameLabels::add(const engine::Component* label, engine::Vec3 position) {
    if (2 * (_labels.size() + 1) > _slots.size()) grow();
    _labels.push_back({label, position, true});
    ++_pendingCount;
    _slots[slotOf(label)] = uint32_t(_labels.size());
}

void NameLabels::write() {
    if (_pendingCount == 0) return;
    for (Label& l : _labels) {
        if (!l.pending) continue;
        l.pending = false;
        l.label->transform().setPosition(l.position);
    }
    _pendingCount = 0;
}

void NameLabels::clear() {
    _labels.clear();
    _slots.clear();
    _shift = 64;
    _pendingCount = 0;
}
