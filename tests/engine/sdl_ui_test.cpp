// Canvas drawing: image rects, fills, nine-slice, clipping, labels and their cache.
#include "sdl_test_util.h"

#include "engine/core/log.h"

using namespace engine;
using namespace sdltest;

namespace {

constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kGreen{0, 255, 0, 255};

using CanvasDrawing = Scene;

// 192 by 108 pixels: one pixel is ten canvas units.
constexpr int kW = 192, kH = 108;

// The rect divided by ten gives a left edge of 480 / 10 = 48, a top of 27 and a size of 48 by 27
// pixels.
TEST_F(CanvasDrawing, PlainImageFillsItsCanvasRect) {
    GameObject* canvas = screenCanvas();
    auto* img = widget(canvas, {480, 270}, {480, 270})->AddComponent<ui::Image>();
    img->color = Color(1, 0, 0, 1);
    Image shot = renderViaPng(world, kW, kH);
    Box b = inkBox(shot);
    EXPECT_EQ(b.x0, 48);
    EXPECT_EQ(b.y0, 27);
    EXPECT_EQ(b.w(), 48);
    EXPECT_EQ(b.h(), 27);
    EXPECT_TRUE(near(shot.at(60, 40), kRed));
}

TEST_F(CanvasDrawing, CanvasDrawsOverTheWorld) {
    auto* r = world.createObject("S")->AddComponent<SpriteRenderer>();
    r->sprite = solidSprite({0, 0, 255, 255}, 16, 1);  // covers the whole view
    // A high sorting order ranks the sprite among sprites only; the canvas must still come out on
    // top. The widget covers pixels 90 to 99 across and 50 to 59 down, so (95, 54) lies inside it.
    r->sortingOrder = 1000;
    auto* img = widget(screenCanvas(), {900, 500}, {100, 100})->AddComponent<ui::Image>();
    img->color = Color(1, 0, 0, 1);
    Image shot = renderViaPng(world, kW, kH);
    EXPECT_TRUE(near(shot.at(95, 54), kRed));
    EXPECT_TRUE(near(shot.at(10, 10), Rgba8{0, 0, 255, 255}));
}

TEST(CanvasFill, FilledImagesCoverOnlyTheirShare) {
    struct Case {
        ui::Image::FillMethod method;
        float fill;
        bool clockwise;
        bool topLeft, topRight, bottomLeft, bottomRight;
        // Rows that leave this out draw a plain colour; the last three repeat the check with a
        // sprite, at 0.7 for one of them. That is 252 degrees, past the bottom left sample at 225
        // but short of the top left one at 315.
        bool textured = false;
    };
    using M = ui::Image::FillMethod;
    const Case cases[] = {
        {M::Radial360, 0.25f, true, false, true, false, false},
        {M::Radial360, 0.25f, false, true, false, false, false},
        {M::Radial360, 0.75f, true, false, true, true, true},
        {M::Radial360, 0.f, true, false, false, false, false},
        {M::Horizontal, 0.5f, true, true, false, true, false},
        {M::Horizontal, 1.f, true, true, true, true, true},
        {M::Radial360, 0.25f, true, false, true, false, false, true},
        {M::Radial360, 0.7f, true, false, true, true, true, true},
        {M::Horizontal, 0.5f, true, true, false, true, false, true},
    };
    for (const Case& c : cases) {
        // A new world for each row, so no earlier image is left in the picture.
        World w;
        addCamera(w);
        // A square screen holds 1920 by 1920 canvas units.
        auto* img = addWidget(w, addScreenCanvas(w), {0, 0}, {1920, 1920})->AddComponent<ui::Image>();
        if (c.textured) img->sprite = solidSprite({255, 255, 255, 255}, 64);
        // The sprite is white, so this tint makes it the same green as an image without one, and
        // both kinds of row share one colour test.
        img->color = Color(0, 1, 0, 1);
        img->type = ui::Image::Type::Filled;
        img->fillMethod = c.method;
        img->fillClockwise = c.clockwise;
        img->setFillAmount(c.fill);
        Image shot = renderViaPng(w, 100, 100);  // the image fills the picture
        auto filled = [&](int x, int y) { return near(shot.at(x, y), kGreen); };
        std::string what = std::to_string(int(c.method)) + " fill " + std::to_string(c.fill);
        if (c.textured) what += " with a sprite";
        EXPECT_EQ(filled(25, 25), c.topLeft) << what;
        EXPECT_EQ(filled(75, 25), c.topRight) << what;
        EXPECT_EQ(filled(25, 75), c.bottomLeft) << what;
        EXPECT_EQ(filled(75, 75), c.bottomRight) << what;
    }
}

TEST_F(CanvasDrawing, RadialFillWithASpriteCoversItsShareAtAnyScale) {
    // At 720 lines rim points fall between pixels; no triangle of the fan may go missing.
    GameObject* o = world.createObject("Ring", &screenCanvas()->transform);
    o->AddComponent<ui::RectTransform>()->place({1, 1}, {-40, -40}, {200, 200});
    auto* img = o->AddComponent<ui::Image>();
    img->sprite = solidSprite({255, 255, 255, 255}, 64);
    img->type = ui::Image::Type::Filled;
    img->fillMethod = ui::Image::FillMethod::Radial360;
    img->setFillAmount(0.62f);
    Image shot = renderViaPng(world, 1280, 720);
    // 1080 canvas units span 720 lines, so 200 units become 133.3 pixels. The square holds about
    // 17778 pixels, of which 0.62 is about 11022; the tolerance is about 533, so a sizeable lost
    // wedge fails the test.
    double side = 200 * 720.0 / 1080.0;
    EXPECT_NEAR(inkPixels(shot), 0.62 * side * side, 0.03 * side * side);
}

TEST_F(CanvasDrawing, SlicedImageKeepsItsBorderAndStretchesTheMiddle) {
    // An 80 by 80 sprite: a 20-pixel red frame around green; one sprite pixel of border is
    // one canvas unit, so 2 screen pixels here.
    Image big(80, 80, {255, 0, 0, 255});
    for (int y = 20; y < 60; ++y)
        for (int x = 20; x < 60; ++x) big.at(x, y) = {0, 255, 0, 255};
    // Works on a copy of the made sprite, whose border can then be set before the image uses it.
    auto framed = std::make_shared<Sprite>(*Sprite::make("frame80", big));
    for (int& b : framed->border) b = 20;

    auto* img = widget(screenCanvas(), {200, 200}, {1200, 600})->AddComponent<ui::Image>();
    img->sprite = framed;
    img->type = ui::Image::Type::Sliced;
    Image shot = renderViaPng(world, kW, kH);
    // Rect from (20,20) to (140,80) in pixels, border 2 pixels.
    EXPECT_TRUE(near(shot.at(20, 50), kRed));
    EXPECT_TRUE(near(shot.at(21, 50), kRed));
    // Tells slicing from plain stretching. Stretched from 80 to 120 pixels, the 20-pixel frame
    // would be 30 pixels wide and x = 23, three pixels into the rect, would be red.
    EXPECT_TRUE(near(shot.at(23, 50), kGreen));
    // The right border takes up x 138 and 139. The looser tolerance allows for some blending with
    // the green beside it.
    EXPECT_TRUE(near(shot.at(138, 50), kRed, 40));
    EXPECT_TRUE(near(shot.at(80, 21), kRed));
    EXPECT_TRUE(near(shot.at(80, 50), kGreen));
    // Just inside the bottom right corner, whose border starts at (138, 78). With plain stretching
    // the frame would reach in to x = 110 and this pixel would be red.
    EXPECT_TRUE(near(shot.at(136, 76), kGreen));
}

// One canvas unit is 2/3 of a pixel here, so the left edge falls at 101 * 2 / 3 = 67.33 and the
// pieces meet between pixels. Rounding each piece on its own could leave gaps there.
TEST_F(CanvasDrawing, SlicedPiecesLeaveNoSeamsAtFractionalScales) {
    auto* img = widget(screenCanvas(), {101, 103}, {707, 305})->AddComponent<ui::Image>();
    auto s = std::make_shared<Sprite>(*Sprite::make("panel", Image(64, 64, {255, 255, 255, 255})));
    for (int& b : s->border) b = 21;
    img->sprite = s;
    img->type = ui::Image::Type::Sliced;
    Image shot = renderViaPng(world, 1280, 720);
    Box b = inkBox(shot);
    int holes = 0;
    // The box is taken from the ink itself, so a background pixel within it is a gap between
    // pieces.
    for (int y = b.y0; y <= b.y1; ++y)
        for (int x = b.x0; x <= b.x1; ++x) holes += isBackground(shot.at(x, y)) ? 1 : 0;
    EXPECT_EQ(holes, 0);
    // Integer division gives 471 for a true width of 471.33. This check also catches an empty
    // picture, in which the loop above finds no holes.
    EXPECT_NEAR(b.w(), 707 * 720 / 1080, 1);
}

TEST_F(CanvasDrawing, ScrollViewportClipsItsContent) {
    GameObject* viewport = widget(screenCanvas(), {0, 0}, {500, 500});
    viewport->AddComponent<ui::ScrollRect>();
    // Three times as wide as the viewport: without clipping the ink would be 150 pixels wide
    // rather than 50. The viewport has no image of its own, so the ink comes from the content
    // alone.
    auto* content = widget(viewport, {0, 0}, {1500, 500})->AddComponent<ui::Image>();
    content->color = Color(1, 0, 0, 1);
    Image shot = renderViaPng(world, kW, kH);
    Box b = inkBox(shot);
    EXPECT_EQ(b.w(), 50);
    EXPECT_EQ(b.h(), 50);
}

TEST_F(CanvasDrawing, HiddenWidgetsAndTheirChildrenAreNotDrawn) {
    GameObject* canvas = screenCanvas();
    GameObject* panel = widget(canvas, {0, 0}, {500, 500});
    panel->AddComponent<ui::Image>()->color = Color(1, 0, 0, 1);
    // Placed beyond the panel's own 500 by 500 area, so it would show up separately if only the
    // panel itself were skipped.
    widget(panel, {600, 600}, {100, 100})->AddComponent<ui::Image>()->color = Color(1, 0, 0, 1);
    auto* disabled = widget(canvas, {1500, 0}, {100, 100})->AddComponent<ui::Image>();
    // The second way to hide: this switches off the component, while SetActive below switches off
    // the object and with it its child.
    disabled->enabled = false;
    panel->SetActive(false);
    EXPECT_EQ(inkPixels(renderViaPng(world, kW, kH)), 0);
}

// ---- labels

class LabelDrawing : public Scene {
protected:
    // Each call makes a canvas of its own. Size 80 comes to 16 pixels on a target of twice kW by
    // kH, where a canvas unit is 0.2 pixels.
    ui::Text* label(const std::string& s, Vec2 topLeft = {0, 0}, Vec2 size = {1920, 1080}) {
        auto* t = widget(screenCanvas(), topLeft, size)->AddComponent<ui::Text>();
        t->setText(s);
        t->fontSize = 80;
        t->color = Color(1, 1, 1, 1);
        return t;
    }
};

TEST_F(LabelDrawing, LabelIsRenderedOnceAndReusedUntilItChanges) {
    // One target serves the whole test because the label cache lives in its SceneRenderer. The
    // statistics count the latest draw only, which is why textsRendered falls back to 0.
    Target t(kW * 2, kH * 2);
    ui::Text* text = label("Play");
    Image first = t.draw(world);
    EXPECT_GT(inkPixels(first), 50);
    EXPECT_EQ(t.scene.stats().textsRendered, 1);
    EXPECT_EQ(t.scene.stats().textsDrawn, 1);

    Image second = t.draw(world);
    EXPECT_EQ(t.scene.stats().textsRendered, 0);
    EXPECT_EQ(t.scene.stats().textsDrawn, 1);
    // Exact equality, with no tolerance: a label taken from the cache must give the same pixels as
    // a newly rendered one.
    EXPECT_EQ(first.pixels, second.pixels);

    text->setColor(Color(1, 1, 1, 0.5f));  // a fade keeps the texture
    t.draw(world);
    EXPECT_EQ(t.scene.stats().textsRendered, 0);

    text->setText("Play again");
    Image third = t.draw(world);
    EXPECT_EQ(t.scene.stats().textsRendered, 1);
    EXPECT_GT(inkBox(third).w(), inkBox(first).w());
    // The entry for the old text is gone; otherwise "Play" and "Play again" would make two.
    EXPECT_EQ(t.scene.cachedLabels(), 1u);

    text->enabled = false;  // a frame that draws no label renders none
    t.draw(world);
    EXPECT_EQ(t.scene.stats().textsDrawn, 0);
    EXPECT_EQ(t.scene.stats().textsRendered, 0);
}

TEST_F(LabelDrawing, LabelsStayBetweenTheImagesDrawnBeforeAndAfterThem) {
    // A red backdrop, a white label over it, then a green card over the label's right half.
    // The label goes through SDL while the images do not: their order must hold anyway.
    GameObject* canvas = screenCanvas();
    widget(canvas, {0, 0}, {1920, 1080})->AddComponent<ui::Image>()->color = Color(1, 0, 0, 1);
    GameObject* text = widget(canvas, {0, 0}, {1920, 1080});
    auto* t = text->AddComponent<ui::Text>();
    t->setText("MMMMMM");
    t->fontSize = 160;
    t->color = Color(1, 1, 1, 1);
    widget(canvas, {960, 0}, {960, 1080})->AddComponent<ui::Image>()->color = Color(0, 1, 0, 1);
    // The card starts at 960 * 0.2 = 192 = kW. White to the right of it means the label was drawn
    // after the card, red there means the backdrop shows through, and too little white on the left
    // means the label was lost behind the backdrop.
    auto check = [&](const Image& shot, const char* what) {
        int whiteLeft = 0, whiteRight = 0, redRight = 0;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                Rgba8 p = shot.at(x, y);
                bool white = p.r > 200 && p.g > 200 && p.b > 200;
                (x < kW ? whiteLeft : whiteRight) += white;
                redRight += x >= kW && p.r > 100;
            }
        EXPECT_GT(whiteLeft, 300) << what;
        EXPECT_EQ(whiteRight, 0) << what;
        EXPECT_EQ(redRight, 0) << what;
        EXPECT_TRUE(near(shot.at(5, 5), kRed)) << what;
    };
    {
        // The block destroys this target, which restores the screen size, before the window target
        // saves and changes it.
        Target offscreen(kW * 2, kH * 2);
        check(offscreen.draw(world), "offscreen");
    }
    WindowTarget window(kW * 2, kH * 2);
    // Skips only the window half; the offscreen checks have already run.
    if (!window.ok()) GTEST_SKIP() << "no software window: " << window.error;
    check(window.draw(world), "software window, whose renderer queues");
}

