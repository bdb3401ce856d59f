/*
 * Slides two walls with one coroutine each, a step per frame scaled by the frame time, for as long
 * as Params::isZoneMove holds. The flag must be set by the time the coroutines first run, or they
 * end at once.
 */
#include "match/br_zone_controller.h"

#include <cmath>

#include "engine/core/world.h"
#include "progression/params.h"

void BRZoneController::StartZone() {
    // Recorded before the coroutines start, since MoveTop() measures against it.
    if (topWall) startPositionTop = topWall->position();
    if (rightWall) startPositionRight = rightWall->position();
    StartCoroutine(MoveTop());
    StartCoroutine(MoveLeft());
}

engine::Sequence BRZoneController::MoveTop() {
    while (Params::isZoneMove) {
        if (topWall) {
            engine::Vec3 p = topWall->position();
            p.y -= speed * engine::Time::deltaTime();
            topWall->setPosition(p);
            // Both coroutines read the same speed, so a change of sign here turns the right wall
            // too.
            if (std::fabs(p.y - (startPositionTop.y + distance)) <= 0.01f) speed = -speed;
        }
        co_await engine::nextFrame();
    }
}

engine::Sequence BRZoneController::MoveLeft() {
    while (Params::isZoneMove) {
        if (rightWall) {
            engine::Vec3 p = rightWall->position();
            p.x -= speed * engine::Time::deltaTime();
            rightWall->setPosition(p);
        }
        co_await engine::nextFrame();
    }
}

void BRZoneController::remapReferences(const engine::CloneMap& m) {
    if (topWall) topWall = &m.map(topWall->gameObject())->transform;
    if (rightWall) rightWall = &m.map(rightWall->gameObject())->transform;
}
