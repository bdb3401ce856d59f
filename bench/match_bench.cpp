// The whole frame step of a running match, headless: the quick match with 20 bots, the battle
// royale as it runs, and the cost per snake as the roster grows.
#include <benchmark/benchmark.h>

#include <cmath>

#include "alloc_counter.h"
#include "arena/autopilot.h"
#include "arena/collision_system.h"
#include "arena/player.h"
#include "engine/backend/sdl/offscreen.h"
#include "engine/backend/sdl/scene_renderer.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/media/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "match/auto_driver.h"
#include "match/battle_timer.h"
#include "match/game_manager.h"
#include "progression/items.h"
#include "progression/params.h"
#include "progression/prefs.h"
#include "scenes/main_scene.h"
#include "match/process_state.h"

namespace {

struct Match {
    engine::World world;
    engine::ui::PointerRouter router;
    MatchAutoDriver driver;
    Autopilot pilot{3};

    explicit Match(int battlesPlayed, const char* modeButton = MatchAutoDriver::kQuickMatchButton)
        : driver(modeButton) {
        engine::Log::setConsole(false);
        match_test::ResetProcessState(7);
        Prefs::SetInt("battleCount", battlesPlayed);
        Items::setCurrentXpLevel(3);  // the battle royale opens at level 3
        world.addSystem(&router);
        registerGameScenes(world);
        world.loadSceneNow("main");
        for (int i = 0; i < 1200 && !inGame(); ++i) {
            driver.step();
            world.step();
        }
    }
    ~Match() { world.removeSystem(&router); }

