/*
 * Checks that VibrationManager turns its light and medium calls into haptic taps, obeys the
 * vibration switch and stays a single instance across scene loads. Taps are read from the static
 * counters of engine::Haptics or through an installed handler, and the fixture resets the counters
 * and the static switch around each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/world.h"
#include "engine/media/haptics.h"
#include "progression/params.h"
#include "ui/vibration_manager.h"

namespace {

struct VibrationFixture : ::testing::Test {
    std::unique_ptr<engine::World> world;
    void SetUp() override {
        Params::isVibroOn = true;
        engine::Haptics::resetCounts();
        world = std::make_unique<engine::World>();
    }
    void TearDown() override {
        world.reset();
        // The switch is a static that a test here turns off, so it is turned on again for whatever
        // runs next in the process.
        Params::isVibroOn = true;
    }
};

}  // namespace

using SoundVibration = VibrationFixture;

TEST_F(SoundVibration, TapsLightAndMedium) {
    auto* v = world->createObject("Vibration")->AddComponent<VibrationManager>();
    // No step is needed first: the instance is already set when AddComponent returns.
    ASSERT_EQ(VibrationManager::instance, v);
    v->VibroLight();
    v->VibroLight();
    v->VibroMedium();
    EXPECT_EQ(engine::Haptics::taps(engine::Haptics::Strength::Light), 2);
    EXPECT_EQ(engine::Haptics::taps(engine::Haptics::Strength::Medium), 1);
}

TEST_F(SoundVibration, SwitchedOffGivesNoTap) {
    auto* v = world->createObject("Vibration")->AddComponent<VibrationManager>();
    // Switched off after the manager was created, so the flag has to be read at each tap and not
    // remembered from start-up.
    Params::isVibroOn = false;
    v->VibroLight();
    v->VibroMedium();
    EXPECT_EQ(engine::Haptics::taps(engine::Haptics::Strength::Light), 0);
    EXPECT_EQ(engine::Haptics::taps(engine::Haptics::Strength::Medium), 0);
}

TEST_F(SoundVibration, TapsReachTheInstalledHandler) {
    int light = 0, medium = 0;
    engine::Haptics::setHandler([&](engine::Haptics::Strength s) {
        (s == engine::Haptics::Strength::Light ? light : medium) += 1;
    });
    auto* v = world->createObject("Vibration")->AddComponent<VibrationManager>();
    v->VibroMedium();
    // The handler holds references to this function's local counters, so it must be removed before
    // they go out of scope.
    engine::Haptics::setHandler(nullptr);
    EXPECT_EQ(light, 0);
    EXPECT_EQ(medium, 1);
}

TEST_F(SoundVibration, OneInstanceSurvivesSceneLoads) {
    world->registerScene("main", [](engine::World& w) { w.createObject("Vibration")->AddComponent<VibrationManager>(); });
    world->loadSceneNow("main");
    VibrationManager* first = VibrationManager::instance;
    ASSERT_NE(first, nullptr);
    // The second load builds another manager. After one step the instance must still be the first,
    // and its object must be alive.
    world->loadSceneNow("main");
    world->step();
    EXPECT_EQ(VibrationManager::instance, first);
    EXPECT_FALSE(first->gameObject()->isDestroyed());
}