TEST(LabelScripts, CyrillicJapaneseKoreanAndTurkishRenderGlyphs) {
    for (const char* s : {"Привет", "日本語のテキスト", "한국어", "Şampiyon İğdır"}) {
        World w;
        addCamera(w);
        GameObject* o = addWidget(w, addScreenCanvas(w), {0, 0}, {0, 0});
        // Replaces the zero size given above, so that the label gets the room of its canvas.
        o->GetComponent<ui::RectTransform>()->stretch();
        auto* t = o->AddComponent<ui::Text>();
        t->setText(s);
        t->fontSize = 100;
        Target target(kW * 2, kH * 2);
        Image shot = target.draw(w);
        EXPECT_GT(inkPixels(shot), 200) << s;
        // The font is 20 pixels high here, so a width above 40 takes more than a single glyph.
        EXPECT_GT(inkBox(shot).w(), 40) << s;
    }
}

TEST_F(LabelDrawing, GlyphsMissingFromTheFirstFontComeFromTheFallback) {
    // Without the CJK font, Japanese shows as empty boxes: clearly less ink than real glyphs.
    sdl::FontFiles latinOnly;
    latinOnly.fallback.clear();
    ui::Text* text = label("語語語語");
    // Each target has its own fonts and label cache, so the same label is rendered separately for
    // both.
    Target full(kW * 2, kH * 2);
    Target latin(kW * 2, kH * 2, latinOnly);
    int withFallback = inkPixels(full.draw(world));
    int withoutFallback = inkPixels(latin.draw(world));
    // Needs more than one and a half times the ink: with 200 pixels from the first font alone, the
    // full set must give at least 301.
    EXPECT_GT(withFallback, withoutFallback * 3 / 2) << withFallback << " vs " << withoutFallback;
    (void)text;
}

