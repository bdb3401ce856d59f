/*
 * Runs the whole account and leaderboard path inside one test process: the game's client talks
 * HTTP to a proxy, and the proxy passes each request to an embedded server with its own SQLite
 * file. Tests steer failures through the proxy's `refuse` set and wait in real time while stepping
 * the game, because answers come from other threads. SetUp builds the chain from the server
 * outwards and TearDown takes it down from the game inwards. Further players join through a second
 * server on the same database.
 */
#pragma once
// The game's real scene "main" against the real backend server on loopback, with a fresh
// database in a temporary folder. A proxy in front of the server can refuse chosen requests.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/online/game_backend.h"
#include "engine/online/http_game_backend.h"
#include "engine/store/credentials.h"
#include "engine/ui/widgets.h"
#include "hornsnake/server/embedded.h"
#include "match/match_fixture.h"
#include "services/backend_manager.h"
#include "services/post_to_leaderboard.h"

namespace backend_test {

constexpr const char* kTitle = "5A4E1";

// The process id and the clock reading keep test processes that run side by side, and tests within
// one process, from sharing a folder.
inline std::string TempDir(const std::string& tag) {
    auto dir = std::filesystem::temp_directory_path() /
               ("hs_backend_" + tag + "_" + std::to_string(::getpid()) + "_" +
                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

// Forwards every request to the server, except those whose path starts with one of `refuse`:
// those get the backend's storage-failure answer.
class FaultProxy {
public:
    explicit FaultProxy(int serverPort) : port_(serverPort) {
        auto forward = [this](const httplib::Request& req, httplib::Response& res) {
            for (const std::string& p : refuse) {
                // Matches at the start of the path only, so "/v1/user-data" does not catch a path
                // that merely contains it.
                if (req.path.rfind(p, 0) == 0) {
                    res.status = 503;
                    res.set_content(R"({"error":"ServiceUnavailable","message":"storage is down"})",
                                    "application/json");
                    return;
                }
            }
            // A client of its own for each request, as the proxy's handlers can run on several
            // threads at once.
            httplib::Client c("127.0.0.1", port_);
            httplib::Headers h;
            for (const char* name : {"Authorization", "Accept"})
                if (req.has_header(name)) h.emplace(name, req.get_header_value(name));
            // The target still carries the query string, which the path lacks. Forwarding the path
            // alone would lose the parameters of a GET.
            std::string target = req.target.empty() ? req.path : req.target;
            auto r = req.method == "GET" ? c.Get(target, h)
                                         : c.Post(target, h, req.body, req.get_header_value("Content-Type"));
            // No answer from the server gives 502, which a test can tell from the 503 of a chosen
            // refusal.
            if (!r) {
                res.status = 502;
                return;
            }
            res.status = r->status;
            res.set_content(r->body, "application/json");
        };
        server_.Get(".*", forward);
        server_.Post(".*", forward);
        // Binding comes before the thread starts, so the port is known at once. The constructor
        // then waits until the server runs, so the first request finds it listening.
        listenPort_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FaultProxy() {
        // The thread sits in the listening call until stop is called. Joining first would wait
        // forever, and destroying the thread unjoined would end the process.
        server_.stop();
        thread_.join();
    }
    int port() const { return listenPort_; }
    std::set<std::string> refuse;

private:
    int port_;
    int listenPort_ = 0;
    httplib::Server server_;
    std::thread thread_;
};

class BackendGame : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = TempDir("game");
        hornsnake::server::ServerConfig c;
        c.titleId = kTitle;
        c.database = (std::filesystem::path(dir_) / "backend.sqlite").string();
        // Port 0 lets the system pick a free one, so the real number is available only after the
        // start and is read from the server.
        c.port = 0;
        c.accessLog = "-";
        c.threads = 4;
        c.defaultCountry = "DE";
        c.statistics = {{PostToLeaderboard::kBestScore, hornsnake::server::Aggregation::Max},
                        {PostToLeaderboard::kTotalMass, hornsnake::server::Aggregation::Sum},
                        {PostToLeaderboard::kTournaments, hornsnake::server::Aggregation::Max}};
        // Kept so that OtherPlayer can start a second server with the same title, database and
        // statistics.
        config_ = c;
        ASSERT_NE(server_.start(c), 0) << server_.error();
        proxy_ = std::make_unique<FaultProxy>(server_.port());
        engine::online::Backend::use(
            engine::online::makeHttpGameBackend("http://127.0.0.1:" + std::to_string(proxy_->port())));
        engine::Credentials::use(engine::makeFileCredentialStore(dir_));
        // These two are static and outlive a test, so one test's scores would otherwise show up in
        // the next.
        PostToLeaderboard::lastPosted.clear();
        BackendManager::leaderboardItems.clear();
    }
    void TearDown() override {
        // The order matters. The game goes while its backend still exists, the web layer stops
        // before the servers it talks to, and the proxy goes before the server it forwards to. The
        // folder is removed last, when the database is no longer in use, and the error code keeps
        // a failed removal from throwing.
        game.reset();
        engine::Web::shutdown();
        engine::online::Backend::reset();
        engine::Credentials::reset();
        proxy_.reset();
        server_.stop();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // The scene "main" with the game's settings; a fresh profile unless `keepProfile`.
    void StartGame() {
        game = std::make_unique<match_test::MatchWorld>();
        ApplySettings();
    }
    // What the next start of the game sees: the same profile, the scene built anew.
    void RestartScene() {
        ApplySettings();
        // Only the scene is rebuilt. The preferences, the credential file and the backend client
        // carry over, so tests clear the client's record themselves when they count requests.
        game->world->loadSceneNow("main");
    }
    void ApplySettings() {
        engine::Settings::set("backend_title_id", kTitle);
        engine::Settings::set("account_email_domain", "players.hornsnake.test");
    }

    // Steps the game (the backend answers in real time) until cond holds.
    bool WaitFor(const std::function<bool()>& cond, double seconds = 30) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (cond()) return true;
            game->step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return cond();
    }
    bool WaitForLog(const std::string& fragment, double seconds = 30) {
        return WaitFor([&] { return engine::Log::contains(fragment); }, seconds);
    }
    // Steps a little real time so that anything still on its way arrives.
    void Settle(double seconds = 0.5) {
        // The condition never holds, so this always runs for the full time. It suits checks that
        // something did not happen.
        WaitFor([] { return false; }, seconds);
    }

    // Looked up on each call, because RestartScene builds a new scene and a reference kept from
    // before it would point at a destroyed object. The scene must be loaded.
    BackendManager& manager() { return *game->world->findObjectOfType<BackendManager>(); }
    const std::vector<std::string>& sent() { return engine::online::Backend::client().sentRequests(); }
    size_t SentCount(const std::string& request) {
        size_t n = 0;
        for (const auto& r : sent()) n += r == request;
        return n;
    }

    // A player of another installation, logged in from a country of its own through a second
    // server on the same database; an empty name leaves the display name unset.
    void OtherPlayer(const std::string& email, const std::string& displayName, const std::string& statistic,
                     int value, const std::string& country) {
        // A copy with only the country changed. Its port is still 0, so the second server gets one
        // of its own beside the first.
        hornsnake::server::ServerConfig c = config_;
        c.defaultCountry = country;
        hornsnake::server::EmbeddedServer other;
        ASSERT_NE(other.start(c), 0) << other.error();
        auto client = engine::online::makeHttpGameBackend("http://127.0.0.1:" + std::to_string(other.port()));
        client->setTitleId(kTitle);
        // Each success callback moves `step` on and any failure fills `error`, so every wait below
        // ends on one or the other. The callbacks refer to these locals, which is why each answer
        // is awaited before the next request is sent.
        int step = 0;
        std::string error;
        auto fail = [&](const engine::online::BackendError& e) { error = e.report(); };
        client->registerAccount(email, "other-password-1", [&] { step = 1; }, fail);
        ASSERT_TRUE(WaitFor([&] { return step == 1 || !error.empty(); })) << "register";
        ASSERT_EQ(error, "");
        client->loginWithEmail(email, "other-password-1", [&](const engine::online::LoginResult&) { step = 2; }, fail);
        ASSERT_TRUE(WaitFor([&] { return step == 2 || !error.empty(); })) << "login";
        if (!displayName.empty()) {
            client->updateDisplayName(displayName, [&] { step = 3; }, fail);
            ASSERT_TRUE(WaitFor([&] { return step == 3 || !error.empty(); })) << "name";
        }
        client->updatePlayerStatistics({{statistic, value}}, [&] { step = 4; }, fail);
        ASSERT_TRUE(WaitFor([&] { return step == 4 || !error.empty(); })) << "statistics";
        // A failure at the login or the name is caught here too: `error` stays set and the waits
        // after it end at once.
        ASSERT_EQ(error, "");
    }

    std::string dir_;
    hornsnake::server::ServerConfig config_;
    hornsnake::server::EmbeddedServer server_;
    std::unique_ptr<FaultProxy> proxy_;
    std::unique_ptr<match_test::MatchWorld> game;
};

}  // namespace backend_test
