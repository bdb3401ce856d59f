/*
 * Sends taps and finger gestures through the UI and checks which widget receives them, then what
 * buttons, toggles and scroll rects make of them. The routing tests place Recorder widgets, whose
 * handlers append to one log in the fixture, and compare the logged order and coordinates. The
 * widget tests count listener calls or read state back. Gestures built from down, drag and up need
 * a world.step() before their results are read, while tap is used without one.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace uitest {
namespace {

struct Call {
    std::string what;
    PointerEventData e;
};

// A handler that writes what it receives into a log owned by the test, so the log
// outlives the object.
class Recorder : public ComponentOf<Recorder, Behaviour>, public PointerHandler {
public:
    std::string name;
    // Must be set before the first event arrives, because the handlers use it without a null
    // check; recorder() does so right after adding the component.
    std::vector<Call>* log = nullptr;
    void OnPointerDown(const PointerEventData& e) override { log->push_back({name + ".down", e}); }
    void OnDrag(const PointerEventData& e) override { log->push_back({name + ".drag", e}); }
    void OnPointerUp(const PointerEventData& e) override { log->push_back({name + ".up", e}); }
};

struct UiPointer : UiFixture {
    std::vector<Call> log;
    // The position is relative to the parent, and creation order matters: of two overlapping
    // siblings, the one made later lies on top.
    Recorder* recorder(const std::string& name, Vec2 pos, Vec2 size, GameObject* parent = nullptr) {
        auto* r = widget(name, pos, size, parent)->AddComponent<Recorder>();
        r->name = name;
        r->log = &log;
        return r;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& c : log) out.push_back(c.what);
        return out;
    }
};

using Names = std::vector<std::string>;

// The squares overlap from 100 to 200 on both axes. The tap at 150 lies in both and goes to the
// later one, 50 lies only in "back" and 250 only in "front".
TEST_F(UiPointer, TopmostHandlerTakesTheDown) {
    recorder("back", {0, 0}, {200, 200});
    recorder("front", {100, 100}, {200, 200});
    tap({150, 150});
    tap({50, 50});
    tap({250, 250});
    EXPECT_EQ(names(), (Names{"front.down", "front.up", "back.down", "back.up", "front.down", "front.up"}));
}

TEST_F(UiPointer, ChildrenDrawOverTheirParent) {
    Recorder* parent = recorder("parent", {0, 0}, {400, 400});
    recorder("child", {10, 10}, {50, 50}, parent->gameObject());
    tap({20, 20});
    EXPECT_EQ(names(), (Names{"child.down", "child.up"}));
}

TEST_F(UiPointer, HigherSortingOrderCanvasIsOnTopWhateverItsCreationOrder) {
    GameObject* popup = world.createObject("Popup");
    auto* popupCanvas = popup->AddComponent<Canvas>();
    popupCanvas->sortingOrder = 10;
    recorder("main", {0, 0}, {100, 100});
    recorder("popup", {0, 0}, {100, 100}, popup);
    tap({50, 50});
    // Only the sorting order changes between two taps at the same point, so the router has to use
    // the current value at each press, not one remembered from creation.
    popupCanvas->sortingOrder = -10;
    tap({50, 50});
    EXPECT_EQ(names(), (Names{"popup.down", "popup.up", "main.down", "main.up"}));
}

TEST_F(UiPointer, RaycastGraphicOnTopBlocksWhatLiesBelow) {
    recorder("button", {0, 0}, {100, 100});
    Image* panel = widget("panel", {0, 0}, {300, 300})->AddComponent<Image>();
    tap({50, 50});
    EXPECT_TRUE(log.empty());
    // Null here means blocked, not empty: the button lies under the point, but the Image above it
    // stops the search without being a handler itself.
    EXPECT_EQ(router.hit({50, 50}), nullptr);

    panel->raycastTarget = false;
    tap({50, 50});
    EXPECT_EQ(names(), (Names{"button.down", "button.up"}));
}

// The first tap lands on the icon, an Image with no handler of its own, so the press has to climb
// to the parent button. The second lands on the label, which spans x 60 to 160. Both must count as
// clicks.
TEST_F(UiPointer, LabelsDoNotBlockAndIconsPassPressesToTheirWidget) {
    Button* b = button("play", {0, 0}, {200, 100});
    int clicks = 0;
    b->addListener([&] { ++clicks; });
    widget("icon", {10, 10}, {40, 40}, b->gameObject())->AddComponent<Image>();
    widget("label", {60, 10}, {100, 40}, b->gameObject())->AddComponent<Text>();
    tap({20, 20});
    tap({80, 20});
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiPointer, HiddenOrDisabledWidgetsAreNotHit) {
    Recorder* back = recorder("back", {0, 0}, {100, 100});
    Recorder* front = recorder("front", {0, 0}, {100, 100});
    EXPECT_EQ(router.hit({50, 50}), front);
    front->gameObject()->SetActive(false);
    EXPECT_EQ(router.hit({50, 50}), back);
    front->gameObject()->SetActive(true);
    // Switching off the component alone is enough to be passed over, even though its object stays
    // active.
    front->enabled = false;
    EXPECT_EQ(router.hit({50, 50}), back);
    // Both widgets keep their own active flags; an inactive ancestor is enough to hide them.
    canvasObject->SetActive(false);
    EXPECT_EQ(router.hit({50, 50}), nullptr);
    EXPECT_EQ(router.hit({500, 500}), nullptr);
}

TEST_F(UiPointer, DragAndUpFollowTheCapturingHandler) {
    recorder("a", {0, 0}, {100, 100});
    recorder("b", {200, 0}, {100, 100});
    down({50, 50});
    world.step();
    drag({150, 60});
    // This point lies inside "b", which spans x 200 to 300, yet "a" gets the event because it took
    // the down.
    drag({250, 70});
    world.step();
    up({260, 70});
    world.step();
    ASSERT_EQ(names(), (Names{"a.down", "a.drag", "a.drag", "a.up"}));
    EXPECT_EQ(log[1].e.pressPosition, (Vec2{50, 50}));
    EXPECT_EQ(log[1].e.delta, (Vec2{100, 10}));
    // The delta is measured from the previous event, not from the press: 250 - 150 = 100, where
    // the distance from the press would be 200. Both drags came in one frame and are still
    // delivered separately.
    EXPECT_EQ(log[2].e.delta, (Vec2{100, 10}));
    EXPECT_EQ(log[3].e.position, (Vec2{260, 70}));
    EXPECT_EQ(log[3].e.pressPosition, (Vec2{50, 50}));

    // The finger was released: further drags go nowhere.
    drag({50, 50});
    world.step();
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(UiPointer, FingersAreCapturedSeparately) {
    recorder("a", {0, 0}, {100, 100});
    recorder("b", {200, 0}, {100, 100});
    down({50, 50}, 0);
    down({250, 50}, 1);
    // Finger 1 is now over "a", which finger 0 holds, but its drag still goes to "b". Releasing
    // finger 0 next must leave finger 1's capture alone.
    drag({60, 50}, 1);
    up({60, 50}, 0);
    up({250, 50}, 1);
    world.step();
    EXPECT_EQ(names(), (Names{"a.down", "b.down", "b.drag", "a.up", "b.up"}));
}

TEST_F(UiPointer, DestroyedCaptureIsNeverCalled) {
    Recorder* a = recorder("a", {0, 0}, {100, 100});
    down({50, 50});
    world.step();
    world.destroy(a->gameObject());
    drag({60, 60});  // the object is still there this frame, but marked for removal
    world.step();
    drag({70, 70});
    up({70, 70});
    world.step();
    // The up is dropped along with the drags, so a handler cannot count on an up for every down.
    EXPECT_EQ(names(), (Names{"a.down"}));
}

// The new widget covers the same rectangle and may sit at the same address, so a capture matched
// by address alone would hand the old finger to "b". It must be told apart by the identity of the
// object that took the down.
TEST_F(UiPointer, DestroyedImmediatelyAndReplacedIsNotMistakenForTheOld) {
    Recorder* a = recorder("a", {0, 0}, {100, 100});
    down({50, 50});
    world.step();
    world.destroyImmediate(a->gameObject());
    recorder("b", {0, 0}, {100, 100});  // may reuse the freed memory
    drag({60, 60});
    up({60, 60});
    world.step();
    EXPECT_EQ(names(), (Names{"a.down"}));
}

// After drags have reached it, the capturing handler is switched off: the next drag drops
// the capture, and switching it back on does not bring the finger back.
TEST_F(UiPointer, CaptureDisabledAfterDragsIsDropped) {
    Recorder* a = recorder("a", {0, 0}, {100, 100});
    down({50, 50});
    drag({55, 50});
    drag({60, 50});
    world.step();
    a->enabled = false;
    drag({65, 50});
    world.step();
    a->enabled = true;
    drag({70, 50});
    // The finger was lost at the drag made while disabled, so this release is not delivered
    // either.
    up({70, 50});
    world.step();
    EXPECT_EQ(names(), (Names{"a.down", "a.drag", "a.drag"}));
}

TEST_F(UiPointer, DeactivatedCaptureIsDropped) {
    Button* b = button("b", {0, 0}, {100, 100});
    int clicks = 0;
    b->addListener([&] { ++clicks; });
    down({50, 50});
    world.step();
    EXPECT_TRUE(b->pressed());
    b->gameObject()->SetActive(false);
    // The release comes while the button is hidden and must not click.
    up({50, 50});
    world.step();
    b->gameObject()->SetActive(true);
    // Hiding ends the press for good; otherwise the button would come back looking held, and the
    // next release could click it.
    EXPECT_FALSE(b->pressed());
    up({50, 50});
    world.step();
    EXPECT_EQ(clicks, 0);
}

// The expected order is canvases by rising sorting order, each parent before its children, and
// siblings as created. The inactive widget is left out, and so is everything on the world-space
// canvas, the canvas object included.
TEST_F(UiPointer, ForEachWidgetWalksActiveObjectsInDrawOrder) {
    GameObject* popup = world.createObject("Popup");
    popup->AddComponent<Canvas>()->sortingOrder = 1;
    GameObject* a = widget("a", {0, 0}, {10, 10});
    widget("a1", {1, 2}, {3, 4}, a);
    widget("hidden", {0, 0}, {10, 10})->SetActive(false);
    widget("b", {5, 5}, {10, 10});
    widget("p", {0, 0}, {10, 10}, popup);
    auto* labels = world.createObject("Labels")->AddComponent<Canvas>();
    labels->renderMode = RenderMode::WorldSpace;
    widget("label", {0, 0}, {10, 10}, labels->gameObject());

    std::vector<std::pair<std::string, Rect>> seen;
    PointerRouter::forEachWidget([&](GameObject* o, const Rect& r) { seen.push_back({o->name, r}); });
    // Each Rect holds a position and a size, not two corners: "b", placed at 5,5 with size 10,10,
    // gives {5, 5, 10, 10}. The canvases themselves are reported too, with the full screen as
    // their rectangle.
    std::vector<std::pair<std::string, Rect>> want = {
        {"Canvas", {0, 0, 1920, 1080}}, {"a", {0, 0, 10, 10}}, {"a1", {1, 2, 3, 4}},
        {"b", {5, 5, 10, 10}},          {"Popup", {0, 0, 1920, 1080}}, {"p", {0, 0, 10, 10}}};
    EXPECT_EQ(seen, want);
}

// ---------------------------------------------------------------- buttons

using UiButton = UiFixture;

TEST_F(UiButton, ReleaseInsideClicksEveryListenerInOrder) {
    Button* b = button("b", {100, 100}, {200, 100});
    std::vector<int> order;
    b->addListener([&] { order.push_back(1); });
    b->addListener([&] { order.push_back(2); });
    tap({150, 150});
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// What decides the click is where the finger is at release. The button spans 100 to 300 by 100 to
// 200, so 600,600 is outside, while a finger that left and came back to 160,160 clicks as usual.
TEST_F(UiButton, ReleaseOutsideDoesNotClickButComingBackDoes) {
    Button* b = button("b", {100, 100}, {200, 100});
    int clicks = 0;
    b->addListener([&] { ++clicks; });
    down({150, 150});
    drag({600, 600});
    up({600, 600});
    world.step();
    EXPECT_EQ(clicks, 0);

    down({150, 150});
    drag({600, 600});
    drag({160, 160});
    up({160, 160});
    world.step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiButton, PressedColourShowsWhileHeldInside) {
    Button* b = button("b", {0, 0}, {100, 100});
    Image* img = b->gameObject()->GetComponent<Image>();
    down({50, 50});
    world.step();
    EXPECT_TRUE(b->pressed());
    EXPECT_EQ(img->color, b->pressedColor);
    drag({500, 500});
    world.step();
    // The colour goes back as soon as the finger leaves, before any release.
    EXPECT_EQ(img->color, b->normalColor);
    up({500, 500});
    world.step();
    EXPECT_FALSE(b->pressed());
}

// A button that is not interactable refuses both ways to click, the finger and press(), and
// press() reports the refusal by returning false.
TEST_F(UiButton, NotInteractableSwallowsTapsAndShowsDisabledColour) {
    button("below", {0, 0}, {100, 100});
    Button* b = button("b", {0, 0}, {100, 100});
    int clicks = 0;
    b->addListener([&] { ++clicks; });
    b->interactable = false;
    tap({50, 50});
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(b->pressed());
    EXPECT_EQ(b->gameObject()->GetComponent<Image>()->color, b->disabledColor);
    EXPECT_FALSE(b->press());
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiButton, ScriptedPressClicksOnlyWhenShownAndInteractable) {
    Button* b = button("b", {0, 0}, {100, 100});
    int clicks = 0;
    b->addListener([&] { ++clicks; });
    EXPECT_TRUE(b->press());
    // No step has run since press(), so the listeners are called before it returns.
    EXPECT_EQ(clicks, 1);
    canvasObject->SetActive(false);
    EXPECT_FALSE(b->press());
    canvasObject->SetActive(true);
    b->enabled = false;
    EXPECT_FALSE(b->press());
    EXPECT_EQ(clicks, 1);
}

// One click comes from press() and one from the finger's release. If press() cleared the held
// state, the release would no longer count and the total would be 1.
TEST_F(UiButton, ScriptedPressKeepsARealFingersHold) {
    Button* b = button("b", {0, 0}, {100, 100});
    int clicks = 0;
    b->addListener([&] { ++clicks; });
    down({50, 50});
    world.step();
    EXPECT_TRUE(b->press());
    up({50, 50});
    world.step();
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiButton, ListenerMayHideItsOwnButton) {
    Button* b = button("b", {0, 0}, {100, 100});
    int clicks = 0;
    b->addListener([&] {
        ++clicks;
        b->gameObject()->SetActive(false);
    });
    // Must still run after the first listener has deactivated the button: a click goes through the
    // whole list once it has begun.
    b->addListener([&] { ++clicks; });
    tap({50, 50});
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(b->gameObject()->activeSelf());
}

// ---------------------------------------------------------------- toggles

using UiToggle = UiFixture;

TEST_F(UiToggle, TapFlipsReportsAndShowsTheCheckmark) {
    GameObject* o = widget("sound", {0, 0}, {100, 100});
    o->AddComponent<Image>();
    Toggle* t = o->AddComponent<Toggle>();
    t->graphic = widget("check", {10, 10}, {80, 80}, o)->AddComponent<Image>();
    // Gives the toggle a known start before the callback is set. Taps at 50,50 also land on the
    // checkmark while it shows, since it spans 10 to 90, and must still reach the toggle.
    t->setIsOnWithoutNotify(false);
    std::vector<bool> reported;
    t->onValueChanged = [&](bool on) { reported.push_back(on); };

    tap({50, 50});
    EXPECT_TRUE(t->isOn());
    EXPECT_TRUE(t->graphic->gameObject()->activeSelf());
    tap({50, 50});
    EXPECT_FALSE(t->isOn());
    EXPECT_FALSE(t->graphic->gameObject()->activeSelf());
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));

    // The checkmark follows even a silent change, while the report count stays at 2.
    t->setIsOnWithoutNotify(true);
    EXPECT_TRUE(t->graphic->gameObject()->activeSelf());
    t->setIsOn(true);  // no change, no report
    EXPECT_EQ(reported.size(), 2u);
}

// Only the first press() changes the value, so the count ends at 1. The release at 900,900 is
// outside, and the last press() and tap find the toggle not interactable.
TEST_F(UiToggle, ScriptedPressAndReleaseOutside) {
    GameObject* o = widget("music", {0, 0}, {100, 100});
    Toggle* t = o->AddComponent<Toggle>();
    int changes = 0;
    t->onValueChanged = [&](bool) { ++changes; };
    EXPECT_TRUE(t->press());
    EXPECT_TRUE(t->isOn());
    down({50, 50});
    up({900, 900});
    world.step();
    EXPECT_TRUE(t->isOn());
    t->interactable = false;
    EXPECT_FALSE(t->press());
    tap({50, 50});
    EXPECT_TRUE(t->isOn());
    EXPECT_EQ(changes, 1);
}

// ---------------------------------------------------------------- scroll rects

struct UiScroll : UiFixture {
    ScrollRect* view = nullptr;
    RectTransform* content = nullptr;
    // Call this before dragBy or any use of view and content, which are null until then. The
    // viewport is 400 wide, so the scroll range is contentWidth - 400: 600 for a width of 1000,
    // and none for 300.
    void build(float contentWidth) {
        GameObject* v = widget("view", {100, 100}, {400, 200});
        view = v->AddComponent<ScrollRect>();
        content = widget("content", {0, 0}, {contentWidth, 200}, v)->GetComponent<RectTransform>();
        view->content = content;
    }
    void dragBy(Vec2 from, float dx) {
        down(from);
        // The whole distance arrives in a single drag event, and the release adds no further
        // movement.
        drag({from.x + dx, from.y});
        up({from.x + dx, from.y});
        world.step();
    }
};

TEST_F(UiScroll, DragMovesContentWithinTheViewport) {
    build(1000);
    dragBy({300, 200}, -100);
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, -100);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);
    dragBy({300, 200}, -1000);
    // Unclamped, the content would be at -100 - 1000 = -1100. The limit is 400 - 1000 = -600. The
    // finger ends far outside the view, but the capture keeps the drag going.
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, -600);  // right edges meet
    EXPECT_FLOAT_EQ(view->normalizedPosition(), 1);
    dragBy({300, 200}, 2000);
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, 0);
    EXPECT_FLOAT_EQ(view->normalizedPosition(), 0);
}

TEST_F(UiScroll, NormalizedPositionMapsOntoTheScrollRange) {
    build(1000);
    view->setNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, -300);
    EXPECT_FLOAT_EQ(view->normalizedPosition(), 0.5f);
    // Values past the ends are clamped: 7 counts as 1 and gives -600, just as 0.5 gives half of
    // the 600 range, -300.
    view->setNormalizedPosition(7);
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, -600);
}

TEST_F(UiScroll, NarrowContentDoesNotScroll) {
    build(300);
    content->anchoredPosition.x = 50;
    dragBy({300, 200}, -200);
    // Content narrower than the viewport is left where it was put, not pulled back to 0, and its
    // normalized position reads 0.
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, 50);
    EXPECT_FLOAT_EQ(view->normalizedPosition(), 0);
}

TEST_F(UiScroll, DraggingFromACardScrollsInsteadOfClicking) {
    build(1000);
    Button* card = button("card", {0, 0}, {150, 200}, content->gameObject());
    int clicks = 0;
    card->addListener([&] { ++clicks; });

    dragBy({150, 200}, -80);
    // The card took the down, but a long enough drag hands the finger over to the scroll rect and
    // cancels the card's press.
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(card->pressed());
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, -80);  // catches up with the whole move

    // A small wobble is still a tap.
    down({150, 200});
    // After the scroll the card spans x 20 to 170, so 150 still hits it. A move of 3 by 1 is too
    // short to start scrolling, so the content stays and the card clicks.
    drag({153, 201});
    up({153, 201});
    world.step();
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, -80);
}

}  // namespace
}  // namespace uitest
