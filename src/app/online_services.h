#pragma once
// The program's online services: the credential storage and the game backend client.
#include <string>

namespace app {

// Opens the credential storage in the data folder and points the backend client at the
// server of setting "backend_url"; with none set, starts the game's own backend on
// loopback with its data in the data folder (not in headless runs, which then play offline).
// Failures are logged: the game plays offline.
void startOnlineServices(const std::string& dataDir, bool headless);
void stopOnlineServices();

// The game's three statistics with how the backend combines what is posted to them.
std::string statisticsSpec();  // "name:max,name:sum,..." for a shared server's command line

}  // namespace app
