// Screens that come in with a zoom and a fade and go with a fade: the picture moves, the
// game's view of the screen (shown, tagged, its rects) does not.
#include "sdl_test_util.h"

using namespace engine;
using namespace sdltest;

namespace {

// 192 by 108 pixels: one pixel is ten canvas units.
constexpr int kW = 192, kH = 108;

struct ScreenTransitionTest : Scene {
    GameObject* popup = nullptr;
    GameObject* window = nullptr;
    ui::ScreenTransition* transition = nullptr;

    void SetUp() override {
        Scene::SetUp();
        GameObject* canvas = screenCanvas();
        popup = widget(canvas, {0, 0}, {0, 0});
        popup->GetComponent<ui::RectTransform>()->stretch();
        popup->tag = "Screen";
        window = widget(popup, {560, 240}, {800, 600});
        window->AddComponent<ui::Image>()->color = Color(1, 0, 0, 1);
        transition = popup->AddComponent<ui::ScreenTransition>();
        transition->panel = window;
        popup->SetActive(false);  // built shown, hidden in the same frame, as a scene hides its popups
        step();
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) world.step();
    }
    Box windowInk() { return inkBox(renderViaPng(world, kW, kH)); }
    float alpha() const { return popup->GetComponent<ui::CanvasGroup>()->alpha; }
};

TEST_F(ScreenTransitionTest, AScreenHiddenAsTheSceneIsBuiltLeavesNoPicture) {
    EXPECT_EQ(transition->lingering(), 0);
    EXPECT_EQ(windowInk().w(), 0);
}

TEST_F(ScreenTransitionTest, OpeningZoomsAndFadesThePictureOnly) {
    const ui::Rect resting = window->GetComponent<ui::RectTransform>()->rect();
    popup->SetActive(true);
    step(3);
    // Drawn smaller and see-through; laid out, touched and found where it rests.
    EXPECT_GT(alpha(), 0);
    EXPECT_LT(alpha(), 1);
    EXPECT_EQ(window->GetComponent<ui::RectTransform>()->rect(), resting);
    EXPECT_EQ(world.findGameObjectsWithTag("Screen").size(), 1u);
    Box opening = windowInk();
    EXPECT_GT(opening.w(), 0);
    EXPECT_LT(opening.w(), 80);
    EXPECT_GT(opening.x0, 56);

    step(int(transition->inSeconds * 60) + 1);
    EXPECT_EQ(alpha(), 1);
    EXPECT_EQ(window->GetComponent<ui::CanvasGroup>()->zoom, 1);
    Box open = windowInk();
    EXPECT_EQ(open.x0, 56);
    EXPECT_EQ(open.w(), 80);
    EXPECT_EQ(open.h(), 60);
}

TEST_F(ScreenTransitionTest, ClosingHidesAtOnceWhileThePictureFades) {
    popup->SetActive(true);
    step(30);
    popup->SetActive(false);
    // Gone for the game this very frame...
    EXPECT_FALSE(window->activeInHierarchy());
    EXPECT_TRUE(world.findGameObjectsWithTag("Screen").empty());
    // ...while its picture fades out.
    step(2);
    EXPECT_GT(transition->lingering(), 0);
    EXPECT_LT(transition->lingering(), 1);
    Image fading = renderViaPng(world, kW, kH);
    EXPECT_EQ(inkBox(fading).w(), 80);
    Rgba8 mid = fading.at(96, 54);
    EXPECT_GT(mid.r, 40);
    EXPECT_LT(mid.r, 240);

    step(int(transition->outSeconds * 60) + 1);
    EXPECT_EQ(transition->lingering(), 0);
    EXPECT_EQ(windowInk().w(), 0);

    // Opened again while it fades: it comes in afresh.
    popup->SetActive(true);
    popup->SetActive(false);
    popup->SetActive(true);
    step(30);
    EXPECT_EQ(alpha(), 1);
    EXPECT_EQ(windowInk().w(), 80);
}

}  // namespace
