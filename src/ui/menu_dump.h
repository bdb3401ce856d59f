#pragma once
// The main menu's overlays and first-login hiding in the dump.
#include <nlohmann/json.hpp>

nlohmann::ordered_json dumpMenu();
