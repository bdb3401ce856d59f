#pragma once
// Room for snake bodies that outlives its owners: containers of several capacities, kept
// when their snake (or trail) is gone and handed to the next one that needs at least as
// much. When snakes are made, a ladder of larger rooms is taken with them, so that a snake
// outgrowing its room during play moves into a spare one instead of allocating; only a snake
// longer than every room falls back to allocating.
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

template <class Room>
class SpareRooms {
public:
    static constexpr int kClasses = 24;

    // Rooms of class c hold at least base << c.
    explicit SpareRooms(size_t base) : _base(base) {}

    size_t capacityOf(int c) const { return _base << c; }
    // The largest class whose size a room of this capacity reaches (0 for less than base).
    int classOf(size_t capacity) const {
        int c = 0;
        while (c + 1 < kClasses && capacityOf(c + 1) <= capacity) ++c;
        return c;
    }
    // The smallest class whose rooms hold `need`.
    int classFor(size_t need) const {
        int c = 0;
        while (c + 1 < kClasses && capacityOf(c) < need) ++c;
        return c;
    }

    // Moves the smallest spare room that holds `need` into `out`, of class `largest` at most;
    // false when there is none.
    bool take(size_t need, Room& out, int largest = kClasses - 1) {
        for (int c = classFor(need); c <= largest; ++c) {
            auto& list = _spare[size_t(c)];
            if (list.empty()) continue;
            out = std::move(list.back());
            list.pop_back();
            return true;
        }
        return false;
    }
    // Keeps a room of this capacity for later. Allocates nothing for a room that was counted
    // when it was made: each list has room for every room of its class.
    void give(Room&& room, size_t capacity) { _spare[size_t(classOf(capacity))].push_back(std::move(room)); }
    // Counts a room of this capacity that its owner made.
    void made(size_t capacity) {
        const size_t c = size_t(classOf(capacity));
        _spare[c].reserve(++_made[c]);
    }
    // Makes spare rooms of class c (make(capacity) returns one, uncounted) until `count` of
    // them exist, spare or in use.
    template <class Make>
    void keep(int c, size_t count, Make make) {
        while (_made[size_t(c)] < count) {
            made(capacityOf(c));
            give(make(capacityOf(c)), capacityOf(c));
        }
    }

    // Rooms made so far, of every class.
    size_t madeCount() const {
        size_t n = 0;
        for (size_t m : _made) n += m;
        return n;
    }

    // The ladder taken for `snakes` snakes: rooms of class c >= 1, one for every 2 * 4^c
    // snakes (rounded up): a match with 21 snakes keeps 3 of class 1 and 1 of class 2.
    static size_t LadderCount(size_t snakes, int c) {
        const size_t per = size_t(2) << (2 * c);
        return (snakes + per - 1) / per;
    }

private:
    size_t _base;
    std::array<std::vector<Room>, kClasses> _spare;
    std::array<size_t, kClasses> _made{};
};