TEST_F(LabelDrawing, RichTextRunsKeepTheirColours) {
    ui::Text* text = label("<color=#ff0000>RRR</color> <color=#00ff00>GGG</color>");
    text->alignment = ui::TextAnchor::MiddleCenter;
    Target t(kW * 2, kH * 2);
    Image shot = t.draw(world);
    int redX = -1, greenX = -1, reds = 0, greens = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            Rgba8 p = shot.at(x, y);
            // The limits pass over edge pixels blended with the background, whose blue of 48 stays
            // under the limit of 80.
            if (p.r > 200 && p.g < 60 && p.b < 80) {
                ++reds;
                redX = std::max(redX, x);
            }
            if (p.g > 200 && p.r < 60 && p.b < 80) {
                ++greens;
                if (greenX < 0 || x < greenX) greenX = x;
            }
        }
    EXPECT_GT(reds, 30);
    EXPECT_GT(greens, 30);
    // Compares the rightmost red pixel with the leftmost green one, so the runs may not overlap at
    // all.
    EXPECT_LT(redX, greenX);  // red run on the left
}

TEST(LabelAlignment, AlignmentPlacesTheTextInItsRect) {
    struct Case {
        ui::TextAnchor anchor;
        int column, row;  // 0 start, 1 middle, 2 end
    };
    using A = ui::TextAnchor;
    for (Case c : {Case{A::UpperLeft, 0, 0}, Case{A::MiddleCenter, 1, 1}, Case{A::LowerRight, 2, 2}}) {
        World w;
        addCamera(w);
        auto* t = addWidget(w, addScreenCanvas(w), {200, 100}, {1500, 800})->AddComponent<ui::Text>();
        t->setText("Menu");
        t->fontSize = 100;
        t->alignment = c.anchor;
        Target target(kW * 2, kH * 2);  // rect (40,20)-(340,180) in pixels
        Box b = inkBox(target.draw(w));
        // An empty box has no usable edges, so the test stops here.
        ASSERT_GT(b.w(), 0);
        const int start[2] = {40, 20}, end[2] = {340, 180};
        const int lo[2] = {b.x0, b.y0}, hi[2] = {b.x1, b.y1};
        const int want[2] = {c.column, c.row};
        for (int axis = 0; axis < 2; ++axis) {
            int mid = (start[axis] + end[axis]) / 2;
            // Takes the ink edge that the anchor pins: the near one for start, the far one for
            // end, the centre for middle. MiddleCenter, for example, expects (40 + 340) / 2 = 190
            // across and 100 down. The 8 pixels of tolerance cover the space a font leaves around
            // its glyphs.
            int got = want[axis] == 0 ? lo[axis] : want[axis] == 1 ? (lo[axis] + hi[axis]) / 2 : hi[axis];
            int expected = want[axis] == 0 ? start[axis] : want[axis] == 1 ? mid : end[axis];
            EXPECT_NEAR(got, expected, 8) << "axis " << axis << " anchor " << int(c.anchor);
        }
    }
}

