#pragma once
// Small arena situations for the bot AI: a match driver with a snake list, and snakes
// built without scene objects, placed and pointed by hand.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "arena/enemy_control.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "match/game_manager.h"
#include "match/game_mode.h"
#include "progression/params.h"

namespace botai {

using engine::Vec2;
using engine::Vec3;

struct BotAiFixture : ::testing::Test {
    engine::World world;
    GameManager* gm = nullptr;
    std::vector<std::unique_ptr<Player>> snakes;

    BotAiFixture() {
        engine::Random::game().setSeed(12345);
        Params::isBossBattle = false;
        Params::battleCount = 0;
        gm = world.createObject("GameManager")->AddComponent<GameManager>();
        gm->_GameMode = GameMode::FastGame;
    }
    ~BotAiFixture() override {
        gm->allPlayers.clear();
        Params::isBossBattle = false;
        Params::battleCount = 0;
        Params::maxSizeBR = 100;
    }

    // A snake of `length` (one part per 10) with its head at `at`, heading `dir`.
    template <class T = EnemyControl>
    T* add(Vec3 at, Vec3 dir, float length = 60) {
        auto s = std::make_unique<T>();
        T* raw = s.get();
        raw->SetHead(nullptr);
        raw->MyStart();
        raw->MyStart(at, length);
        raw->_direction = dir;
        raw->tempDirection = dir;
        gm->allPlayers.push_back(raw);
        snakes.push_back(std::move(s));
        return raw;
    }
};

inline void ExpectVecNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace botai
