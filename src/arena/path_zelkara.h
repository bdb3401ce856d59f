#pragma once
// The trail of points that a snake's head leaves behind, newest first.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class GameObject;
}

// The points lie in a ring buffer: point k (0 the newest, counting towards the tail) sits
// k slots before the newest one. Dropping the oldest points only shortens the count, and a
// new point takes the slot after the newest, so a snake that has reached its size reuses
// the same slots for ever. A new trail takes the smallest ring of one that is gone, when there
// is one, so that a respawn allocates none; a trail that outgrows its ring moves into a spare
// one at least twice as large (see KeepSpareRings), and only makes one when there is none.
class PathZelkara {
public:
    // A point and the leg from it to the next older point, which never changes while both
    // are on the trail: the body placement walks legs every frame, so their lengths and
    // directions are worked out once, when the newer point is added (the same expressions
    // as the walk's, hence the same values).
    struct Node {
        engine::Vec3 position;
        float legLength2 = 0;  // (position - older).sqrMagnitude()
        engine::Vec3 legDirection;  // older - position normalised (zero when at most 0.00001 long)
        float legLength = 0;        // sqrt(legLength2)
    };

    PathZelkara();
    ~PathZelkara();
    PathZelkara(const PathZelkara&) = delete;
    PathZelkara& operator=(const PathZelkara&) = delete;

    // ---- fields, in declaration order
    float minPointDistance = 0.6f;
    engine::GameObject* pointVisual = nullptr;  // declared; unused

    // Records pos as the newest point unless the newest is closer than 0.6 (squared test).
    void addPointToHead(engine::Vec3 pos);
    // Drops every point older than point k. Nothing when k is the oldest point or beyond.
    void deletePoint(int k);

    int pointCount() const { return _count; }
    bool empty() const { return _count == 0; }
    // Point k, 0 the newest; k < pointCount().
    const engine::Vec3& point(int k) const { return node(k).position; }
    // Point k with its leg to point k + 1 (which exists when k + 1 < pointCount()).
    const Node& node(int k) const { return _ring[(_newest - uint32_t(k)) & _mask]; }
    int capacity() const { return int(_ring.size()); }

    // Makes the spare rings that `trails` trails may grow into during play (a ladder of
    // larger rings, a few per class), unless they exist already.
    static void KeepSpareRings(size_t trails);
    // Rings made so far on this thread (none is ever freed).
    static size_t RingsMade();

    // The ring as it stands, for loops that read many points while nothing is added.
    struct View {
        const Node* ring;
        uint32_t mask, newest;
        const Node& node(int k) const { return ring[(newest - uint32_t(k)) & mask]; }
    };
    View view() const { return {_ring.data(), _mask, _newest}; }

    static constexpr uint32_t kStartCapacity = 64;  // points a new trail has room for

private:
    void grow();

    std::vector<Node> _ring;
    uint32_t _mask = 0;
    uint32_t _newest = 0;  // slot of point 0
    int _count = 0;
};