TEST_F(LabelDrawing, WrappingKeepsLinesInsideTheRect) {
    const std::string words = "one two three four five six seven eight";
    ui::Text* text = label(words, {100, 100}, {600, 900});
    text->alignment = ui::TextAnchor::UpperLeft;
    // Otherwise the unwrapped line would be shrunk into the rect and there would be no overflow to
    // compare with.
    text->shrinkToFit = false;
    Target t(kW * 2, kH * 2);  // rect from x 20 to 140
    Box unwrapped = inkBox(t.draw(world));
    text->wrap = true;
    Box wrapped = inkBox(t.draw(world));
    EXPECT_GT(unwrapped.x1, 200);
    EXPECT_LE(wrapped.x1, 141);
    // More than three times the height of the single line, so the words must have spread over
    // several lines.
    EXPECT_GT(wrapped.h(), unwrapped.h() * 3);
    // Wrapping changes the layout, so the cached label cannot be used again and is rendered anew.
    EXPECT_EQ(t.scene.stats().textsRendered, 1);
}

TEST_F(LabelDrawing, ALineWiderThanItsRectIsDrawnSmallerInside) {
    ui::Text* text = label("PARTIDA RÁPIDA", {100, 100}, {600, 200});
    Target t(kW * 2, kH * 2);  // rect from x 20 to 140
    text->shrinkToFit = false;
    Box overflowing = inkBox(t.draw(world));
    text->shrinkToFit = true;
    Box fitted = inkBox(t.draw(world));
    // The line sticks out on both sides of the rect, so it is centred and not cut off.
    EXPECT_LT(overflowing.x0, 18);
    EXPECT_GT(overflowing.x1, 142);
    EXPECT_GE(fitted.x0, 19);
    EXPECT_LE(fitted.x1, 141);
    EXPECT_GT(fitted.w(), 100) << "it fills the rect's width";
    EXPECT_LT(fitted.h(), overflowing.h()) << "smaller, with its proportions";
    EXPECT_EQ(t.scene.stats().textsRendered, 0) << "the same texture, drawn smaller";

    text->setText("SHORT");  // a text that fits keeps its size
    text->shrinkToFit = false;
    Box plain = inkBox(t.draw(world));
    text->shrinkToFit = true;
    Box same = inkBox(t.draw(world));
    // The flag may only shrink: a short text is neither enlarged nor narrowed by it.
    EXPECT_EQ(plain.w(), same.w());
}

