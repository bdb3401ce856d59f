#include "arena/path_zelkara.h"

void PathZelkara::addPointToHead(engine::Vec3 pos) {
    if (_count > 0) {
        const engine::Vec3& h = point(0);
        float dx = h.x - pos.x, dy = h.y - pos.y, dz = h.z - pos.z;
        if (dx * dx + dy * dy + dz * dz < minPointDistance * minPointDistance) return;
    }
    if (_count == int(_ring.size())) grow();
    _newest = (_newest + 1) & _mask;
    _ring[_newest] = pos;
    ++_count;
}

void PathZelkara::deletePoint(int k) {
    if (k >= 0 && k + 1 < _count) _count = k + 1;
}

void PathZelkara::grow() {
    // Unrolled into the new ring oldest first, so that the newest ends at the last slot.
    std::vector<engine::Vec3> ring(_ring.size() * 2);
    for (int k = 0; k < _count; ++k) ring[size_t(_count - 1 - k)] = point(k);
    _ring.swap(ring);
    _mask = uint32_t(_ring.size()) - 1;
    _newest = uint32_t(_count - 1) & _mask;
}
