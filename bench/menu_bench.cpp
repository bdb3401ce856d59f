// The main menu's frame step while its overlays run: the loading panel of a start-up and the
// earned-experience badge flying into the experience display.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "match/process_state.h"
#include "progression/items.h"
#include "progression/params.h"
#include "progression/prefs.h"
#include "scenes/main_scene.h"
#include "ui/gui_manager.h"

namespace {

// The constructor loads no scene, so each benchmark can first set the state it wants and then call
// loadSceneNow() itself.
struct Menu {
    engine::World world;
    engine::ui::PointerRouter router;

    Menu() {
        engine::Log::setConsole(false);
        match_test::ResetProcessState(7);
        Prefs::SetInt("battleCount", 1);
        world.addSystem(&router);
        registerGameScenes(world);
    }
    // Members are destroyed in reverse order, router before world, so the world must let go of its
    // pointer here.
    ~Menu() { world.removeSystem(&router); }
    bool shown(const char* path) {
        engine::GameObject* o = world.find(path);
        // A path that finds no object counts as not shown.
        return o && o->activeInHierarchy();
    }
};

void BM_MenuFrameUnderTheLoadingPanel(benchmark::State& state) {
    Menu m;
    m.world.loadSceneNow("main");
    // These two frames stay out of the allocation count. With the 170 measured they make 172,
    // within the panel's 180.
    for (int i = 0; i < 2; ++i) m.world.step();
    const long long before = allocationCount();
    for (auto _ : state) m.world.step();
    state.counters["allocsPerFrame"] = double(allocationCount() - before) / double(state.iterations());
    // Checked after the loop: had the panel closed midway, the averages would mix in plain menu
    // frames.
    if (!m.shown("Canvas/LoadingPanel")) state.SkipWithError("the loading panel closed while measuring");
}
// The panel is up for 180 frames.
BENCHMARK(BM_MenuFrameUnderTheLoadingPanel)->Unit(benchmark::kMicrosecond)->Iterations(170)->Repetitions(5);

void BM_MenuFrameWithTheEarnedXpBadge(benchmark::State& state) {
    Menu m;
    Items::setCurrentInterXp(60);
    GUiManager::KeepEarnedXpForBadge(60, 1, 0);
    m.world.loadSceneNow("main");
    // Whole frames of the panel at 60 a second, plus two: 3 s would give 182.
    const int panelFrames = int(GUiManager::kLoadingPanelSeconds * 60.0f) + 2;
    for (int i = 0; i < panelFrames; ++i) m.world.step();
    // Tested before the timed loop, which would otherwise measure a menu without the badge.
    if (!m.shown("Canvas/MainMenu/EarnedXpAnim")) {
        state.SkipWithError("no badge after the loading panel");
        return;
    }
    const long long before = allocationCount();
    for (auto _ : state) m.world.step();
    state.counters["allocsPerFrame"] = double(allocationCount() - before) / double(state.iterations());
    // The 200 measured frames must end within the flight's 222, so more iterations would fail
    // here.
    if (!m.shown("Canvas/MainMenu/EarnedXpAnim")) state.SkipWithError("the badge ended while measuring");
}
// The flight lasts 3.7 s (222 frames): 3.3 s of it, the refresh of the display included.
BENCHMARK(BM_MenuFrameWithTheEarnedXpBadge)->Unit(benchmark::kMicrosecond)->Iterations(200)->Repetitions(5);

}  // namespace
