// The program against a backend server on loopback: what the dump shows of the account and
// the leaderboard, and what it never shows.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "hornsnake/server/embedded.h"
#include "services/post_to_leaderboard.h"

namespace fs = std::filesystem;

namespace {

// The child's stderr is merged into its stdout, so the returned text holds both streams. exitCode
// is -1 when the shell could not be started or the child did not exit normally, for instance when
// a signal ended it.
std::string RunProgram(const std::string& args, int& exitCode) {
    // Without the display and session bus variables the program cannot reach the desktop of
    // whoever runs the tests, and the dummy driver keeps it off the sound device. Only the
    // program's path is quoted: args goes to the shell as it stands, so a path with a space in it
    // would be split.
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS SDL_AUDIODRIVER=dummy '" +
                      std::string(HS_PROGRAM) + "' " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    size_t n;
    while (p && (n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // pclose returns a wait status, not an exit code, hence the decoding on the next line.
    int status = p ? pclose(p) : -1;
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// A missing file reads as an empty string, which Play then turns into a discarded JSON value
// rather than an exception.
std::string Slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

class BackendProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id separates test processes running side by side, and the clock reading
        // separates the tests within one process.
        dir = fs::temp_directory_path() /
              ("hs_backend_prog_" + std::to_string(::getpid()) + "_" +
               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(dir);
        hornsnake::server::ServerConfig c;
        c.titleId = "5A4E1";
        c.database = (dir / "server.sqlite").string();
        // The real port is known only after start, so the settings file that names it has to be
        // written last.
        c.port = 0;
        c.accessLog = "-";
        c.defaultCountry = "NL";
        c.statistics = {{PostToLeaderboard::kBestScore, hornsnake::server::Aggregation::Max},
                        {PostToLeaderboard::kTotalMass, hornsnake::server::Aggregation::Sum},
                        {PostToLeaderboard::kTournaments, hornsnake::server::Aggregation::Max}};
        ASSERT_NE(server.start(c), 0) << server.error();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the program reads it.
        std::ofstream(dir / "settings.txt") << "backend_url = http://127.0.0.1:" << server.port()
                                            << "\ncredential_store = file\n";
    }
    void TearDown() override {
        // The server has its database in this folder, so it stops before the folder goes.
        server.stop();
        fs::remove_all(dir);
    }
    // Each call is a new process on the same data folder, so a second call in one test finds the
    // credentials and profile the first one left. A dump that does not parse comes back as a
    // discarded value, for which is_object() is false.
    nlohmann::json Play(const std::string& extra, std::string& output) {
        int code = -1;
        output = RunProgram("--headless --frames 180 --seed 3 --settings " + (dir / "settings.txt").string() + " --data-dir " +
                         (dir / "data").string() + " --dump " + (dir / "out.json").string() + " " + extra,
                     code);
        EXPECT_EQ(code, 0) << output;
        return nlohmann::json::parse(Slurp(dir / "out.json"), nullptr, false);
    }
    fs::path dir;
    hornsnake::server::EmbeddedServer server;
};

TEST_F(BackendProgramTest, TheDumpShowsTheAccountAndNeverItsSecrets) {
    std::string out;
    nlohmann::json first = Play("", out);
    ASSERT_TRUE(first.is_object());
    const nlohmann::json& b = first["backend"];
    EXPECT_EQ(b["loggedIn"], true);
    EXPECT_EQ(b["registered"], true);
    EXPECT_EQ(b["credentialStore"], "file");
    ASSERT_TRUE(b["playerId"].is_string());
    EXPECT_FALSE(b["playerId"].get<std::string>().empty());
    EXPECT_EQ(b["playerId"], first["prefs"]["id"]["value"]);
    EXPECT_EQ(first["prefs"]["countryCode"]["value"], "NL");
    EXPECT_FALSE(first["prefs"].contains("password"));

    std::string password = nlohmann::json::parse(Slurp(dir / "data" / "credentials.json"))["password"];
    // Searching for an empty string succeeds at position 0, so the checks below mean something
    // only with a real password.
    ASSERT_FALSE(password.empty());
    std::string dump = Slurp(dir / "out.json");
    EXPECT_EQ(dump.find(password), std::string::npos);
    EXPECT_EQ(out.find(password), std::string::npos);
    EXPECT_EQ(Slurp(dir / "data" / "profile.db").find(password), std::string::npos);

    // The next start logs into the same account.
    nlohmann::json second = Play("", out);
    // The second run has replaced the text in out, so this message cannot come from the first one.
    EXPECT_NE(out.find("existing account"), std::string::npos) << out;
    EXPECT_EQ(second["backend"]["playerId"], b["playerId"]);
}

TEST_F(BackendProgramTest, TheDumpListsTheRowsTheLeaderboardShows) {
    std::ofstream(dir / "script.txt") << "3 click Canvas/MainMenu/LeaderboardButton\n";
    std::string out;
    nlohmann::json j = Play("--script " + (dir / "script.txt").string(), out);
    const nlohmann::json& b = j["backend"];
    EXPECT_EQ(b["leaderboardOpen"], true);
    EXPECT_EQ(b["leaderboardLoading"], false);
    EXPECT_EQ(b["statistic"], "rating_worms_best_score");
    // The database is new and no score has been posted, so even the first of the 50 rows is a
    // filler with the default name and picture.
    ASSERT_EQ(b["rows"].size(), 50u);
    EXPECT_EQ(b["rows"][0]["rank"], "1");
    EXPECT_EQ(b["rows"][0]["name"], "Player");
    EXPECT_EQ(b["rows"][0]["flag"], "default_avatar");
    EXPECT_EQ(b["rows"][49]["rank"], "50");
}

}  // namespace