    bool inGame() const {
        auto* gm = GameManager::instance;
        return gm && gm->gameState == GameState::InGame && gm->myPlayer && !gm->myPlayer->isDead;
    }
    // The player's snake may not be cut while we measure.
    void keepPlayerAlive() {
        if (auto* gm = GameManager::instance; gm && gm->myPlayer) {
            gm->myPlayer->isUsingGhostBooster = true;
            gm->myPlayer->timeForGhostBooster = 20;
        }
    }
    // One frame as --autoplay plays it: the menu driver, the pilot's finger, the step.
    void frame() {
        keepPlayerAlive();
        driver.step();
        pilot.step();
        world.step();
    }
    void play(int frames) {
        for (int i = 0; i < frames; ++i) frame();
    }
};

int botCount(const GameManager& gm) {
    int bots = 0;
    for (auto* p : gm.allPlayers) bots += p->IsPlayer() ? 0 : 1;
    return bots;
}

double meanBotLength(const GameManager& gm) {
    int bots = 0;
    double len = 0;
    for (auto* p : gm.allPlayers)
        if (!p->IsPlayer()) {
            ++bots;
            len += p->length;
        }
    return bots ? len / bots : 0.0;
}

void BM_QuickMatchFrame20Bots(benchmark::State& state) {
    Match m(3);  // three matches played: the roster has 20 bots
    m.play(60 * 60);
    BattleTimer::isStart = false;  // stay before the boss battle while measuring
    AllocationWindow allocs("BM_QuickMatchFrame20Bots");
    for (auto _ : state) m.frame();
    ReportFrameAllocations(state, allocs);
    state.counters["snakes"] = double(GameManager::instance->allPlayers.size());

    state.counters["behaviours"] = double(m.world.behaviourCount());
    state.counters["objects"] = double(m.world.objectCount());
}
// Ten seconds of play are measured: the match itself moves on while it runs.
BENCHMARK(BM_QuickMatchFrame20Bots)->Unit(benchmark::kMicrosecond)->Iterations(600);

// A battle royale as it runs with --autoplay: started from the menu, 50 bots and the player
// steered by the pilot in the large arena (bound 150 and closing, the grid's cells up to 149,
// dead bots not replaced), every bot grown to length 240 once the match is on.
void BM_BattleRoyaleFrame50LongBots(benchmark::State& state) {
    Match m(0, MatchAutoDriver::kBattleRoyaleButton);
    auto* gm = GameManager::instance;
    if (!m.inGame() || gm->_GameMode != GameMode::BattleRoyale) {
        state.SkipWithError("the battle royale did not start");
        return;
    }
    for (auto* p : gm->allPlayers)
        if (!p->IsPlayer())
            while (p->length < 240) p->Earn(4);
    m.play(30);
    state.counters["lengthAtStart"] = meanBotLength(*gm);
    state.counters["botsAtStart"] = double(botCount(*gm));
    AllocationWindow allocs("BM_BattleRoyaleFrame50LongBots");
    for (auto _ : state) m.frame();
    ReportFrameAllocations(state, allocs);
    state.counters["lengthAtEnd"] = meanBotLength(*gm);
    state.counters["botsAtEnd"] = double(botCount(*gm));
    state.counters["bound"] = Params::maxSizeBR;
    state.counters["cellMax"] = double(CollisionSystem::MaxCellIndex());
    state.counters["behaviours"] = double(m.world.behaviourCount());
    state.counters["objects"] = double(m.world.objectCount());
}
// Two seconds: bots that die are not replaced, so the field thins a little as the run goes on.
BENCHMARK(BM_BattleRoyaleFrame50LongBots)->Unit(benchmark::kMicrosecond)->Iterations(120);

// The cost per snake of a quick match as the roster grows: bots are replaced as they die, so
// new start positions are searched among all the heads.
void BM_QuickMatchFrameBots(benchmark::State& state) {
    Match m(0);
    auto* gm = GameManager::instance;
    while (botCount(*gm) < int(state.range(0))) gm->SpawnAI(nullptr);
    m.play(60 * 20);
    BattleTimer::isStart = false;  // stay before the boss battle while measuring
    AllocationWindow allocs("BM_QuickMatchFrameBots");
    double snakeFrames = 0;
    for (auto _ : state) {
        m.frame();
        snakeFrames += double(gm->allPlayers.size());
    }
    ReportFrameAllocations(state, allocs);
    state.counters["snakes"] = double(gm->allPlayers.size());
    state.counters["perSnake"] = benchmark::Counter(snakeFrames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_QuickMatchFrameBots)
    ->Arg(10)
    ->Arg(20)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(600);

// Allocations over a long window of a quick match with 20 bots after a minute of play, the
// pilot steering: frames with deaths, respawns and eating included. Each iteration is a
// minute of play.
void BM_QuickMatchSteadyAllocations(benchmark::State& state) {
    Match m(3);
    m.play(60 * 60);
    BattleTimer::isStart = false;  // stay before the boss battle
    auto* gm = GameManager::instance;
    const int firstID = Items::IDs;
    const int foodAtStart = CollisionSystem::instance->foodCount();
    long long allocations = 0, frames = 0;
    AllocationWindow window("BM_QuickMatchSteadyAllocations");
    for (auto _ : state) {
        const long long before = allocationCount();
        m.play(60 * 60);
        allocations += allocationCount() - before;
        frames += 60 * 60;
    }
    RequireNoAllocations(state, window);
    state.counters["allocsPerFrame"] = double(allocations) / double(frames);
    state.counters["allocations"] = double(allocations);
    state.counters["botsSpawned"] = double(Items::IDs - firstID);
    state.counters["pelletsEaten"] = double(foodAtStart - CollisionSystem::instance->foodCount());
    state.counters["snakes"] = double(gm->allPlayers.size());
}
BENCHMARK(BM_QuickMatchSteadyAllocations)->Unit(benchmark::kMillisecond)->Iterations(2);

// Drawing one frame of that match (world, name labels and HUD) with the software renderer.
void BM_DrawQuickMatch20BotsSoftware(benchmark::State& state) {
    Match m(3);
    m.play(60 * 60);
    BattleTimer::isStart = false;
    engine::sdl::Offscreen target(1280, 720);
    if (!target.ok()) {
        state.SkipWithError(target.error().c_str());
        return;
    }
    engine::ui::Canvas::setScreenSize(1280, 720);
    // Look where the most snake parts are, as a player in the thick of it would.
    auto* gm = GameManager::instance;
    engine::Camera* cam = engine::Camera::main();
    if (gm && cam) {
        const float halfH = cam->orthographicSize, halfW = halfH * 16.0f / 9.0f;
        engine::Vec3 best = cam->gameObject()->transform.position();
        int bestCount = -1;
        for (auto* centre : gm->allPlayers) {
            if (centre->isDead || !centre->head) continue;
            const engine::Vec3 c = centre->head->Position();
            int count = 0;
            for (auto* p : gm->allPlayers)
                for (auto* part : p->bodyParts)
                    count += std::fabs(part->Position().x - c.x) < halfW && std::fabs(part->Position().y - c.y) < halfH;
            if (count > bestCount) {
                bestCount = count;
                best = {c.x, c.y, best.z};
            }
        }
        cam->gameObject()->transform.setPosition(best);
    }
    engine::sdl::SceneRenderer scene(target.renderer());
    scene.draw(m.world);  // textures are made outside the timing
    for (auto _ : state) {
        scene.draw(m.world);
        SDL_RenderFlush(target.renderer());
    }
    state.counters["sprites"] = double(scene.stats().spritesDrawn);
}
BENCHMARK(BM_DrawQuickMatch20BotsSoftware)->Unit(benchmark::kMillisecond);

}  // namespace
