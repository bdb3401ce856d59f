#pragma once
// Where the name labels over the snakes stand. A label's scene object is written only when a
// frame is drawn (or a reader asks), from the last place the match gave it: a headless match
// never touches the label objects.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class Component;
}

class NameLabels {
public:
    // The object of `label` stands at `position` (world space) from now on.
    void place(const engine::Component* label, engine::Vec3 position) {
        if (!_slots.empty())
            if (const uint32_t k = _slots[slotOf(label)]; k != 0) {
                Label& l = _labels[k - 1];
                l.position = position;
                if (!l.pending) {
                    l.pending = true;
                    ++_pendingCount;
                }
                return;
            }
        add(label, position);
    }
    // Writes every place not yet written into its label's object.
    void write();
    // Forgets every label, written or not (their objects are going).
    void clear();
    bool pending() const { return _pendingCount != 0; }

private:
    struct Label {
        const engine::Component* label;
        engine::Vec3 position;
        bool pending;
    };
    std::vector<Label> _labels;   // one per label ever placed, in the order first placed
    std::vector<uint32_t> _slots;  // open addressing by label: index + 1 into _labels, 0 free
    size_t _pendingCount = 0;
    unsigned _shift = 64;  // 64 - log2 of the slots
    // The product's high bits: labels lie a fixed stride apart, so its low bits barely vary.
    size_t home(const engine::Component* label) const {
        return size_t((uint64_t(uintptr_t(label)) * 0x9E3779B97F4A7C15ull) >> _shift);
    }
    // The slot that holds `label`, or the free one where it would go.
    size_t slotOf(const engine::Component* label) const {
        const size_t mask = _slots.size() - 1;
        size_t i = home(label);
        while (_slots[i] != 0 && _labels[_slots[i] - 1].label != label) i = (i + 1) & mask;
        return i;
    }
    void add(const engine::Component* label, engine::Vec3 position);  // one not placed before
    void grow();
};
