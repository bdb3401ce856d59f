#include "arena/head_buckets.h"

#include <bit>
#include <cstdint>

#include "arena/player.h"

namespace {
bool same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
}  // namespace

void HeadBuckets::build(const std::vector<Player*>& players, float extent) {
    _extent = extent;
    _side = std::max(1, int(extent / kCell) + 3);
    _inner = float(_side - 2);
    const size_t buckets = size_t(_side) * size_t(_side);
    // Room for a crowded arena at once, so a growing roster does not move these between
    // the snakes' own allocations.
    const size_t room = std::max(players.size(), kRoom);
    for (auto* v : {&_hx, &_hy, &_x, &_y}) v->reserve(room);
    _who.reserve(room);
    _hb.reserve(room);
    _who.resize(players.size());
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
        _who[n] = p;
        _hx[n] = h.x;
        _hy[n] = h.y;
        _hb[n] = b;
        ++_start[size_t(b) + 2];
        ++n;
    }
    _who.resize(n);
    _hx.resize(n);
    _hy.resize(n);
    _hb.resize(n);
    for (size_t b = 2; b < buckets + 2; ++b) _start[b] += _start[b - 1];
    _x.resize(n);
    _y.resize(n);
    for (size_t h = 0; h < n; ++h) {
        const size_t at = size_t(_start[size_t(_hb[h]) + 1]++);
        _x[at] = _hx[h];
        _y[at] = _hy[h];
    }
}

void HeadBuckets::update(const std::vector<Player*>& players, float extent) {
    if (extent != _extent || !patch(players)) build(players, extent);
}

bool HeadBuckets::patch(const std::vector<Player*>& players) {
    // Pair the list with the last one in order: a head of the same snake must stand exactly
    // where it stood; snakes missing in between are gone, snakes past the end are new.
    size_t gone[kMaxPatch], goneCount = 0, comeCount = 0;
    const Player* come[kMaxPatch];
    float comeX[kMaxPatch], comeY[kMaxPatch];
    const size_t n = _who.size();
    size_t j = 0;
    for (const Player* p : players) {
        if (!p->head) continue;
        const engine::Vec3& h = p->head->Position();
        for (; j < n && _who[j] != p; ++j) {
            if (goneCount == kMaxPatch) return false;
            gone[goneCount++] = j;
        }
        if (j < n) {
            if (!same(h.x, _hx[j]) || !same(h.y, _hy[j])) return false;
            ++j;
            continue;
        }
        if (comeCount == kMaxPatch) return false;
        come[comeCount] = p;
        comeX[comeCount] = h.x;
        comeY[comeCount++] = h.y;
    }
    for (; j < n; ++j) {
        if (goneCount == kMaxPatch) return false;
        gone[goneCount++] = j;
    }

    if (goneCount > 0) {
        size_t kept = gone[0];
        for (size_t g = 0; g < goneCount; ++g) {
            const size_t at = gone[g];
            eraseSorted(_hb[at], _hx[at], _hy[at]);
            const size_t next = g + 1 < goneCount ? gone[g + 1] : n;
            for (size_t k = at + 1; k < next; ++k, ++kept) {
                _who[kept] = _who[k];
                _hx[kept] = _hx[k];
                _hy[kept] = _hy[k];
                _hb[kept] = _hb[k];
            }
        }
        _who.resize(kept);
        _hx.resize(kept);
        _hy.resize(kept);
        _hb.resize(kept);
        // A remembered head may be one that is gone.
        std::fill(_near.begin(), _near.end(), engine::Vec2{kNone, kNone});
    }
    for (size_t c = 0; c < comeCount; ++c) {
        const int b = cellOf(comeX[c]) + _side * cellOf(comeY[c]);
        _who.push_back(come[c]);
        _hx.push_back(comeX[c]);
        _hy.push_back(comeY[c]);
        _hb.push_back(b);
        insertSorted(b, comeX[c], comeY[c]);
    }
    return true;
}

void HeadBuckets::eraseSorted(int bucket, float x, float y) {
    const size_t b = size_t(bucket);
    size_t at = size_t(_start[b]);
    while (!same(_x[at], x) || !same(_y[at], y)) ++at;  // it is in its bucket
    _x.erase(_x.begin() + std::ptrdiff_t(at));
    _y.erase(_y.begin() + std::ptrdiff_t(at));
    for (size_t k = b + 1; k < _start.size(); ++k) --_start[k];
}

void HeadBuckets::insertSorted(int bucket, float x, float y) {
    const size_t b = size_t(bucket);
    const auto at = std::ptrdiff_t(_start[b + 1]);
    _x.insert(_x.begin() + at, x);
    _y.insert(_y.begin() + at, y);
    for (size_t k = b + 1; k < _start.size(); ++k) ++_start[k];
}
