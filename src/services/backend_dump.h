#pragma once
#include <nlohmann/json.hpp>

// The "backend" object of the dump: login, account, the last posts and the rows shown.
// Never a password or a session token.
nlohmann::ordered_json dumpBackend();
