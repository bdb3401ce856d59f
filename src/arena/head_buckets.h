#pragma once
#include <algorithm>
#include <limits>
#include <vector>

#include "engine/core/math.h"

class Player;

// The heads of the match in buckets of 8 by 8 units: a candidate needs only the heads of the
// nine buckets around it to know whether one lies within 6 units.
class HeadBuckets {
public:
    // The heads of `players` as they are now, over the square 0..extent. A head outside it
    // goes to the nearest edge bucket: it can only be found by a candidate it is near.
    void build(const std::vector<Player*>& players, float extent);
    // The same result as build. When the list has only lost heads and gained a few at its
    // end since the last call, every other head standing exactly where it stood (as between
    // the respawns of one frame), those few are taken out and put in instead.
    void update(const std::vector<Player*>& players, float extent);

    // Remembers, per bucket, the last head that turned a candidate there away: it is
    // likely to turn away the next one too, and is tried first.
    bool anyWithin6(engine::Vec2 c) {
        const int bx = cellOf(c.x), by = cellOf(c.y);
        return anyAround(c, bx, by, std::max(bx - 1, 0), std::min(bx + 1, _side - 1) + 1, std::max(by - 1, 0),
                         std::min(by + 1, _side - 1));
    }

    // The first candidate of `draw` (points within [lo, hi] on both axes) that no head lies
    // within 6 units of; after `attempts` rejected ones, the next one drawn, unchecked.
    // When [lo, hi] lies inside the arena, candidates skip the clamps at its edges.
    template <class Draw>
    engine::Vec2 firstClear(Draw&& draw, float lo, float hi, int attempts) {
        engine::Vec2 c = draw();
        if (lo >= 0.0f && hi < kCell * _inner) {
            for (int attempt = 0; attempt < attempts; ++attempt) {
                // Every candidate's bucket is an inner one: its neighbours are all there.
                const int bx = int(c.x * (1.0f / kCell)) + 1, by = int(c.y * (1.0f / kCell)) + 1;
                if (!anyAround(c, bx, by, bx - 1, bx + 2, by - 1, by + 1)) return c;
                c = draw();
            }
            return c;
        }
        for (int attempt = 0; attempt < attempts; ++attempt) {
            if (!anyWithin6(c)) return c;
            c = draw();
        }
        return c;
    }

private:
    static constexpr float kCell = 8.0f;
    static constexpr size_t kMaxPatch = 8;  // heads gone or come; more are built afresh
    static constexpr size_t kRoom = 256;    // heads there is room for from the first build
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
    // Heads of the buckets in columns [x0, x1) of rows y0..y1 around the candidate's bucket.
    bool anyAround(engine::Vec2 c, int bx, int by, int x0, int x1, int y0, int y1) {
        engine::Vec2& near = _near[size_t(bx + _side * by)];
        if (within6(near.x, near.y, c)) return true;
        // Three buckets side by side in a row are one run of the sorted heads.
        const float* xs = _x.data();
        const float* ys = _y.data();
        auto rowHas = [&](int y) {
            const int* row = &_start[size_t(_side) * size_t(y)];
            for (int k = row[x0], end = row[x1]; k < end; ++k)
                if (within6(xs[k], ys[k], c)) {
                    near = {xs[k], ys[k]};
                    return true;
                }
            return false;
        };
        // The candidate's own row first: the likeliest to hold a near head.
        if (rowHas(by)) return true;
        for (int y = y0; y <= y1; ++y)
            if (y != by && rowHas(y)) return true;
        return false;
    }
    bool patch(const std::vector<Player*>& players);
    void eraseSorted(int bucket, float x, float y);
    void insertSorted(int bucket, float x, float y);

    float _extent = -1;
    int _side = 1;
    float _inner = -1;  // below it, floor(v / 8) + 1 needs no clamp
    std::vector<int> _start;
    // The heads in list order, whose they are and their buckets.
    std::vector<const Player*> _who;
    std::vector<float> _hx, _hy;
    std::vector<int> _hb;
    std::vector<float> _x, _y;  // the heads sorted by bucket
    static constexpr float kNone = std::numeric_limits<float>::quiet_NaN();  // never near
    std::vector<engine::Vec2> _near;
};
