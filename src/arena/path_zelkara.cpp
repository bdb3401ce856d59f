#include "arena/path_zelkara.h"

#include <cmath>

namespace {
// The rings of trails that are gone, for the next trails of this thread.
std::vector<std::vector<PathZelkara::Node>>& SpareRings() {
    thread_local auto* spare = new std::vector<std::vector<PathZelkara::Node>>;  // outlives static trails
    return *spare;
}
}  // namespace

PathZelkara::PathZelkara() {
    auto& spare = SpareRings();
    if (!spare.empty()) {
        _ring = std::move(spare.back());
        spare.pop_back();
    } else {
        _ring.resize(kStartCapacity);
    }
    _mask = uint32_t(_ring.size()) - 1;
}

PathZelkara::~PathZelkara() { SpareRings().push_back(std::move(_ring)); }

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
    std::vector<Node> ring(_ring.size() * 2);
    for (int k = 0; k < _count; ++k) ring[size_t(_count - 1 - k)] = node(k);
    _ring.swap(ring);
    _mask = uint32_t(_ring.size()) - 1;
    _newest = uint32_t(_count - 1) & _mask;
}
