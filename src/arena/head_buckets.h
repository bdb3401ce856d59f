#pragma once
#include <algorithm>
#include <cmath>
#include <vector>

#include "arena/player.h"
#include "engine/core/math.h"

// The heads of the match in buckets of 8 by 8 units: a candidate needs only the heads of the
// nine buckets around it to know whether one lies within 6 units.
class HeadBuckets {
public:
    // Heads beyond minExtent widen the grid.
    void build(const std::vector<Player*>& players, float minExtent) {
        _heads.clear();
        float extent = minExtent;
        for (Player* p : players)
            if (p->head) {
                _heads.push_back(p->head->Position().xy());
                extent = std::max({extent, _heads.back().x, _heads.back().y});
            }
        _side = std::max(1, int(extent / kCell) + 3);
        // Counted two places on, so that laying out the heads moves each bucket's start where
        // the look-up reads it: afterwards bucket b holds _sorted[_start[b] .. _start[b + 1]).
        _start.assign(size_t(_side) * size_t(_side) + 2, 0);
        _sorted.resize(_heads.size());
        _bucketOf.resize(_heads.size());
        for (size_t h = 0; h < _heads.size(); ++h) ++_start[(_bucketOf[h] = bucket(_heads[h])) + 2];
        for (size_t b = 1; b < _start.size(); ++b) _start[b] += _start[b - 1];
        for (size_t h = 0; h < _heads.size(); ++h) _sorted[size_t(_start[_bucketOf[h] + 1]++)] = _heads[h];
    }
    bool anyWithin6(engine::Vec2 c) const {
        const int bx = cellOf(c.x), by = cellOf(c.y);
        for (int y = std::max(by - 1, 0); y <= std::min(by + 1, _side - 1); ++y)
            for (int x = std::max(bx - 1, 0); x <= std::min(bx + 1, _side - 1); ++x) {
                const size_t b = size_t(x + _side * y);
                for (int k = _start[b]; k < _start[b + 1]; ++k)
                    if ((_sorted[size_t(k)] - c).sqrMagnitude() < 36.0f) return true;
            }
        return false;
    }

private:
    static constexpr float kCell = 8.0f;
    // floor(v / 8) + 1 clamped to the buckets, without a library call (v / 8 is exact, and
    // values beyond the buckets or NaN clamp as the floor would).
    int cellOf(float v) const {
        const float x = v * (1.0f / kCell);
        if (!(x >= -1.0f)) return 0;
        if (x >= float(_side)) return _side - 1;
        const int t = int(x);
        return std::clamp(t - (x < float(t) ? 1 : 0) + 1, 0, _side - 1);
    }
    size_t bucket(engine::Vec2 h) const { return size_t(cellOf(h.x) + _side * cellOf(h.y)); }
    int _side = 1;
    std::vector<int> _start;
    std::vector<size_t> _bucketOf;
    std::vector<engine::Vec2> _heads, _sorted;
};
