// World drawing: camera view, sprites, sorting, tint, particles, the PNG path, and drawing
// straight into software surfaces.
#include "sdl_test_util.h"

#include "engine/media/particles.h"

using namespace engine;
using namespace sdltest;

namespace {

constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};
constexpr Rgba8 kWhite{255, 255, 255, 255};

using SpriteDrawing = Scene;

TEST_F(SpriteDrawing, SpriteAtCameraCentreIsDrawnThereOnly) {
    // Camera and sprite sit equally far from the origin, so the sprite lands in the centre only if
    // the camera's position is subtracted.
    camera->transform().setPosition({30, 40, -10});
    sprite({30, 40, 0}, solidSprite(kRed));  // 1 by 1 unit = 10 by 10 pixels here
    Image img = renderViaPng(world, 100, 100);
    ASSERT_EQ(img.width, 100);
    EXPECT_TRUE(near(img.at(50, 50), kRed));
    EXPECT_TRUE(near(img.at(46, 54), kRed));
    // The sprite covers about 45 to 54 both ways. The first two points are near the image's
    // corners, the other three lie 5 pixels or so beyond its edges.
    for (auto [x, y] : {std::pair{5, 5}, {94, 94}, {50, 40}, {60, 50}, {39, 50}})
        EXPECT_TRUE(isBackground(img.at(x, y))) << x << "," << y;
    Box b = inkBox(img);
    EXPECT_NEAR(b.w(), 10, 1);
    EXPECT_NEAR(b.h(), 10, 1);
}

TEST_F(SpriteDrawing, WorldYIsUpAndXIsRight) {
    // At 10 pixels per unit, 3 units right is column 50 + 30 = 80 and 3 units up is row 50 - 30 =
    // 20, as rows count downwards.
    sprite({3, 3, 0}, solidSprite(kRed));
    Image img = renderViaPng(world, 100, 100);
    Box b = inkBox(img);
    EXPECT_NEAR((b.x0 + b.x1) / 2.0, 80, 1.5);  // 3 units right of the centre
    EXPECT_NEAR((b.y0 + b.y1) / 2.0, 20, 1.5);  // 3 units up is towards the top row
}

TEST(SpriteSorting, HigherSortingOrderIsOnTopAndTiesGoToTheLaterSprite) {
    struct Case {
        int redOrder, blueOrder;
        Rgba8 top;
    };
    // Red wins by its order although created first, blue wins over a negative order, and on equal
    // orders the later blue wins.
    for (Case c : {Case{1, 0, kRed}, Case{-3, 2, kBlue}, Case{5, 5, kBlue}}) {
        // A fresh world for each case, so no sprite of an earlier one is left to cover the centre.
        World w;
        addCamera(w);
        auto add = [&](Rgba8 col, int order) {
            auto* r = w.createObject("S")->AddComponent<SpriteRenderer>();
            r->sprite = solidSprite(col);
            r->sortingOrder = order;
        };
        add(kRed, c.redOrder);
        add(kBlue, c.blueOrder);  // created later
        Image img = renderViaPng(w, 60, 60);
        EXPECT_TRUE(near(img.at(30, 30), c.top)) << c.redOrder << " vs " << c.blueOrder;
    }
}

TEST_F(SpriteDrawing, TintMultipliesAndAlphaBlendsOverTheBackground) {
    auto* half = sprite({-2, 0, 0}, solidSprite(kWhite), 0, Color(1, 1, 1, 0.5f));
    sprite({2, 0, 0}, solidSprite(kWhite), 0, Color(0, 1, 0, 1));
    (void)half;
    Image img = renderViaPng(world, 100, 100);
    // Half white over the background 16, 32, 48 gives 135, 143, 151. The tolerance of 8 leaves
    // room for rounding in the blend and for 0.5 not being a whole alpha step.
    Rgba8 blended{Uint8((255 + 16) / 2), Uint8((255 + 32) / 2), Uint8((255 + 48) / 2), 255};
    EXPECT_TRUE(near(img.at(30, 50), blended, 8)) << int(img.at(30, 50).r);
    EXPECT_TRUE(near(img.at(70, 50), Rgba8{0, 255, 0, 255}));
}

