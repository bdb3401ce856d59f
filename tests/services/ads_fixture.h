/*
 * Gives a test a complete game world and the few handles needed to drive it by frame, by game
 * second or by button path. The constructor resets the state shared by the whole process, applies
 * the settings, hooks the ad service to the world and only then loads the scene. The destructor
 * undoes the hooks in an order that leaves no one holding a dead pointer. That state is global, so
 * only one AdsWorld may live at a time.
 */
#pragma once
// The real scene "main" with the local house advertisements serving it, as the program
// runs them: a fresh profile, the settings given, and the service attached before the
// scene starts.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/ads/ad_viewer.h"
#include "engine/ads/house_ads.h"
#include "engine/analytics/analytics.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "engine/net/web_service.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "match/game_manager.h"
#include "match/process_state.h"
#include "scenes/main_scene.h"
#include "services/ad_network_manager.h"

namespace ads_test {

inline constexpr const char* kKey = "0123456789abcdef0123456789abcdef0123456789abcdef";

class AdsWorld {
public:
    using SettingList = std::map<std::string, std::string>;
    explicit AdsWorld(const SettingList& settings = {}) {
        match_test::ResetProcessState(20240611);
        engine::Analytics::clearRecord();
        engine::ProgressionAnalytics::reset();
        engine::Settings::set("ad_app_key", kKey);
        engine::Settings::set("device_memory_mb", "4096");
        // Applied after the defaults so that the caller's value wins: a given "device_memory_mb"
        // replaces 4096.
        for (const auto& [k, v] : settings) engine::Settings::set(k, v);
        engine::ui::Canvas::setScreenSize(1920, 1080);
        world = std::make_unique<engine::World>();
        world->addSystem(&router);
        ads = std::make_unique<engine::HouseAds>();
        ads->attach(*world);
        engine::Ads::setService(ads.get());
        registerGameScenes(*world);
        world->loadSceneNow("main");
    }
    ~AdsWorld() {
        // The global pointer goes first, since `ads` is destroyed below. Detaching and removing
        // the router both need the world alive, so it is reset after them.
        engine::Ads::setService(nullptr);
        ads->detach();
        world->removeSystem(&router);
        world.reset();
        ads.reset();
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // The viewer acts first, so an advertisement it closes is already gone when the world
            // steps.
            if (viewer) viewer->step();
            engine::Web::poll();
            world->step();
        }
    }
    // Game seconds: held frames under an advertisement do not count.
    void until(double gameSeconds) {
        // The small tolerance keeps rounding in the summed frame times from costing an extra
        // frame. The guard ends the loop when an open advertisement holds the clock still.
        for (int guard = 0; world->time() < gameSeconds - 1e-6 && guard < 100000; ++guard) step();
    }
    void watchWith(engine::AdViewer::Mode mode) { viewer = std::make_unique<engine::AdViewer>(*ads, mode); }

    // False for a missing object, an object without a Button, and a press the button refuses.
    bool press(const std::string& path) {
        engine::GameObject* o = world->find(path);
        auto* b = o ? o->GetComponent<engine::ui::Button>() : nullptr;
        return b && b->press();
    }
    bool shown(const std::string& path) const {
        engine::GameObject* o = world->find(path);
        return o && o->activeInHierarchy();
    }
    AdNetworkManager& manager() const { return *AdNetworkManager::instance; }
    nlohmann::ordered_json dump() const { return AdNetworkManager::DumpOrNull(); }

    engine::ui::PointerRouter router;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<engine::HouseAds> ads;
    std::unique_ptr<engine::AdViewer> viewer;
};

}  // namespace ads_test
