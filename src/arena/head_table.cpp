#include "arena/head_table.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "arena/player.h"

namespace {
// How many snakes may leave the list between two snakes that stay, for the later one to keep
// its row without reading the snake again.
constexpr size_t kLookAhead = 4;
}  // namespace

HeadTable& HeadTable::get() {
    static HeadTable& table = *new HeadTable;  // outlives every snake, static ones included
    return table;
}

HeadTable::HeadTable() {
    constexpr float inf = std::numeric_limits<float>::infinity();
    _slots.resize(1);
    _slots[kNone].pose.position = {inf, inf, inf};
}

uint32_t HeadTable::slotOf(const GameObj& record) const {
    const auto at = reinterpret_cast<std::uintptr_t>(&record.Pose());
    const auto base = reinterpret_cast<std::uintptr_t>(_slots.data());
    if (at < base || at >= base + _slots.size() * sizeof(Slot)) return kNone;
    const std::uintptr_t offset = at - base;
    if (offset % sizeof(Slot) != offsetof(Slot, pose)) return kNone;
    const auto s = uint32_t(offset / sizeof(Slot));
    return s != kNone && _slots[s].record == &record ? s : kNone;
}

void HeadTable::bind(GameObj& record) {
    if (slotOf(record) != kNone) return;
    if (_free.empty()) {
        const size_t old = _slots.size();
        const size_t grown = std::max<size_t>(256, 2 * old);
        _slots.resize(grown);
        for (size_t s = 1; s < old; ++s)
            if (_slots[s].record) _slots[s].record->keepPoseIn(&_slots[s].pose);
        _free.reserve(grown);
        for (size_t s = grown; s-- > old;) _free.push_back(uint32_t(s));
    }
    const uint32_t s = _free.back();
    _free.pop_back();
    Slot& slot = _slots[s];
    slot.pose = record.Pose();
    slot.record = &record;
    slot.binding = ++_nextBinding;
    record.keepPoseIn(&slot.pose);
    ++_changes;
}

void HeadTable::unbind(GameObj& record) {
    const uint32_t s = slotOf(record);
    if (s == kNone) return;
    record.keepPoseHere();
    Slot& slot = _slots[s];
    slot.record = nullptr;
    slot.binding = ++_nextBinding;
    slot.pose = {};
    _free.push_back(s);
    ++_changes;
}

uint32_t HeadTable::rowOf(const Player* p, bool& bound) const {
    bound = true;
    if (!p || !p->head) return kNone;
    const uint32_t s = slotOf(*p->head);
    bound = s != kNone;
    return s;
}

const std::vector<uint32_t>* HeadTable::rowsOf(const std::vector<Player*>& list) {
    const size_t n = list.size();
    const size_t old = _listed.size();
    if (_rowsAt == _changes && n == old && (n == 0 || std::memcmp(list.data(), _listed.data(), n * sizeof(Player*)) == 0))
        return _allBound ? &_rows : nullptr;

    // An old row still holds while its slot is bound as it was when the row was read.
    const bool bindingsMoved = _rowsAt != _changes;
    auto holds = [&](size_t k) {
        const uint32_t r = _rows[k];
        return r != kNone && (!bindingsMoved || _slots[r].binding == _rowBindings[k]);
    };
    _newRows.resize(n);
    _newBindings.resize(n);
    bool allBound = true;
    size_t j = 0;  // the first entry of the old list not yet met again
    for (size_t i = 0; i < n; ++i) {
        const Player* p = list[i];
        // Snakes that left the list before this one (a few at most) are stepped over.
        size_t k = j;
        while (k < old && k < j + kLookAhead && _listed[k] != p) ++k;
        if (k < old && _listed[k] == p) {
            j = k + 1;
            if (holds(k)) {
                _newRows[i] = _rows[k];
                _newBindings[i] = _rowBindings[k];
                continue;
            }
        }
        bool bound;
        const uint32_t row = rowOf(p, bound);
        allBound = allBound && bound;
        _newRows[i] = row;
        _newBindings[i] = _slots[row].binding;
    }
    _rows.swap(_newRows);
    _rowBindings.swap(_newBindings);
    _listed.assign(list.begin(), list.end());
    _rowsAt = _changes;
    _allBound = allBound;
    return _allBound ? &_rows : nullptr;
}