TEST_F(SpriteDrawing, OrthographicSizeSetsTheScale) {
    sprite({0, 0, 0}, solidSprite(kRed));
    int widths[2];
    int i = 0;
    // The size is half the view's height in units: 100 pixels over 2 * 5 units is 10 pixels per
    // unit, and over 2 * 2.5 units it is 20.
    for (float size : {5.f, 2.5f}) {
        camera->orthographicSize = size;
        widths[i++] = inkBox(renderViaPng(world, 100, 100)).w();
    }
    EXPECT_NEAR(widths[0], 10, 1);
    EXPECT_NEAR(widths[1], 20, 1);
}

TEST_F(SpriteDrawing, ScaleRotationAndFlipShapeTheQuad) {
    // A sprite whose left half is red and right half blue, 2 by 0.5 units after scaling.
    Image pic(16, 16, kRed);
    for (int y = 0; y < 16; ++y)
        for (int x = 8; x < 16; ++x) pic.at(x, y) = kBlue;
    // 16 texels at 16 per unit make 1 unit, which the scale below turns into 2 by 0.5 units, or 20
    // by 5 pixels.
    auto s = Sprite::make("halves", pic, 16);
    auto* r = sprite({0, 0, 0}, s);
    r->transform().setLocalScale({2, 0.5f, 1});
    struct Case {
        const char* what;
        float degrees;
        bool flip;
        int w, h;
        std::pair<int, int> red, blue;
    };
    // The probes lie 7 pixels either side of the centre, well inside the half length of 10. Turned
    // by 90 degrees, the red left end points down, to row 57, and the blue one up, to row 43.
    const Case cases[] = {
        {"flat", 0, false, 20, 5, {43, 50}, {57, 50}},
        {"a quarter counterclockwise: what faced right now faces up", 90, false, 5, 20, {50, 57}, {50, 43}},
        {"flipped", 0, true, 20, 5, {57, 50}, {43, 50}},
    };
    for (const Case& c : cases) {
        // Rotation and flip are both set for each case, so nothing carries over from the one
        // before.
        r->transform().setRotation(c.degrees);
        r->flipX = c.flip;
        Image shot = renderViaPng(world, 100, 100);
        EXPECT_NEAR(inkBox(shot).w(), c.w, 1) << c.what;
        EXPECT_NEAR(inkBox(shot).h(), c.h, 1) << c.what;
        EXPECT_TRUE(near(shot.at(c.red.first, c.red.second), kRed)) << c.what;
        EXPECT_TRUE(near(shot.at(c.blue.first, c.blue.second), kBlue)) << c.what;
    }
}

TEST_F(SpriteDrawing, HiddenDisabledAndOffscreenSpritesAreNotDrawn) {
    Target t(100, 100);
    auto* hidden = sprite({0, 0, 0}, solidSprite(kRed));
    auto* off = sprite({-2, 0, 0}, solidSprite(kRed));
    // The view reaches 5 units to each side, so a sprite at 40 is far outside it.
    auto* far = sprite({40, 0, 0}, solidSprite(kRed));
    (void)far;
    sprite({2, 0, 0}, solidSprite(kBlue));
    hidden->gameObject()->SetActive(false);
    off->enabled = false;
    Image img = t.draw(world);
    EXPECT_TRUE(isBackground(img.at(50, 50)));
    EXPECT_TRUE(isBackground(img.at(30, 50)));
    EXPECT_TRUE(near(img.at(70, 50), kBlue));
    // The inactive object and the disabled renderer enter neither count; culled covers just the
    // active sprite out of view.
    EXPECT_EQ(t.scene.stats().spritesDrawn, 1);
    EXPECT_EQ(t.scene.stats().spritesCulled, 1);
}

