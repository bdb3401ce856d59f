#pragma once
// The dump's view of the upgrade tracks, the booster stock and timers, and the switches.
#include <nlohmann/json.hpp>

nlohmann::ordered_json dumpUpgrades();
nlohmann::ordered_json dumpBoosters();
nlohmann::ordered_json dumpSettings();
