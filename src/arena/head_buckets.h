#pragma once
#include <algorithm>
#include <limits>
#include <vector>

#include "arena/player.h"
#include "engine/core/math.h"

// The heads of the match in buckets of 8 by 8 units: a candidate needs only the heads of the
// nine buckets around it to know whether one lies within 6 units.
class HeadBuckets {
public:
    // The heads of `players` as they are now, over the square 0..extent. A head outside it
    // goes to the nearest edge bucket: it can only be found by a candidate it is near.
    void build(const std::vector<Player*>& players, float extent) {
        _side = std::max(1, int(extent / kCell) + 3);
        _inner = float(_side - 2);
        const size_t buckets = size_t(_side) * size_t(_side);
        _hx.resize(players.size());
        _hy.resize(players.size());
        _hb.resize(players.size());
        // Counted two places on, so that laying out the heads moves each bucket's start where
        // the look-up reads it: afterwards bucket b holds [_start[b], _start[b + 1]).
        _start.assign(buckets + 2, 0);
        _near.assign(buckets, {kNone, kNone});
        size_t n = 0;
        for (const Player* p : players) {
            if (!p->head) continue;
            const engine::Vec3& h = p->head->Position();
            const int b = cellOf(h.x) + _side * cellOf(h.y);
            _hx[n] = h.x;
            _hy[n] = h.y;
            _hb[n] = b;
            ++_start[size_t(b) + 2];
            ++n;
        }
        for (size_t b = 2; b < buckets + 2; ++b) _start[b] += _start[b - 1];
        _x.resize(n);
        _y.resize(n);
        for (size_t h = 0; h < n; ++h) {
            const size_t at = size_t(_start[size_t(_hb[h]) + 1]++);
            _x[at] = _hx[h];
            _y[at] = _hy[h];
        }
    }

    // Remembers, per bucket, the last head that turned a candidate there away: it is
    // likely to turn away the next one too, and is tried first.
    bool anyWithin6(engine::Vec2 c) {
        const int bx = cellOf(c.x), by = cellOf(c.y);
        engine::Vec2& near = _near[size_t(bx + _side * by)];
        if (within6(near.x, near.y, c)) return true;
        // Three buckets side by side in a row are one run of the sorted heads.
        const int x0 = std::max(bx - 1, 0), x1 = std::min(bx + 1, _side - 1) + 1;
        auto rowHas = [&](int y) {
            const int* row = &_start[size_t(_side) * size_t(y)];
            for (int k = row[x0], end = row[x1]; k < end; ++k)
                if (within6(_x[size_t(k)], _y[size_t(k)], c)) {
                    near = {_x[size_t(k)], _y[size_t(k)]};
                    return true;
                }
            return false;
        };
        // The candidate's own row first: the likeliest to hold a near head.
        return rowHas(by) || (by > 0 && rowHas(by - 1)) || (by + 1 < _side && rowHas(by + 1));
    }

private:
    static constexpr float kCell = 8.0f;
    static bool within6(float x, float y, engine::Vec2 c) {
        const float dx = x - c.x, dy = y - c.y;
        return dx * dx + dy * dy < 36.0f;
    }
    // floor(v / 8) + 1 clamped to the buckets, without a library call (v / 8 is exact, and
    // values beyond the buckets or NaN clamp as the floor would).
    int cellOf(float v) const {
        const float x = v * (1.0f / kCell);
        if (x >= 0.0f && x < _inner) return int(x) + 1;  // inside the arena: no clamp
        if (!(x >= -1.0f)) return 0;
        if (x >= float(_side)) return _side - 1;
        const int t = int(x);
        return std::clamp(t - (x < float(t) ? 1 : 0) + 1, 0, _side - 1);
    }
    int _side = 1;
    float _inner = -1;  // below it, floor(v / 8) + 1 needs no clamp
    std::vector<int> _start;
    std::vector<float> _hx, _hy;  // the heads in list order, with their buckets
    std::vector<int> _hb;
    std::vector<float> _x, _y;    // the heads sorted by bucket
    static constexpr float kNone = std::numeric_limits<float>::quiet_NaN();  // never near
    std::vector<engine::Vec2> _near;
};