TEST_F(SpriteDrawing, TexturesAreMadeOncePerSprite) {
    Target t(100, 100);
    auto shared = solidSprite(kRed);
    // Five renderers share one sprite and the blue one has its own, so two textures must do for
    // six sprites.
    for (int i = 0; i < 5; ++i) sprite({float(i) - 2, 0, 0}, shared);
    sprite({0, 3, 0}, solidSprite(kBlue));
    t.draw(world);
    // The second draw must reuse the textures of the first. The sprite count stays 6, not 12,
    // since it is that of the last draw.
    t.draw(world);
    EXPECT_EQ(t.scene.stats().spritesDrawn, 6);
    EXPECT_EQ(t.scene.cachedTextures(), 2u);
    EXPECT_LE(t.scene.stats().batches, 3);  // one batch per run of a texture
}

TEST_F(SpriteDrawing, ParticlesDrawAsDiscsInTheirSortingOrder) {
    GameObject* o = world.createObject("Burst");
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->burstCount = 4;
    ps->speedMin = ps->speedMax = 0;  // all stay at the origin
    // Size 2 is a disc 20 pixels across, radius 10, around the centre at 50, 50.
    ps->sizeMin = ps->sizeMax = 2;
    ps->startColor = ps->endColor = Color(1, 0, 0, 1);
    ps->sortingOrder = 10;
    ps->Play();
    sprite({0, 0, 0}, solidSprite(kBlue), 20);  // above the particles, smaller than them
    Target t(100, 100);
    Image img = t.draw(world);
    EXPECT_EQ(t.scene.stats().particlesDrawn, 4);
    EXPECT_TRUE(near(img.at(50, 50), kBlue));
    // Row 42 is about 8 pixels above the centre: within the radius of 10 but past the sprite's
    // edge at 45. The point 41, 41 is about 12 away, inside the disc's bounding square but outside
    // the disc.
    EXPECT_TRUE(near(img.at(50, 42), kRed));     // inside the disc, outside the sprite
    EXPECT_TRUE(isBackground(img.at(41, 41)));  // the disc's corner is cut off
    // Now above the sprite's 20, so the same particles cover it; the order is taken anew at the
    // next draw.
    ps->sortingOrder = 30;
    img = t.draw(world);
    EXPECT_TRUE(near(img.at(50, 50), kRed));
}

TEST_F(SpriteDrawing, NoCameraGivesAnEmptyFrameAndBadSizesFail) {
    camera->gameObject()->SetActive(false);
    sprite({0, 0, 0}, solidSprite(kRed));
    Image img = renderViaPng(world, 20, 20);
    // Black differs from the usual background colour, so inkBox counts the whole frame as ink.
    EXPECT_EQ(inkBox(img).w(), 20);  // cleared to black, no sprite
    EXPECT_TRUE(near(img.at(10, 10), Rgba8{0, 0, 0, 255}));

    std::string error;
    EXPECT_FALSE(sdl::renderToFile(world, 0, 10, (tempDir() / "bad.png").string(), error));
    EXPECT_FALSE(error.empty());
    // Cleared so that the check after the next call proves that this call wrote its own message.
    error.clear();
    EXPECT_FALSE(sdl::renderToFile(world, 10, 10, "/nonexistent-dir/x/shot.png", error));
    EXPECT_FALSE(error.empty());
}

// ---- our own rasterising on software targets

