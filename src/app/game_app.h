#pragma once
// The program: picks the backend, opens the profile, runs the fixed-step loop.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/options.h"

namespace engine {
class World;
struct HouseCreative;
}

namespace app {

struct GameHooks {
    std::function<void(engine::World&)> registerScenes;
    std::function<void(const std::string& dataDir)> openProfile;
    std::function<void()> flushProfile;
    std::function<void()> stopServices;  // after the last frame
    std::function<std::string()> storedLanguage;         // chosen in the game; empty when none
    std::function<nlohmann::ordered_json()> prefs;     // every stored key with type and value
    std::function<nlohmann::ordered_json()> dumpGame;  // the "game" object
    std::function<nlohmann::ordered_json()> dumpBackend;  // the "backend" object
    std::function<void(engine::World&)> beforeStep;    // drivers that act as a player would
    // Objects of the dump after "game", one per service, in order.
    std::vector<std::pair<std::string, std::function<nlohmann::ordered_json()>>> dumpSections;
    // What the local house advertisements show.
    std::function<std::vector<engine::HouseCreative>()> houseAdCreatives;
    // The app went to the background (a call, the home key, a minimized window); run on the
    // main thread at the next frame.
    std::function<void()> appAway;
    // Asked once the profile is open: why the requested run cannot start (empty: it can).
    std::function<std::string()> refuseStart;
};

// Returns the process exit code: 0 done, 1 could not run, 2 bad input.
int runGame(const Options& options, GameHooks hooks);

// A seed for runs that give none.
uint64_t clockSeed();

}  // namespace app
