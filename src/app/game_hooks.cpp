/*
 * Fills the table of callbacks through which runGame reaches the game's scenes, profile, services
 * and dumps. Most entries are bound the same way on every run, while the command line decides the
 * rest: a start mode adds a match driver with its own dump section, br and tournament also add a
 * level check, and autoplay adds a pilot. beforeStep and refuseStart stay empty when nothing needs
 * them, and calling an empty std::function throws, so test them first.
 */
#include "app/game_hooks.h"

#include <memory>

#include "app/online_services.h"
#include "arena/autopilot.h"
#include "engine/core/world.h"
#include "engine/review/store_review.h"
#include "match/auto_driver.h"
#include "match/game_manager.h"
#include "match/match_dump.h"
#include "progression/end_of_match_dump.h"
#include "progression/items.h"
#include "progression/prefs.h"
#include "scenes/loader_scene.h"
#include "scenes/main_scene.h"
#include "scenes/review_card.h"
#include "services/backend_dump.h"
#include "services/ad_network_manager.h"
#include "services/analytics_manager.h"
#include "services/house_ad_creatives.h"
#include "ui/gui_manager.h"
#include "ui/settings_manager.h"

namespace app {

GameHooks gameHooks(const Options& o) {
    GameHooks h;
    h.registerScenes = [](engine::World& w) {
        w.registerScene("Loader", buildLoaderScene);
        registerGameScenes(w);
        engine::LocalStoreReview::install(buildReviewCard);
    };
    // headless is copied into the closure because the options are only a reference here and may be
    // gone when the hook runs.
    h.openProfile = [headless = o.headless](const std::string& dir) {
        Prefs::openInDataDir(dir);
        startOnlineServices(dir, headless);
    };
    h.flushProfile = [] { Prefs::Save(); };
    h.stopServices = stopOnlineServices;
    h.storedLanguage = [] { return SettingsManager::StoredLanguage(); };
    h.prefs = [] {
        nlohmann::ordered_json j = nlohmann::ordered_json::object();
        for (const auto& e : Prefs::store().all()) {
            nlohmann::ordered_json v;
            v["type"] = e.type;
            // The type text picks the field to read; whatever is neither int nor float is written
            // from stringValue.
            if (e.type == "int") v["value"] = e.intValue;
            else if (e.type == "float") v["value"] = e.floatValue;
            else v["value"] = e.stringValue;
            j[e.key] = v;
        }
        return j;
    };
    h.dumpGame = dumpGame;
    h.dumpBackend = dumpBackend;
    h.dumpSections.emplace_back("ads", AdNetworkManager::DumpOrNull);
    h.dumpSections.emplace_back("analytics", AnalyticsManager::Dump);
    h.dumpSections.emplace_back("roulette", dumpRoulette);
    h.dumpSections.emplace_back("location", dumpLocation);
    h.houseAdCreatives = HouseAdCreatives;
    // A match left running in the background would be lost: it waits in the pause menu.
    h.appAway = [] {
        GameManager* gm = GameManager::instance;
        if (gm && gm->guiManager) gm->guiManager->PauseGame();
    };

    // Shared ownership, because the dump section and beforeStep must both hold the same driver
    // after this function returns, and std::function accepts only copyable callables.
    auto driver = o.start.empty() ? nullptr : std::make_shared<MatchAutoDriver>(MatchAutoDriver::forMode(o.start));
    if (driver) {
        driver->takeAdvertised(!o.ads.empty());
        driver->log().setProfileReader(h.prefs);
        h.dumpSections.emplace_back("driver", [driver] { return driver->log().dump(); });
    }
    if (o.start == "br" || o.start == "tournament") {
        // ModesLocked is asked when the hook runs, not here, since the profile is not open yet.
        // With kLockedUpToLevel at 4, say, the message would name level 5.
        h.refuseStart = [mode = o.start] {
            if (!GUiManager::ModesLocked()) return std::string();
            return "--start " + mode + ": the " + (mode == "br" ? "battle royale" : "tournament") +
                   " opens at level " + std::to_string(GUiManager::kLockedUpToLevel + 1) +
                   ", and this profile is at level " + std::to_string(Items::currentXpLevel());
        };
    }
    // main fills in the seed before calling, so the fallback of 1 serves only callers that leave
    // it out.
    auto pilot = o.autoplay ? std::make_shared<Autopilot>(o.seed ? *o.seed : 1) : nullptr;
    if (driver || pilot) {
        h.beforeStep = [driver, pilot](engine::World&) {
            // The driver steps before the pilot in each frame when both exist.
            if (driver) driver->step();
            if (pilot) pilot->step();
        };
    }
    return h;
}

}  // namespace app
