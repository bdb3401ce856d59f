#pragma once
// Every snake head's position, scale and angle, side by side. A head record bound here keeps
// its pose in a slot of this table instead of in itself, so whatever writes the head writes
// the table, and a pass over all heads reads one short slot per snake instead of a snake and
// its head record.
#include <cstdint>
#include <vector>

#include "arena/game_obj.h"

class Player;

class HeadTable {
public:
    // Slot 0 is no head: it lies infinitely far away, so no distance test keeps it.
    static constexpr uint32_t kNone = 0;

    struct Slot {
        PartPose pose;
        uint32_t binding = 0;       // changes whenever the slot is bound or freed
        GameObj* record = nullptr;  // the head keeping its pose here
    };

    static HeadTable& get();

    // The record's pose moves into a free slot (its values along); it keeps it there until
    // unbind, which takes the values back into the record. The table grows at a new peak of
    // heads, moving the slots: the bound records follow.
    void bind(GameObj& record);
    void unbind(GameObj& record);
    // The slot a record keeps its pose in, kNone when it keeps its own.
    uint32_t slotOf(const GameObj& record) const;
    const Slot& slot(uint32_t s) const { return _slots[s]; }

    // A snake list as slots in list order: entry i is the slot of list[i]'s head, kNone for a
    // null entry or a snake without a head. Null when a head in the list is not bound here
    // (set from outside SetHead): then only the snakes themselves can tell. Checked against
    // the list and the bindings at every call; only entries that changed read their snakes.
    const std::vector<uint32_t>* rowsOf(const std::vector<Player*>& list);

private:
    HeadTable();
    uint32_t rowOf(const Player* p, bool& bound) const;

    std::vector<Slot> _slots;
    std::vector<uint32_t> _free;
    uint32_t _nextBinding = 0;
    uint64_t _changes = 0;  // bindings made or undone

    // The last list asked for, as it was then.
    std::vector<Player*> _listed;
    std::vector<uint32_t> _rows, _rowBindings;
    std::vector<uint32_t> _newRows, _newBindings;
    uint64_t _rowsAt = ~uint64_t(0);
    bool _allBound = false;
};
