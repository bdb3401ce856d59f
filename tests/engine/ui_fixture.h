/*
 * Builds the world the UI tests run in and gives them shorthand for making widgets and sending
 * pointer input. Widgets hang under the canvas unless a parent is given. The down, drag and up
 * helpers only push events, so the test must step the world afterwards, while tap steps it itself.
 */
#pragma once
// A small world with one screen-space canvas (1920 x 1080) and a pointer router.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

#include <ostream>

namespace engine::ui {
// GoogleTest finds this by argument-dependent lookup, so a failed rectangle comparison prints its
// numbers.
inline void PrintTo(const Rect& r, std::ostream* os) { *os << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}"; }
}  // namespace engine::ui

namespace uitest {

using namespace engine;
using namespace engine::ui;
using Image = engine::ui::Image;  // not the pixel buffer

struct UiFixture : ::testing::Test {
    World world;
    PointerRouter router;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;

    // The screen size is static state on Canvas, so it is set here and restored in the destructor,
    // or a test that resizes would affect later ones.
    UiFixture() {
        Canvas::setScreenSize(1920, 1080);
        canvasObject = world.createObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        world.addSystem(&router);
    }
    ~UiFixture() override {
        // The router is destroyed before the world, being declared after it, so the world must
        // drop its pointer first.
        world.removeSystem(&router);
        Canvas::setScreenSize(1920, 1080);
    }

    // A widget placed with equal anchors and pivot (top-left (0,0) by default).
    GameObject* widget(const std::string& name, Vec2 position, Vec2 size, GameObject* parent = nullptr,
                       Vec2 anchorAndPivot = {0, 0}) {
        GameObject* o = world.createObject(name, &(parent ? parent : canvasObject)->transform);
        o->AddComponent<RectTransform>()->place(anchorAndPivot, position, size);
        return o;
    }
    Button* button(const std::string& name, Vec2 position, Vec2 size, GameObject* parent = nullptr) {
        GameObject* o = widget(name, position, size, parent);
        o->AddComponent<Image>();
        return o->AddComponent<Button>();
    }

    void down(Vec2 p, int finger = 0) { world.pushPointer({PointerPhase::Down, finger, p}); }
    void drag(Vec2 p, int finger = 0) { world.pushPointer({PointerPhase::Drag, finger, p}); }
    void up(Vec2 p, int finger = 0) { world.pushPointer({PointerPhase::Up, finger, p}); }
    // Press and release are both pushed before the single step.
    void tap(Vec2 p, int finger = 0) {
        down(p, finger);
        up(p, finger);
        world.step();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.step();
    }
};

}  // namespace uitest
