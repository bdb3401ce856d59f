/*
 * Brings up credential storage and the backend client at start, and takes the client and any
 * embedded server down at the end. The address decides the path: a configured one is used as it
 * is, an empty one starts a server inside this process, and a headless run or a failed start
 * leaves it empty.
 */
#include "app/online_services.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/online/game_backend.h"
#include "engine/online/http_game_backend.h"
#include "engine/store/credentials.h"
#include "hornsnake/server/embedded.h"
#include "services/post_to_leaderboard.h"

namespace app {
namespace {

using hornsnake::server::Aggregation;

// Null unless this process runs its own backend; only the start and stop functions below touch it.
std::unique_ptr<hornsnake::server::EmbeddedServer> g_server;

const std::map<std::string, Aggregation>& Statistics() {
    static const std::map<std::string, Aggregation> s = {{PostToLeaderboard::kBestScore, Aggregation::Max},
                                                         {PostToLeaderboard::kTotalMass, Aggregation::Sum},
                                                         {PostToLeaderboard::kTournaments, Aggregation::Max}};
    return s;
}

}  // namespace

std::string statisticsSpec() {
    std::string out;
    // A std::map iterates in key order, so the text is sorted by statistic name, not in the order
    // of the table above.
    for (const auto& [name, how] : Statistics()) {
        if (!out.empty()) out += ",";
        out += name + ":" + (how == Aggregation::Sum ? "sum" : "max");
    }
    return out;
}

void startOnlineServices(const std::string& dataDir, bool headless) {
    using engine::Log;
    std::string mode = engine::Settings::get("credential_store");
    if (!engine::Credentials::open(dataDir, mode)) {
        Log::warning("Settings: credential_store must be auto, secret-service or file, not '" + mode + "'; using auto");
        engine::Credentials::open(dataDir, "auto");
    }

    std::string url = engine::Settings::get("backend_url");
    if (url.empty() && headless) {
        // Answers from a server arrive at frames no seed controls: a headless run without
        // an address plays offline, so that the same seed and script give the same state.
        Log::info("Backend: offline (headless run without backend_url)");
    } else if (url.empty()) {
        g_server = std::make_unique<hornsnake::server::EmbeddedServer>();
        int port = g_server->start(dataDir, engine::Settings::get("backend_title_id"), Statistics());
        // Port 0 reports a failed start. The error text is read before the reset, which destroys
        // the object holding it.
        if (port == 0) {
            Log::warning("Backend: the game's own backend could not start (" + g_server->error() +
                         "); playing offline");
            g_server.reset();
        } else {
            url = "http://127.0.0.1:" + std::to_string(port);
            Log::info("Backend: the game's own backend answers on " + url);
        }
    }
    // Reached on every path, with an empty url in the offline cases, so a backend client is
    // installed either way.
    engine::online::Backend::use(engine::online::makeHttpGameBackend(url));
}

void stopOnlineServices() {
    // The client goes first, so that it is not left installed while the server it may be talking
    // to shuts down.
    engine::online::Backend::reset();
    if (g_server) g_server->stop();
    g_server.reset();
}

}  // namespace app
