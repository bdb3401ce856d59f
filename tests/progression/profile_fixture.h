#pragma once
// A fresh profile in a real store file under a temporary folder, a fresh World, and the
// shared statics back at their launch values.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "progression/items.h"
#include "progression/params.h"
#include "progression/prefs.h"

namespace progression_test {

struct ProfileFixture : ::testing::Test {
    std::filesystem::path dir;
    std::string file;
    std::unique_ptr<engine::World> world;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("hornsnake_profile_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(dir);
        ASSERT_TRUE(Prefs::openInDataDir(dir.string()));
        file = (dir / Prefs::kFileName).string();
        Prefs::store().deleteAll();
        Prefs::Save();
        Params::ResetStatics();
        Items::IDs = 1;
        engine::Random::game().setSeed(777);
        engine::Log::clear();
        world = std::make_unique<engine::World>();
    }

    void TearDown() override {
        world.reset();
        Prefs::close();
        Prefs::store().deleteAll();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // What a later launch of the game would read from the file.
    void Relaunch() {
        Prefs::close();
        Prefs::store().deleteAll();  // nothing in memory survives a restart
        ASSERT_TRUE(Prefs::open(file));
    }
};

}  // namespace progression_test
