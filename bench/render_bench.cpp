// Drawing many sprites in software at 1280x720, and a menu of widgets. (The step of a world is
// measured where it has the objects and behaviours of a real match: match_bench.cpp.)
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "engine/backend/sdl/offscreen.h"
#include "engine/backend/sdl/scene_renderer.h"
#include "engine/backend/sdl/soft_raster.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/media/sprite_renderer.h"
#include "engine/ui/widgets.h"

using namespace engine;

namespace {

// Times software drawing of a field of sprites, of a widget menu and of bare textured triangles.
// The sprite and menu benchmarks build a World, draw it once through a SceneRenderer onto an
// Offscreen target, then time repeated draws of that unchanged world. The triangle benchmarks skip
// both and hand ready vertex and index lists straight to a SoftTarget. Random layouts come from
// fixed seeds, so that runs can be compared.
constexpr int kSprites = 5000;

// A round, soft-edged sprite like a snake part, in a few colours.
SpriteRef partSprite(Rgba8 c) {
    Image img(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The centre lies between pixels 15 and 16, which keeps the disc symmetric. Pixel (0,
            // 15) gives 240.25 + 0.25, above the limit of 240.25, and stays clear; (1, 15) gives
            // 210.5 and is filled.
            float dx = float(x) - 15.5f, dy = float(y) - 15.5f;
            bool inside = dx * dx + dy * dy <= 15.5f * 15.5f;
            img.at(x, y) = inside ? c : Rgba8{0, 0, 0, 0};
        }
    return Sprite::make("part", img, 64);
}

// The rotated variant takes one more random value per sprite, so from the second sprite on its
// positions differ from the unrotated field's, although the seed is the same.
struct Field {
    explicit Field(bool rotated) {
        auto* cam = world.createObject("Camera")->AddComponent<Camera>();
        cam->orthographicSize = 9;
        const SpriteRef sprites[] = {partSprite({230, 80, 60, 255}), partSprite({60, 200, 90, 255}),
                                     partSprite({70, 120, 230, 255}), partSprite({240, 210, 60, 255})};
        Random rng;
        rng.setSeed(7);
        // Spread over the view of a 16:9 screen: 32 by 18 units around the camera.
        for (int i = 0; i < kSprites; ++i) {
            GameObject* o = world.createObject("Part");
            o->transform.setPosition({rng.range(-16.f, 16.f), rng.range(-9.f, 9.f), 0});
            if (rotated) o->transform.setRotation(rng.range(0.f, 360.f));
            auto* r = o->AddComponent<SpriteRenderer>();
            // 4 and 7 share no factor, so all 28 pairs of sprite and order occur. Order 0 holds i
            // = 0, 7, 14, 21 with sprites 0, 3, 2, 1, so neighbours within one order differ in
            // texture.
            r->sprite = sprites[i % 4];
            r->sortingOrder = i % 7;
        }
    }
    World world;
};

void drawBench(benchmark::State& state, bool rotated) {
    Field f(rotated);
    sdl::Offscreen target(1280, 720);
    if (!target.ok()) {
        state.SkipWithError(target.error().c_str());
        return;
    }
    ui::Canvas::setScreenSize(1280, 720);
    // Declared after the target whose renderer it uses, so it is destroyed first.
    sdl::SceneRenderer scene(target.renderer());
    scene.draw(f.world);  // textures made outside the timing
    // Read after the warm-up draw, so that allocations made while building the world and its
    // textures are not charged to the frames.
    const long long before = allocationCount();
    for (auto _ : state) {
        scene.draw(f.world);
        // SDL may queue render commands; the flush makes it carry them out inside the timed loop.
        SDL_RenderFlush(target.renderer());
    }
    state.counters["allocsPerFrame"] = double(allocationCount() - before) / double(state.iterations());
    state.counters["drawn"] = double(scene.stats().spritesDrawn);
    // Counts every sprite in the world, whether or not it was drawn, so the item rate stays
    // comparable between variants.
    state.SetItemsProcessed(state.iterations() * kSprites);
}

void BM_DrawSpritesSoftware(benchmark::State& state) { drawBench(state, false); }
void BM_DrawRotatedSpritesSoftware(benchmark::State& state) { drawBench(state, true); }
BENCHMARK(BM_DrawSpritesSoftware)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawRotatedSpritesSoftware)->Unit(benchmark::kMillisecond);

// A menu over an empty arena: rows of nested cards with icons and labels on two canvases.
void BM_DrawMenuSoftware(benchmark::State& state) {
    World world;
    world.createObject("Camera")->AddComponent<Camera>();
    auto canvas = [&](int order) {
        GameObject* o = world.createObject("Canvas");
        o->AddComponent<ui::Canvas>()->sortingOrder = order;
        o->AddComponent<ui::RectTransform>();
        return o;
    };
    auto widget = [&](GameObject* parent, Vec2 topLeft, Vec2 size, Color c) {
        GameObject* o = world.createObject("Widget", &parent->transform);
        o->AddComponent<ui::RectTransform>()->place({0, 0}, topLeft, size);
        o->AddComponent<ui::Image>()->color = c;
        return o;
    };
    const SpriteRef icon = partSprite({240, 210, 60, 255});
    GameObject* menu = canvas(0);
    for (int row = 0; row < 4; ++row) {
        GameObject* strip = widget(menu, {60, 60 + 250.f * float(row)}, {1800, 220}, Color(0.1f, 0.2f, 0.3f, 0.8f));
        // Cards are 200 wide at a step of 220: the eighth spans 1560 to 1760 and still fits the
        // strip's 1800.
        for (int i = 0; i < 8; ++i) {
            GameObject* card = widget(strip, {20 + 220.f * float(i), 10}, {200, 200}, Color(1, 1, 1, 0.9f));
            widget(card, {50, 20}, {100, 100}, Color::white())->GetComponent<ui::Image>()->sprite = icon;
            GameObject* caption = world.createObject("Label", &card->transform);
            caption->AddComponent<ui::RectTransform>()->place({0, 0}, {0, 130}, {200, 60});
            auto* label = caption->AddComponent<ui::Text>();
            // Numbers run from 0 to 31 across the rows, so no two labels share a text.
            label->setText("Card " + std::to_string(row * 8 + i));
            label->fontSize = 36;
        }
    }
    // Half transparent and on a canvas of its own with a higher order, so it has to be blended
    // with the menu.
    widget(canvas(5), {660, 340}, {600, 400}, Color(0, 0, 0, 0.5f));

    sdl::Offscreen target(1280, 720);
    if (!target.ok()) {
        state.SkipWithError(target.error().c_str());
        return;
    }
    ui::Canvas::setScreenSize(1280, 720);
    sdl::SceneRenderer scene(target.renderer());
    scene.draw(world);  // labels rendered outside the timing
    const long long before = allocationCount();
    for (auto _ : state) {
        scene.draw(world);
        SDL_RenderFlush(target.renderer());
    }
    state.counters["allocsPerFrame"] = double(allocationCount() - before) / double(state.iterations());
    // The menu creates 69 images: 4 strips, 32 cards, 32 icons and the overlay. It has 32 labels.
    state.counters["images"] = double(scene.stats().imagesDrawn);
    state.counters["labels"] = double(scene.stats().textsDrawn);
}
BENCHMARK(BM_DrawMenuSoftware)->Unit(benchmark::kMillisecond);

// The rasteriser alone on a 1280x720 ARGB surface: 256-pixel tiles scaled to 160 pixels
// over the whole screen, as the terrain is drawn, either opaque or tinted and translucent;
// or small rotated quads.
void rasterBench(benchmark::State& state, SDL_Color tint, bool rotated) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    Image tile(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) tile.at(x, y) = {Uint8(x), Uint8(y), Uint8(x ^ y), 255};
    std::vector<SDL_Vertex> verts;
    std::vector<int> indices;
    // Corners go round the quad from the one with texture coordinate (0, 0). Two triangles share
    // the diagonal 0-2; the second quad has base 4 and adds indices 4, 5, 6, 6, 7, 4.
    auto quad = [&](const float (&px)[4], const float (&py)[4]) {
        int base = int(verts.size());
        const float u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
        for (int i = 0; i < 4; ++i) verts.push_back({{px[i], py[i]}, tint, {u[i], v[i]}});
        for (int i : {0, 1, 2, 2, 3, 0}) indices.push_back(base + i);
    };
    if (rotated) {
        Random rng;
        rng.setSeed(3);
        for (int i = 0; i < kSprites; ++i) {
            float cx = rng.range(0.f, 1280.f), cy = rng.range(0.f, 720.f), a = rng.range(0.f, 6.283f);
            // c and s are a half side of 10 pixels turned by a. At a = 0 they are 10 and 0, which
            // gives an upright square of 20 pixels around (cx, cy).
            float c = std::cos(a) * 10, s = std::sin(a) * 10;
            quad({cx - c + s, cx + c + s, cx + c - s, cx - c - s}, {cy - s - c, cy + s - c, cy + s + c, cy - s + c});
        }
    } else {
        // Eight columns and five rows make 40 quads. The last row starts at 640 and reaches 800,
        // so its lower half lies below the surface.
        for (float y = 0; y < 720; y += 160)
            for (float x = 0; x < 1280; x += 160) quad({x, x + 160, x + 160, x}, {y, y, y + 160, y + 160});
    }
    for (auto _ : state) {
        // The surface is not cleared between iterations, so translucent tiles blend over the
        // result of the previous one.
        sdl::SoftTarget target(surface);
        target.triangles(&tile, verts.data(), int(verts.size()), indices.data(), int(indices.size()));
        benchmark::DoNotOptimize(surface->pixels);
    }
    SDL_FreeSurface(surface);
}

void BM_RasterOpaqueTiles(benchmark::State& state) { rasterBench(state, {255, 255, 255, 255}, false); }
void BM_RasterTranslucentTiles(benchmark::State& state) { rasterBench(state, {40, 80, 120, 200}, false); }
void BM_RasterRotatedQuads(benchmark::State& state) { rasterBench(state, {255, 255, 255, 255}, true); }
BENCHMARK(BM_RasterOpaqueTiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RasterTranslucentTiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RasterRotatedQuads)->Unit(benchmark::kMillisecond);

}  // namespace
