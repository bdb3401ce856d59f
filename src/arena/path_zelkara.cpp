#include "arena/path_zelkara.h"

#include <algorithm>
#include <cmath>

#include "arena/spare_rooms.h"

namespace {
using Ring = std::vector<PathZelkara::Node>;

// The rings of trails that are gone and the ladder of larger ones, for the trails of this
// thread. Every ring's size is a power of two.
SpareRooms<Ring>& SpareRings() {
    thread_local auto* spare = new SpareRooms<Ring>(PathZelkara::kStartCapacity);  // outlives static trails
    return *spare;
}

Ring NewRing(size_t size) {
    SpareRings().made(size);
    return Ring(size);
}
}  // namespace

PathZelkara::PathZelkara() {
    // The smallest ring: the larger ones stay for trails that grow.
    if (!SpareRings().take(kStartCapacity, _ring, 0)) _ring = NewRing(kStartCapacity);
    _mask = uint32_t(_ring.size()) - 1;
}

PathZelkara::~PathZelkara() {
    const size_t size = _ring.size();
    SpareRings().give(std::move(_ring), size);
}

void PathZelkara::KeepSpareRings(size_t trails) {
    // A trail needs about twice as many points as its snake has parts once the snake is
    // thick, so the ladder of rings reaches one class further than the snakes' rooms.
    auto& spare = SpareRings();
    for (int c = 1; c <= 4; ++c)
        spare.keep(c, spare.LadderCount(trails, std::max(1, c - 1)), [](size_t size) { return Ring(size); });
}

size_t PathZelkara::RingsMade() { return SpareRings().madeCount(); }

void PathZelkara::addPointToHead(engine::Vec3 pos) {
    Node n;
    n.position = pos;
    if (_count > 0) {
        const engine::Vec3& h = point(0);
        float dx = h.x - pos.x, dy = h.y - pos.y, dz = h.z - pos.z;
        const float d2 = dx * dx + dy * dy + dz * dz;
        if (d2 < minPointDistance * minPointDistance) return;
        n.legLength2 = d2;
        n.legLength = std::sqrt(d2);
        const float m = n.legLength;
        if (m > 1e-5f) n.legDirection = {dx / m, dy / m, dz / m};
    }
    if (_count == int(_ring.size())) grow();
    _newest = (_newest + 1) & _mask;
    _ring[_newest] = n;
    ++_count;
}

void PathZelkara::deletePoint(int k) {
    if (k >= 0 && k + 1 < _count) _count = k + 1;
}

void PathZelkara::grow() {
    // Unrolled into the new ring oldest first, so that the newest ends at the last slot.
    Ring ring;
    if (!SpareRings().take(_ring.size() * 2, ring)) ring = NewRing(_ring.size() * 2);
    for (int k = 0; k < _count; ++k) ring[size_t(_count - 1 - k)] = node(k);
    _ring.swap(ring);
    const size_t old = ring.size();
    SpareRings().give(std::move(ring), old);
    _mask = uint32_t(_ring.size()) - 1;
    _newest = uint32_t(_count - 1) & _mask;
}
