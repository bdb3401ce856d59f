#pragma once
// The trail of points that a snake's head leaves behind, newest first.
#include <deque>

#include "engine/core/math.h"

namespace engine {
class GameObject;
}

struct Point {
    Point* nextPoint = nullptr;  // the next older point (towards the tail); null at the oldest
    engine::Vec3 position{};
};

// Owns all its points, those on the trail and those on its free list (the nextPoint chain of
// the sentinel poolPoint). Points are recycled, never given back while the trail lives.
class PathZelkara {
public:
    PathZelkara() = default;
    PathZelkara(const PathZelkara&) = delete;
    PathZelkara& operator=(const PathZelkara&) = delete;

    // ---- fields, in declaration order
    Point* poolPoint = &_sentinel;           // sentinel; poolPoint->nextPoint is the free list
    float minPointDistance = 0.6f;
    engine::GameObject* pointVisual = nullptr;  // declared; unused
    Point* head = nullptr;                    // the newest point; null until the first add
    Point* tempPoint = nullptr;               // the point most recently taken by addPointToHead

    // Records pos as the newest point unless the head is closer than 0.6 (squared test).
    void addPointToHead(engine::Vec3 pos);
    // First point of the free list (unlinked), else a new point.
    Point* getPathPoint();
    // Pushes the point onto the front of the free list.
    void deletePathPoint(Point* toDelete);
    // Returns every point older than toDelete to the free list (oldest first), then clears
    // toDelete->nextPoint. Nothing when toDelete is null or already the oldest.
    void deletePoint(Point* toDelete);

    // ---- inspection (tests, dumps)
    int pointCount() const;        // points on the trail
    int freeCount() const;         // points on the free list
    int allocatedCount() const { return int(_storage.size()); }

private:
    Point _sentinel;
    std::deque<Point> _storage;    // stable addresses; grows only when the free list is empty
};
