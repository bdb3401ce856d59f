// Frame costs with many sprites: the engine step alone, and drawing in software at 1280x720.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/backend/sdl/offscreen.h"
#include "engine/backend/sdl/scene_renderer.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/media/sprite_renderer.h"
#include "engine/ui/canvas.h"

using namespace engine;

namespace {

constexpr int kSprites = 5000;

// A round, soft-edged sprite like a snake part, in a few colours.
SpriteRef partSprite(Rgba8 c) {
    Image img(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float dx = float(x) - 15.5f, dy = float(y) - 15.5f;
            bool inside = dx * dx + dy * dy <= 15.5f * 15.5f;
            img.at(x, y) = inside ? c : Rgba8{0, 0, 0, 0};
        }
    return Sprite::make("part", img, 64);
}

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
            r->sprite = sprites[i % 4];
            r->sortingOrder = i % 7;
        }
    }
    World world;
};

void BM_WorldStepWithSprites(benchmark::State& state) {
    Field f(false);
    for (auto _ : state) f.world.step();
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_WorldStepWithSprites)->Unit(benchmark::kMicrosecond);

void drawBench(benchmark::State& state, bool rotated) {
    Field f(rotated);
    sdl::Offscreen target(1280, 720);
    if (!target.ok()) {
        state.SkipWithError(target.error().c_str());
        return;
    }
    ui::Canvas::setScreenSize(1280, 720);
    sdl::SceneRenderer scene(target.renderer());
    scene.draw(f.world);  // textures made outside the timing
    for (auto _ : state) {
        scene.draw(f.world);
        SDL_RenderFlush(target.renderer());
    }
    state.counters["drawn"] = double(scene.stats().spritesDrawn);
    state.SetItemsProcessed(state.iterations() * kSprites);
}

void BM_DrawSpritesSoftware(benchmark::State& state) { drawBench(state, false); }
void BM_DrawRotatedSpritesSoftware(benchmark::State& state) { drawBench(state, true); }
BENCHMARK(BM_DrawSpritesSoftware)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawRotatedSpritesSoftware)->Unit(benchmark::kMillisecond);

}  // namespace
