/*
 * Starts a coroutine that waits, then loads the main scene.
 */
#include "match/loader.h"

#include "engine/core/world.h"

void Loader::Start() { StartCoroutine(LoadMain()); }

engine::Sequence Loader::LoadMain() {
    co_await engine::wait(2.0f);
    engine::World::get().loadScene("main");
}
