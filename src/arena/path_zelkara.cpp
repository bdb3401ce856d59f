#include "arena/path_zelkara.h"

void PathZelkara::addPointToHead(engine::Vec3 pos) {
    if (head) {
        float dx = head->position.x - pos.x, dy = head->position.y - pos.y, dz = head->position.z - pos.z;
        if (dx * dx + dy * dy + dz * dz < minPointDistance * minPointDistance) return;
    }
    Point* p = getPathPoint();
    tempPoint = p;
    p->position = pos;
    p->nextPoint = head;
    head = p;
}

Point* PathZelkara::getPathPoint() {
    if (Point* p = poolPoint->nextPoint) {
        poolPoint->nextPoint = p->nextPoint;
        p->nextPoint = nullptr;
        return p;
    }
    return &_storage.emplace_back();
}

void PathZelkara::deletePathPoint(Point* toDelete) {
    toDelete->nextPoint = poolPoint->nextPoint;
    poolPoint->nextPoint = toDelete;
}

void PathZelkara::deletePoint(Point* toDelete) {
    if (!toDelete || !toDelete->nextPoint) return;
    // Pushing the older points one by one onto the front, oldest first, leaves them on the
    // free list in trail order (newest of them first) ahead of what was there: splice the run.
    Point* first = toDelete->nextPoint;
    Point* last = first;
    while (last->nextPoint) last = last->nextPoint;
    last->nextPoint = poolPoint->nextPoint;
    poolPoint->nextPoint = first;
    toDelete->nextPoint = nullptr;
}

int PathZelkara::pointCount() const {
    int n = 0;
    for (const Point* p = head; p; p = p->nextPoint) ++n;
    return n;
}

int PathZelkara::freeCount() const {
    int n = 0;
    for (const Point* p = poolPoint->nextPoint; p; p = p->nextPoint) ++n;
    return n;
}
