// The room a running match may need, taken before play so that a steady frame allocates
// nothing: lists sized for the roster, and memory blocks waiting on the pools' free lists.
// Where nothing bounds a quantity, the figures are the densest measured (200 bots in the
// quick match's arena) with a margin, and the lists still grow past them if play goes further.
#include <algorithm>

#include "arena/collision_system.h"
#include "arena/particle_manager.h"
#include "arena/pool_manager.h"
#include "engine/core/world.h"
#include "match/game_manager.h"

namespace {
// Scene objects at the top of the tree and behaviours that a snake brings with it: its head
// and label, the pool's parts for its body and its dead bodies, its eat effects.
constexpr size_t kRootsPerSnake = 48, kBehavioursPerSnake = 16;
}  // namespace

void GameManager::KeepRoomFor(size_t snakes) {
    if (snakes <= _roomFor) return;
    _roomFor = snakes;
    allPlayers.reserve(snakes);
    // Every bot may die once before one is replaced (a battle royale's all do), its head lying
    // uneaten too.
    _spareBots.reserve(snakes);
    _spareHeads.reserve(snakes * 2);
    engine::World& w = engine::World::get();
    w.reserveRoom(w.roots().size() + kRootsPerSnake * snakes, w.behaviourCount() + kBehavioursPerSnake * snakes);
    if (ParticleManager::instance) ParticleManager::instance->KeepRoomFor(snakes);
    if (poolManager::instance) poolManager::instance->KeepRoomFor(snakes);
    if (CollisionSystem::instance) CollisionSystem::instance->KeepRoomFor(snakes);
}