// Sprites plain, tinted, translucent, turned and flipped, particles, and canvas images.
void busyScene(World& world) {
    addCamera(world);
    Image pic(16, 16);
    // Red grows with x and green with y, blue tells the left half from the right, and the ten
    // texels with x + y < 4 are fully transparent. A wrong flip, turn or offset therefore changes
    // the colours.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pic.at(x, y) = {Uint8(x * 16), Uint8(y * 16), Uint8(x < 8 ? 255 : 40), Uint8(x + y < 4 ? 0 : 255)};
    auto patterned = Sprite::make("pattern", pic, 16);
    auto add = [&](Vec3 pos, float degrees, Color tint, bool flip, int order) {
        auto* r = world.createObject("S")->AddComponent<SpriteRenderer>();
        r->transform().setPosition(pos);
        r->transform().setRotation(degrees);
        r->transform().setLocalScale({2.5f, 2.5f, 1});
        r->sprite = patterned;
        r->color = tint;
        r->flipX = flip;
        r->sortingOrder = order;
    };
    // The four sprites have orders 0 to 3, so where they overlap no tie has to be settled.
    add({-2.6f, 2.2f, 0}, 0, Color::white(), false, 0);
    add({2.4f, 2.1f, 0}, 33, Color(1, 0.5f, 0.2f, 1), false, 1);
    add({-2.2f, -2.3f, 0}, -70, Color(1, 1, 1, 0.6f), true, 2);
    add({1.9f, -1.8f, 0}, 0, Color(0.3f, 1, 1, 0.8f), true, 3);
    auto* ps = world.createObject("Burst")->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->burstCount = 6;
    ps->speedMin = ps->speedMax = 0;
    ps->sizeMin = ps->sizeMax = 1.5f;
    ps->startColor = ps->endColor = Color(1, 1, 0.2f, 0.7f);
    ps->Play();

    GameObject* canvas = addScreenCanvas(world);
    auto* img = addWidget(world, canvas, {130, 610}, {520, 330})->AddComponent<ui::Image>();
    // The border is set on a copy, which leaves the made sprite as it is. With 4 texels on each
    // side of a 16 texel picture, the sliced middle is 8 by 8.
    auto framed = std::make_shared<Sprite>(*Sprite::make("frame", pic, 16));
    for (int& b : framed->border) b = 4;
    img->sprite = framed;
    img->type = ui::Image::Type::Sliced;
    img->color = Color(1, 1, 1, 0.9f);
    addWidget(world, canvas, {990, 75}, {410, 250})->AddComponent<ui::Image>()->color = Color(0.1f, 0.8f, 0.3f, 0.5f);
}

TEST(SoftwareDrawing, ImagesDrawnIntoTheSurfaceMatchSdlsOwnDrawing) {
    World world;
    busyScene(world);
    Target ours(200, 200);
    SdlTarget sdls(200, 200);
    ASSERT_TRUE(sdls.ok()) << SDL_GetError();
    Image a = ours.draw(world), b = sdls.draw(world);
    ASSERT_EQ(a.pixels.size(), b.pixels.size());
    // Edges may fall a pixel apart (SDL settles them on pixel corners); inside, colours agree.
    int ink = 0, far = 0;
    // ink counts what SDL drew, far the pixels where the two pictures differ by more than the
    // tolerance.
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        ink += !isBackground(b.pixels[i]);
        far += !near(a.pixels[i], b.pixels[i], 24);
    }
    // Two blank frames would agree as well, so over a quarter of the 40000 pixels must be drawn.
    // At 12000 drawn pixels, fewer than 600 may differ.
    EXPECT_GT(ink, 10000);
    EXPECT_LT(far, ink / 20) << far << " of " << ink;
    EXPECT_EQ(ours.scene.stats().batches, sdls.scene->stats().batches);
    // Particles and canvas images are not counted as sprites.
    EXPECT_EQ(ours.scene.stats().spritesDrawn, 4);
}

TEST(SoftwareDrawing, AWindowOfTheSoftwareRendererIsDrawnThroughItsSurface) {
    World world;
    Camera* cam = addCamera(world);
    cam->transform().setPosition({30, 40, -10});
    auto* r = world.createObject("S")->AddComponent<SpriteRenderer>();
    r->transform().setPosition({30, 40, 0});
    r->sprite = solidSprite(kRed);
    WindowTarget target(100, 100);
    // Where no such window can be made the test is skipped, not failed.
    if (!target.ok()) GTEST_SKIP() << "no software window: " << target.error;
    Image shot = target.draw(world);
    ASSERT_EQ(shot.width, 100);
    Box b = inkBox(shot);
    // No tolerance here: 10 pixels centred on 50 start at exactly 45, both ways.
    EXPECT_EQ(b.x0, 45);
    EXPECT_EQ(b.y0, 45);
    EXPECT_EQ(b.w(), 10);
    EXPECT_EQ(b.h(), 10);
    EXPECT_TRUE(near(shot.at(50, 50), kRed));
    EXPECT_EQ(target.scene->stats().spritesDrawn, 1);
}

}  // namespace
