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
            for (size_t i = home(label); _slots[i] != 0; i = (i + 1) & (_slots.size() - 1)) {
                Label& l = _labels[_slots[i] - 1];
                if (l.label != label) continue;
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
    size_t slotOf(const engine::Component* label) const;
    void add(const engine::Component* label, engine::Vec3 position);  // one not placed before
    void grow();
};