TEST_F(LabelDrawing, OutlineAddsADarkEdge) {
    auto* bg = widget(screenCanvas(), {0, 0}, {1920, 1080})->AddComponent<ui::Image>();
    // Blending white glyph edges into pure green keeps the green channel at 255, so no dark pixel
    // can appear before the outline is set.
    bg->color = Color(0, 1, 0, 1);
    ui::Text* text = label("Score");
    Target t(kW * 2, kH * 2);
    auto dark = [](const Image& img) {
        int n = 0;
        for (auto& p : img.pixels) n += (p.r < 40 && p.g < 40 && p.b < 40) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(dark(t.draw(world)), 0);
    text->outline = Color(0, 0, 0, 1);
    // Setting the outline must also replace the label cached by the draw before, or the count
    // would stay at 0.
    EXPECT_GT(dark(t.draw(world)), 50);
}

TEST_F(LabelDrawing, WorldCanvasLabelsFollowTheirObjects) {
    GameObject* canvas = world.createObject("Names");
    auto* c = canvas->AddComponent<ui::Canvas>();
    c->renderMode = ui::RenderMode::WorldSpace;
    c->worldUnitsPerUnit = 0.02f;
    GameObject* name = world.createObject("Name", &canvas->transform);
    name->transform.setPosition({3, 3, 0});
    auto* t = name->AddComponent<ui::Text>();
    t->setText("Bob");
    t->fontSize = 40;  // 0.8 world units = 16 pixels on a 200 pixel image of 10 units
    Target target(200, 200);
    Box b = inkBox(target.draw(world));
    ASSERT_GT(b.w(), 0);
    // The view has 20 pixels per world unit and its centre at pixel 100, so x = 3 lands at 100 +
    // 60 = 160. World y points up and image rows run down, so y = 3 lands at 100 - 60 = 40.
    EXPECT_NEAR((b.x0 + b.x1) / 2, 160, 4);
    EXPECT_NEAR((b.y0 + b.y1) / 2, 40, 4);
    EXPECT_LT(b.h(), 20);
    name->SetActive(false);
    EXPECT_EQ(inkPixels(target.draw(world)), 0);
}

TEST_F(LabelDrawing, MissingFontFilesSkipTextAndLogOnce) {
    // Drops messages from earlier tests, which would upset the exact count at the end.
    Log::clear();
    sdl::FontFiles none{"/nonexistent/a.ttf", "/nonexistent/b.ttf", "/nonexistent/c.ttc"};
    label("Hello");
    Target t(kW, kH, none);
    EXPECT_EQ(inkPixels(t.draw(world)), 0);
    // A second frame, to show that the message is not repeated for each draw.
    t.draw(world);
    EXPECT_EQ(t.scene.stats().textsDrawn, 0);
    EXPECT_EQ(Log::count("Text: no font could be opened; labels are not drawn"), 1u);
}

}  // namespace
