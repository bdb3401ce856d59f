#pragma once
// The dump's sections for the roulette and the locations.
#include <nlohmann/json.hpp>

nlohmann::ordered_json dumpRoulette();
nlohmann::ordered_json dumpLocation();
