#pragma once
// The "game" object of the program's state dump: the match driver and every snake.
#include <nlohmann/json.hpp>

nlohmann::ordered_json dumpGame();
