// The program killed outright at random moments of play, again and again on one profile: after
// every kill the profile opens, passes SQLite's own check and no counter has gone down.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/store/pref_store.h"
#include "engine/store_test_util.h"

namespace {

using Clock = std::chrono::steady_clock;

pid_t startGame(const std::string& dataDir, uint64_t seed, const char* seconds) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string seedText = std::to_string(seed);
    std::vector<const char*> argv = {HS_PROGRAM, "--headless", "--start", "quick", "--autoplay",
                                     "--seconds", seconds, "--seed", seedText.c_str(),
                                     "--data-dir", dataDir.c_str(), nullptr};
    execv(HS_PROGRAM, const_cast<char* const*>(argv.data()));
    _exit(127);
}

struct Counters {
    int battleCount = 0, startgame = 0, bestScore = 0;
};

}  // namespace

TEST(KillDuringPlay, EveryKillLeavesAProfileThatOpensWhole) {
    store_test::TempDir dir;
    const std::string data = (dir.path / "data").string();
    const auto profile = dir.path / "data" / "profile.db";
    const uint64_t seed = std::random_device{}();
    SCOPED_TRACE("kill moments drawn from seed " + std::to_string(seed));
    std::mt19937_64 rng(seed);
    // Kills land at start-up, in the menu, in a match and at game overs: a match lasts about
    // two seconds here on an idle machine.
    std::uniform_int_distribution<int> lifetimeMs(100, 4000);

    Counters seen;
    int rounds = 0, roundsThatRose = 0;
    auto check = [&](bool killed) {
        ASSERT_EQ(store_test::integrityOf(profile), "ok");
        engine::Log::setConsole(false);
        engine::Log::clear();
        engine::PrefStore store;
        ASSERT_TRUE(store.open(profile.string()));
        EXPECT_FALSE(engine::Log::contains("unreadable"));
        engine::Log::setConsole(true);
        Counters now{store.getInt("battleCount"), store.getInt("startgame"), store.getInt("bestScore")};
        EXPECT_GE(now.battleCount, seen.battleCount);
        EXPECT_GE(now.startgame, seen.startgame);
        EXPECT_GE(now.bestScore, seen.bestScore);
        if (killed && (now.startgame > seen.startgame || now.battleCount > seen.battleCount)) ++roundsThatRose;
        seen = now;
    };
    const auto end = Clock::now() + std::chrono::seconds(40);
    while (rounds < 30 && Clock::now() < end) {
        ++rounds;
        SCOPED_TRACE("round " + std::to_string(rounds));
        pid_t pid = startGame(data, rng() % 1000, "100000");
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(lifetimeMs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended on its own (exit " << WEXITSTATUS(status) << ")";
        if (!std::filesystem::exists(profile)) continue;  // killed before it opened the profile
        check(true);
    }
    // Then one run that ends by itself: the profile it leaves carries on from the kills, and
    // shows that play made progress at all.
    pid_t last = startGame(data, 7, "200");
    ASSERT_GT(last, 0);
    int status = 0;
    waitpid(last, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    check(false);
    EXPECT_GT(seen.startgame, 0);
    std::printf("%d kills; counters rose in %d rounds; finished matches %d, started %d\n", rounds, roundsThatRose,
                seen.battleCount, seen.startgame);
    EXPECT_GE(rounds, 5);
}
