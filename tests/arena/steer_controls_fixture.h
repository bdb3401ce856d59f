#pragma once
// The on-screen controls as the scene lays them out, on a 1920 x 1080 canvas with a
// pointer router: the move area on the left half with a floating base and knob.
#include <gtest/gtest.h>

#include <string>

#include "arena/move_joystick.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

namespace steer {

using namespace engine;
using namespace engine::ui;


struct ControlsFixture : ::testing::Test {
    World world;
    PointerRouter router;
    GameObject* canvasObject = nullptr;
    MoveJoystick* stick = nullptr;
    RectTransform* area = nullptr;
    RectTransform* back = nullptr;
    RectTransform* knob = nullptr;

    ControlsFixture() {
        Canvas::setScreenSize(1920, 1080);
        canvasObject = world.createObject("Canvas");
        canvasObject->AddComponent<Canvas>();
        world.addSystem(&router);

        GameObject* areaObj = world.createObject("MoveArea", &canvasObject->transform);
        area = areaObj->AddComponent<RectTransform>();
        area->setAnchors({0, 0}, {0.5f, 1});
        area->sizeDelta = {0, 0};
        back = child("Back", areaObj);
        knob = child("Knob", areaObj);
        stick = areaObj->AddComponent<MoveJoystick>();
        stick->movementRange = 100;
        stick->buttonBack = back;
        stick->buttonKnob = knob;
        stick->baseRect = area;
        MoveJoystick::direction = {};
    }
    ~ControlsFixture() override {
        Canvas::setScreenSize(1920, 1080);
        world.removeSystem(&router);
        MoveJoystick::direction = {};
        FireJoystick::direction = {};
        FireJoystick::isDown = false;
    }

    // The game's own layout: the base anchored inside the area away from its corner, the
    // knob a child centred on the base.
    void useSceneLayout() {
        back->setAnchors({0.35f, 0.72f}, {0.35f, 0.72f});
        back->anchoredPosition = {0, 0};
        back->sizeDelta = {280, 280};
        knob->transform().setParent(&back->transform());
        knob->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        knob->anchoredPosition = {0, 0};
        knob->sizeDelta = {130, 130};
    }

    RectTransform* child(const std::string& name, GameObject* parent) {
        auto* rt = world.createObject(name, &parent->transform)->AddComponent<RectTransform>();
        rt->setAnchors({0, 0}, {0, 0});
        rt->pivot = {0.5f, 0.5f};
        rt->anchoredPosition = {200, 800};
        rt->sizeDelta = {160, 160};
        return rt;
    }

    // The dash control on the right half, with a base and knob of its own.
    FireJoystick* addDashControl(bool isJusrPress, RectTransform** backOut = nullptr, RectTransform** knobOut = nullptr) {
        GameObject* fireObj = world.createObject("DashArea", &canvasObject->transform);
        auto* rt = fireObj->AddComponent<RectTransform>();
        rt->setAnchors({0.5f, 0}, {1, 1});
        rt->sizeDelta = {0, 0};
        RectTransform* b = child("FireBack", fireObj);
        RectTransform* k = child("FireKnob", fireObj);
        auto* fire = fireObj->AddComponent<FireJoystick>();
        fire->buttonBack = b;
        fire->buttonKnob = k;
        fire->movementRange = 100;
        fire->isJusrPress = isJusrPress;
        if (backOut) *backOut = b;
        if (knobOut) *knobOut = k;
        return fire;
    }

    void send(PointerPhase phase, Vec2 p, int finger = 0) {
        world.pushPointer({phase, finger, p});
        world.step();
    }
};

}  // namespace steer
