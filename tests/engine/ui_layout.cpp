/*
 * Checks the arithmetic that turns anchors, pivot, offset and scale into canvas rectangles, and
 * the reverse path from a screen point to a local one. Further tests cover how the canvas size
 * follows the screen and in which order canvases are listed. Rectangles are read straight after a
 * change with no world step between, so they must reflect the current values. The expected numbers
 * rest on the 1920 x 1080 screen that the fixture sets.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace uitest {
namespace {

// Offsets and sizes are in canvas units with y pointing down; anchors and pivot are fractions from
// the top left corner.
struct LayoutCase {
    const char* label;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expected;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.label; }

class UiLayoutTable : public UiFixture, public ::testing::WithParamInterface<LayoutCase> {};

// The size is the anchor span times the parent's size, plus sizeDelta. The pivot point is placed
// between the anchors by the pivot fraction, then moved by anchoredPosition, and the top left
// corner is that point minus pivot * size. For "stretch shrunk" the size is 1880 x 1060 and the
// pivot point (960, 540), so the corner is (960 - 940, 540 - 530) = (20, 10).
TEST_P(UiLayoutTable, TopLevelRectFollowsAnchorsPivotAndSize) {
    const LayoutCase& c = GetParam();
    auto* rt = world.createObject("w", &canvasObject->transform)->AddComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.anchoredPosition;
    rt->sizeDelta = c.sizeDelta;
    EXPECT_EQ(rt->rect(), c.expected);
    EXPECT_EQ(rt->parentRect(), (Rect{0, 0, 1920, 1080}));
}

INSTANTIATE_TEST_SUITE_P(
    UiLayout, UiLayoutTable,
    ::testing::Values(
        LayoutCase{"centre", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {910, 515, 100, 50}},
        LayoutCase{"top left offset", {0, 0}, {0, 0}, {0, 0}, {20, 30}, {100, 50}, {20, 30, 100, 50}},
        LayoutCase{"bottom right inset", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}, {1710, 970, 200, 100}},
        LayoutCase{"pivot top left at centre", {.5f, .5f}, {.5f, .5f}, {0, 0}, {0, 0}, {100, 100}, {960, 540, 100, 100}},
        LayoutCase{"pivot bottom right at centre", {.5f, .5f}, {.5f, .5f}, {1, 1}, {0, 0}, {100, 100}, {860, 440, 100, 100}},
        LayoutCase{"stretch full", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {0, 0, 1920, 1080}},
        LayoutCase{"stretch shrunk", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-40, -20}, {20, 10, 1880, 1060}},
        LayoutCase{"stretch pivot corner", {0, 0}, {1, 1}, {0, 0}, {10, 20}, {-100, -100}, {10, 20, 1820, 980}},
        LayoutCase{"bottom bar", {0, 1}, {1, 1}, {.5f, 1}, {0, -10}, {0, 100}, {0, 970, 1920, 100}},
        LayoutCase{"left half", {0, 0}, {.5f, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {0, 0, 960, 1080}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in parameter names, so the
        // spaces in the labels are replaced. Labels must stay unique after that, as duplicate
        // names are rejected.
        std::string s = info.param.label;
        for (char& ch : s)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        // The cast above matters because isalnum is undefined for negative char values.
        return s;
    });

using UiLayout = UiFixture;

// The anchor (1, .5) is the middle of the panel's right edge, (500, 200). Moving 10 left puts the
// pivot at (490, 200), and subtracting the pivot's share of the size, (50, 10), gives (440, 190).
TEST_F(UiLayout, ChildIsLaidOutInItsParentsRect) {
    GameObject* panel = widget("panel", {100, 100}, {400, 200});
    auto* rt = widget("child", {-10, 0}, {50, 20}, panel, {1, .5f})->GetComponent<RectTransform>();
    EXPECT_EQ(rt->parentRect(), (Rect{100, 100, 400, 200}));
    EXPECT_EQ(rt->rect(), (Rect{440, 190, 50, 20}));
}

// The plain group between them has no rectangle of its own, so the child stretches inside the
// panel: 100 + 10 = 110 and 400 - 20 = 380.
TEST_F(UiLayout, ObjectsWithoutRectTransformPassTheParentRectThrough) {
    GameObject* panel = widget("panel", {100, 100}, {400, 200});
    GameObject* group = world.createObject("group", &panel->transform);
    auto* rt = widget("child", {0, 0}, {0, 0}, group)->GetComponent<RectTransform>();
    rt->stretch(10);
    EXPECT_EQ(rt->rect(), (Rect{110, 110, 380, 180}));
}

TEST_F(UiLayout, StretchInsetIsEvenForAnyPivot) {
    auto* rt = widget("w", {0, 0}, {0, 0})->GetComponent<RectTransform>();
    // The pivot is set first because stretch has to allow for it: an offset that suits a central
    // pivot would shift this widget to one side.
    rt->pivot = {0, 1};
    rt->stretch(25);
    EXPECT_EQ(rt->rect(), (Rect{25, 25, 1870, 1030}));
}

// The pivot point stays fixed while the size changes. Around the centre (960, 540) a width of 200
// starts at 860, whereas a top left pivot leaves the corner at (100, 100).
TEST_F(UiLayout, LocalScaleScalesAboutThePivot) {
    auto* centred = widget("c", {0, 0}, {100, 100}, nullptr, {.5f, .5f});
    centred->transform.setLocalScale({2, 2, 1});
    EXPECT_EQ(centred->GetComponent<RectTransform>()->rect(), (Rect{860, 440, 200, 200}));

    auto* corner = widget("k", {100, 100}, {100, 100});
    corner->transform.setLocalScale({0.5f, 0.5f, 1});
    EXPECT_EQ(corner->GetComponent<RectTransform>()->rect(), (Rect{100, 100, 50, 50}));
}

TEST_F(UiLayout, ParentScaleMovesAndScalesChildren) {
    GameObject* panel = widget("panel", {0, 0}, {200, 200}, nullptr, {.5f, .5f});
    panel->transform.setLocalScale({2, 2, 1});
    auto* child = widget("child", {10, 10}, {20, 20}, panel)->GetComponent<RectTransform>();
    // Unscaled the child sits 90 units up-left of the panel's pivot; doubled, 180.
    EXPECT_EQ(child->rect(), (Rect{780, 360, 40, 40}));
}

// The scale is the smaller of width / 1920 and height / 1080, and the canvas is the screen divided
// by it, so it never gets smaller than the reference on either axis. For 1440 x 1080 the ratios
// are 0.75 and 1, giving 1920 x 1440.
TEST_F(UiLayout, CanvasHoldsTheReferenceRectAtAnyAspect) {
    auto* rt = widget("w", {0, 0}, {0, 0})->GetComponent<RectTransform>();
    rt->stretch();
    Canvas::setScreenSize(2400, 1080);
    EXPECT_EQ(Canvas::size(), (Vec2{2400, 1080}));
    EXPECT_EQ(rt->rect(), (Rect{0, 0, 2400, 1080}));
    Canvas::setScreenSize(960, 540);
    EXPECT_EQ(Canvas::size(), (Vec2{1920, 1080}));
    EXPECT_FLOAT_EQ(Canvas::canvasToScreenScale(), 0.5f);
    // Narrower than the reference: the width stays, the height grows.
    Canvas::setScreenSize(1440, 1080);
    EXPECT_EQ(Canvas::size(), (Vec2{1920, 1440}));
    EXPECT_EQ(rt->rect(), (Rect{0, 0, 1920, 1440}));
    EXPECT_FLOAT_EQ(Canvas::canvasToScreenScale(), 0.75f);
    // This form works from the size it is given, so the screen set above stays as it is.
    EXPECT_EQ(Canvas::canvasSize(2340, 1080), (Vec2{2340, 1080}));
    EXPECT_EQ(Canvas::canvasSize(2048, 1536), (Vec2{1920, 1440}));
    EXPECT_EQ(Canvas::canvasSize(1080, 2160), (Vec2{1920, 3840}));
    // A size other than the fixture's is set first, to show that the ignored call keeps the latest
    // valid size and does not fall back to a default.
    Canvas::setScreenSize(960, 540);
    Canvas::setScreenSize(0, 100);  // ignored
    EXPECT_EQ(Canvas::screenSize(), (Vec2{960, 540}));
}

// Equal orders fall back to creation, which puts the fixture's canvas ahead of b and c. Changing
// sortingOrder needs no further call, since the next all() already reflects it, and a destroyed
// canvas must drop out of the list at once.
TEST_F(UiLayout, CanvasesSortBySortingOrderThenCreation) {
    auto make = [&](const char* name, int order) {
        auto* c = world.createObject(name)->AddComponent<Canvas>();
        c->sortingOrder = order;
        return c;
    };
    Canvas* a = make("a", 5);
    Canvas* b = make("b", 0);
    Canvas* c = make("c", 0);
    EXPECT_EQ(Canvas::all(), (std::vector<Canvas*>{canvas, b, c, a}));
    a->sortingOrder = -1;
    EXPECT_EQ(Canvas::all(), (std::vector<Canvas*>{a, canvas, b, c}));
    world.destroyImmediate(b->gameObject());
    EXPECT_EQ(Canvas::all(), (std::vector<Canvas*>{a, canvas, c}));
}

// The one canvas counted before instantiating is the fixture's. Listing the template as well would
// treat a blueprint as a live canvas.
TEST_F(UiLayout, TemplateCanvasesRegisterOnlyTheirCopies) {
    GameObject* tmpl = world.createTemplate("popup");
    tmpl->AddComponent<Canvas>();
    EXPECT_EQ(Canvas::all().size(), 1u);
    GameObject* copy = world.instantiate(*tmpl);
    ASSERT_EQ(Canvas::all().size(), 2u);
    EXPECT_EQ(Canvas::all()[1]->gameObject(), copy);
}

struct PointCase {
    Vec2 anchorAndPivot, position, size, scale, screen, local;
};

// The result is the distance from the pivot divided by the widget's scale. In the second case (980
// - 960) / 2 = 10 and (520 - 540) / 2 = -10; in the last, the pivot sits at (1920, 1080) and (1900
// - 1920) / 0.5 = -40. Screen and canvas units are equal here because the screen has the reference
// size.
TEST_F(UiLayout, ScreenPointBecomesPointRelativeToPivot) {
    const PointCase cases[] = {
        {{.5f, .5f}, {0, 0}, {100, 100}, {1, 1}, {970, 530}, {10, -10}},
        {{.5f, .5f}, {0, 0}, {100, 100}, {2, 2}, {980, 520}, {10, -10}},
        {{0, 0}, {100, 100}, {200, 50}, {1, 1}, {150, 120}, {50, 20}},
        {{1, 1}, {0, 0}, {100, 100}, {0.5f, 1}, {1900, 1080}, {-40, 0}},
    };
    for (const auto& c : cases) {
        GameObject* o = widget("w", c.position, c.size, nullptr, c.anchorAndPivot);
        o->transform.setLocalScale({c.scale.x, c.scale.y, 1});
        Vec2 local;
        ASSERT_TRUE(ScreenPointToLocalPointInRectangle(*o->GetComponent<RectTransform>(), c.screen, local));
        EXPECT_NEAR(local.x, c.local.x, 1e-3f);
        EXPECT_NEAR(local.y, c.local.y, 1e-3f);
        world.destroyImmediate(o);
    }
}

TEST_F(UiLayout, ScreenPointConversionFailsOffCanvasOrAtZeroScale) {
    // These odd starting values show at the end that a failed conversion leaves the output
    // untouched.
    Vec2 local{123, 456};
    auto* loose = world.createObject("loose")->AddComponent<RectTransform>();
    EXPECT_FALSE(ScreenPointToLocalPointInRectangle(*loose, {0, 0}, local));

    auto* worldCanvas = world.createObject("labels")->AddComponent<Canvas>();
    // Having a canvas above is not enough: one in world space is refused too.
    worldCanvas->renderMode = RenderMode::WorldSpace;
    auto* label = world.createObject("label", &worldCanvas->transform())->AddComponent<RectTransform>();
    EXPECT_FALSE(ScreenPointToLocalPointInRectangle(*label, {0, 0}, local));

    GameObject* flat = widget("flat", {0, 0}, {100, 100});
    // A zero on a single axis is enough to fail, as the conversion would have to divide by it.
    flat->transform.setLocalScale({1, 0, 1});
    EXPECT_FALSE(ScreenPointToLocalPointInRectangle(*flat->GetComponent<RectTransform>(), {0, 0}, local));
    EXPECT_EQ(local, (Vec2{123, 456}));
}

}  // namespace
}  // namespace uitest
