// The battle royale as it runs: opened from the menu's control, 51 snakes in the closing
// 150 arena, the pilot steering the player's snake.
#include <benchmark/benchmark.h>

#include <chrono>

#include "alloc_counter.h"
#include "arena/autopilot.h"
#include "arena/player.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "match/auto_driver.h"
#include "match/game_manager.h"
#include "match/process_state.h"
#include "progression/items.h"
#include "progression/params.h"
#include "scenes/main_scene.h"

namespace {

struct BattleRoyaleRun {
    engine::World world;
    engine::ui::PointerRouter router;
    MatchAutoDriver driver = MatchAutoDriver::forMode("br");
    Autopilot pilot;

    explicit BattleRoyaleRun(uint64_t seed) : pilot(seed) {
        engine::Log::setConsole(false);
        match_test::ResetProcessState(seed);
        Items::setCurrentXpLevel(3);  // the battle royale opens at level 3
        world.addSystem(&router);
        registerGameScenes(world);
        world.loadSceneNow("main");
    }
    ~BattleRoyaleRun() { world.removeSystem(&router); }

    GameManager& gm() const { return *GameManager::instance; }
    bool playing() const {
        auto* g = GameManager::instance;
        return g && g->gameState == GameState::InGame && g->myPlayer && !g->myPlayer->isDead;
    }
    void frame() {
        driver.step();
        pilot.step();
        world.step();
    }
    // From the menu to the zone's first step (the snakes are out 5 s after the plain start).
    bool open() {
        for (int i = 0; i < 20 * 60 && !Params::isZoneMove; ++i) frame();
        return Params::isZoneMove;
    }
    // The player's snake may not be cut while a frame benchmark measures.
    void keepPlayerAlive() {
        if (auto* g = GameManager::instance; g && g->myPlayer) {
            g->myPlayer->isUsingGhostBooster = true;
            g->myPlayer->timeForGhostBooster = 20;
        }
    }
    // Frames of play with the player's snake kept alive.
    void playAlive(int frames) {
        for (int i = 0; i < frames; ++i) {
            keepPlayerAlive();
            frame();
        }
    }
    int snakes() const {
        int n = 0;
        for (Player* p : gm().allPlayers) n += p->isDead ? 0 : 1;
        return n;
    }
    double meanLength() const {
        double sum = 0;
        int n = 0;
        for (Player* p : gm().allPlayers)
            if (!p->isDead) {
                sum += p->length;
                ++n;
            }
        return n ? sum / n : 0.0;
    }
};

// The frame step alone, after `playSeconds` of play: 300 frames (5 s) are measured.
void MeasureFrames(benchmark::State& state, float playSeconds) {
    BattleRoyaleRun run(7);
    if (!run.open()) {
        state.SkipWithError("the battle royale did not open");
        return;
    }
    run.playAlive(int(playSeconds * 60));
    state.counters["snakesAtStart"] = run.snakes();
    state.counters["lengthAtStart"] = run.meanLength();
    AllocationWindow allocs("BM_BattleRoyaleFrame");
    for (auto _ : state) {
        run.keepPlayerAlive();
        run.world.step();
    }
    ReportFrameAllocations(state, allocs);
    state.counters["snakesAtEnd"] = run.snakes();
    state.counters["maxSizeBR"] = Params::maxSizeBR;
}

void BM_BattleRoyaleFrameFirstSeconds(benchmark::State& state) { MeasureFrames(state, 0); }
BENCHMARK(BM_BattleRoyaleFrameFirstSeconds)->Unit(benchmark::kMicrosecond)->Iterations(300)->Repetitions(5);

void BM_BattleRoyaleFrameAfter60s(benchmark::State& state) { MeasureFrames(state, 60); }
BENCHMARK(BM_BattleRoyaleFrameAfter60s)->Unit(benchmark::kMicrosecond)->Iterations(300)->Repetitions(5);

// Allocations over the battle royale's second and third minutes, after a minute of play:
// frames with deaths and eating included.
void BM_BattleRoyaleSteadyAllocations(benchmark::State& state) {
    BattleRoyaleRun run(7);
    if (!run.open()) {
        state.SkipWithError("the battle royale did not open");
        return;
    }
    run.playAlive(60 * 60);
    const int snakesAtStart = run.snakes();
    long long allocations = 0, frames = 0;
    AllocationWindow window("BM_BattleRoyaleSteadyAllocations");
    for (auto _ : state) {
        const long long before = allocationCount();
        run.playAlive(60 * 60);
        allocations += allocationCount() - before;
        frames += 60 * 60;
    }
    RequireNoAllocations(state, window);
    state.counters["allocsPerFrame"] = double(allocations) / double(frames);
    state.counters["allocations"] = double(allocations);
    state.counters["snakesAtStart"] = snakesAtStart;
    state.counters["snakesAtEnd"] = run.snakes();
}
BENCHMARK(BM_BattleRoyaleSteadyAllocations)->Unit(benchmark::kMillisecond)->Iterations(2);

// One whole battle royale per iteration, each with its own seed: from the menu's control
// until the result popup opens, the pilot playing. Counters are means over the iterations.
void BM_WholeBattleRoyaleWithThePilot(benchmark::State& state) {
    uint64_t seed = 1;
    double gameSeconds = 0, place = 0;
    for (auto _ : state) {
        BattleRoyaleRun run(seed++);
        const double start = run.world.time();
        bool ended = false;
        for (int i = 0; i < 900 * 60 && !ended; ++i) {
            run.frame();
            engine::GameObject* popup = run.world.find(MatchAutoDriver::kBRResultPopup);
            ended = popup && popup->activeInHierarchy();
        }
        if (!ended) {
            state.SkipWithError("the battle royale did not end");
            return;
        }
        gameSeconds += run.world.time() - start;
        place += Params::brPlace;
    }
    state.counters["gameSeconds"] = gameSeconds / double(state.iterations());
    state.counters["place"] = place / double(state.iterations());
}
BENCHMARK(BM_WholeBattleRoyaleWithThePilot)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

// The longest battle royale the zone makes: the player's snake cannot be cut, so the match
// runs until the zone has closed (205 s of game time after the zone starts).
void BM_BattleRoyaleWholeZone(benchmark::State& state) {
    for (auto _ : state) {
        BattleRoyaleRun run(3);
        if (!run.open()) {
            state.SkipWithError("the battle royale did not open");
            return;
        }
        run.playAlive(205 * 60);
        state.counters["snakesLeft"] = run.snakes();
        state.counters["zoneMoving"] = Params::isZoneMove;
    }
}
BENCHMARK(BM_BattleRoyaleWholeZone)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace
