// hornsnake-server-load: many simulated players against a running server for a while.
// All players register and log in at once (their rate is Argon2id's), then each posts
// statistics and reads leaderboards until the time is up. Prints requests per second,
// median and 99th-percentile latency and errors per request, the server's CPU time per
// request when given its process id, then audits the store: every acknowledged post must
// be there.
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <latch>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "hornsnake/server/protocol.h"
#include "fill.h"
#include "store.h"

using namespace hornsnake::server;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// Loads a server over HTTP with one thread per simulated player and measures it from the client's
// side. The main thread meets the players at two latches: one ends the register and login phase,
// the other releases them once their common end time is written. Players report each request to
// the shared, locked Stats and keep acknowledged totals in a PlayerResult of their own. After the
// join, the figures are printed and, if a database was named, those totals are compared with the
// store.
struct Settings {
  std::string host = "127.0.0.1";
  int port = 8080;
  std::string titleId;
  std::string database;  // for the audit; empty: no audit
  int players = 32;
  int seconds = 60;
  int readsPerPost = 4;
  int serverPid = 0;
  int64_t fill = 0;  // made-up entries added to the best-score board first
};

// CPU seconds the process has used, or -1.
double cpuSeconds(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name stands in parentheses and may itself hold spaces or a ')', so fields are
  // counted from the last one.
  auto close = text.rfind(')');
  // Covers the default pid of 0 and a process that has gone; main then leaves out the CPU line.
  if (pid <= 0 || close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string skip;
  // The text now starts at field 3. Skipping fields 3 to 13 leaves 14 and 15, user and system time
  // in clock ticks: at 100 ticks a second, 250 and 50 make 3 seconds.
  for (int i = 3; i < 14; ++i) fields >> skip;
  double user = 0, system = 0;
  fields >> user >> system;
  return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Only requests answered with 200 leave a time here, so the size of micros is also the count of
// successes.
struct Kind {
  std::vector<double> micros;
  int errors = 0;
  std::string firstError;
};

class Stats {
 public:
  // Called from all player threads, hence the lock. A null result means that no HTTP answer came,
  // so the transport error is kept in place of a status and body. Only the first failure of each
  // kind keeps its text.
  void add(const char* kind, double micros, const httplib::Result& res) {
    std::lock_guard lock(mutex_);
    Kind& k = kinds_[kind];
    if (res && res->status == 200) {
      k.micros.push_back(micros);
    } else if (++k.errors == 1) {
      k.firstError = res ? std::to_string(res->status) + " " + res->body.substr(0, 120)
                         : httplib::to_string(res.error());
    }
  }
  // Rates of the set-up requests over the set-up time, of the others over the steady time.
  void print(double setupSeconds, double seconds) {
    // Takes no lock and sorts the times in place, so it must run after the player threads have
    // been joined.
    std::printf("%-12s %9s %9s %10s %10s %7s\n", "request", "count", "per s", "median ms", "p99 ms", "errors");
    std::size_t total = 0;
    for (auto& [name, k] : kinds_) {
      std::sort(k.micros.begin(), k.micros.end());
      // Picks a recorded sample without interpolating, rounding the index down: with 200 times, q
      // = 0.99 gives 197.01 and so index 197. No samples give 0. Dividing by 1000 turns
      // microseconds into milliseconds.
      auto at = [&](double q) {
        return k.micros.empty() ? 0.0 : k.micros[static_cast<std::size_t>(q * (k.micros.size() - 1))] / 1000.0;
      };
      const bool setup = name == "register" || name == "login";
      std::printf("%-12s %9zu %9.1f %10.2f %10.2f %7d\n", name.c_str(), k.micros.size(),
                  k.micros.size() / (setup ? setupSeconds : seconds), at(0.5), at(0.99), k.errors);
      if (!setup) total += k.micros.size();
    }
    for (auto& [name, k] : kinds_)
      if (k.errors) std::printf("first %s error: %s\n", name.c_str(), k.firstError.c_str());
    std::printf("%-12s %9zu %9.1f   (steady phase)\n", "all", total, total / seconds);
    // Set only here, so print must run before main works out the CPU time per request.
    steadyRequests = total;
  }
  std::size_t steadyRequests = 0;

 private:
  std::mutex mutex_;
  std::map<std::string, Kind> kinds_;
};

struct PlayerResult {
  std::string id;
  int64_t massAcknowledged = 0;  // sum of acknowledged posts to the summed statistic
  // -1 means that no post was acknowledged; 0 would not do, as it is a score that can be posted.
  int64_t bestAcknowledged = -1;
};

const char* kStatistics[] = {"rating_worms_best_score", "rating_worms_total_mass", "snake_tournaments"};

struct Phases {
  std::latch loggedIn;
  std::latch go{1};  // opened once the end of the steady phase is set
  Clock::time_point end;
};

// Runs on its own thread and is the only writer of out until main joins it.
void runPlayer(const Settings& s, int index, Phases& phases, Stats& stats, PlayerResult& out) {
  httplib::Client http(s.host, s.port);
  http.set_keep_alive(true);
  http.set_tcp_nodelay(true);  // as libcurl does
  http.set_read_timeout(30, 0);
  // Seeded by the index, so a player draws the same sequence of values in each run.
  std::mt19937 random(static_cast<unsigned>(index * 7919 + 1));
  auto timed = [&](const char* kind, auto call) -> httplib::Result {
    auto start = Clock::now();
    httplib::Result res = call();
    double micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    stats.add(kind, micros, res);
    return res;
  };
  // The random part keeps addresses from clashing with accounts that earlier runs left in the same
  // database.
  const std::string email = "load-" + std::to_string(index) + "-" +
                            std::to_string(std::random_device()()) + "@hornsnake.test";
  const json credentials = {{"title_id", s.titleId}, {"email", email}, {"password", "Load-Pass-1234"}};
  timed("register", [&] { return http.Post("/v1/register", credentials.dump(), "application/json"); });
  auto login = timed("login", [&] { return http.Post("/v1/login", credentials.dump(), "application/json"); });
  // Reached even when the login failed. A player that returned earlier would leave the latch short
  // and block everyone else for good.
  phases.loggedIn.arrive_and_wait();
  phases.go.wait();
  if (!login || login->status != 200) return;
  // Safe to read without a lock, because main writes it before it opens the go latch.
  const Clock::time_point end = phases.end;
  json session = json::parse(login->body);
  out.id = session["player_id"];
  const httplib::Headers auth = {{"Authorization", "Bearer " + session["session_token"].get<std::string>()}};

  // The time is checked once per round, so a round begun just before the end still finishes its
  // post and reads.
  while (Clock::now() < end) {
    int mass = static_cast<int>(random() % 200);
    int best = static_cast<int>(random() % 100000);
    json post = {{"statistics", {{{"name", "rating_worms_total_mass"}, {"value", mass}},
                                 {{"name", "rating_worms_best_score"}, {"value", best}}}}};
    auto res = timed("post", [&] { return http.Post("/v1/statistics", auth, post.dump(), "application/json"); });
    // A post without a 200 is not added, though the server may have stored it before the reply was
    // lost.
    if (res && res->status == 200) {
      out.massAcknowledged += mass;
      out.bestAcknowledged = std::max<int64_t>(out.bestAcknowledged, best);
    }
    for (int r = 0; r < s.readsPerPost; ++r) {
      std::string path = std::string("/v1/leaderboards/") + kStatistics[random() % 3] + "?start=0&max=50";
      timed("read top 50", [&] { return http.Get(path.c_str(), auth); });
    }
  }
}

int audit(const Settings& s, const std::vector<PlayerResult>& results) {
  std::unique_ptr<Store> store = openStore(s.database);
  int lost = 0, checked = 0;
  for (const PlayerResult& r : results) {
    // Players that never logged in or had no post acknowledged have nothing to compare.
    if (r.id.empty() || r.bestAcknowledged < 0) continue;
    ++checked;
    auto mass = store->statistic(r.id, "rating_worms_total_mass");
    auto best = store->statistic(r.id, "rating_worms_best_score");
    // The store may hold more than was acknowledged, but not less. With acknowledged masses of 120
    // and 50 and an unanswered 30, both 170 and 200 pass, while 169 counts as lost.
    if (!mass || *mass < r.massAcknowledged || !best || *best < r.bestAcknowledged) ++lost;
  }
  std::printf("audit: %d players checked, %d with an acknowledged post missing\n", checked, lost);
  return lost == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Settings s;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Advances the loop's own i, so the value is not then read as an option.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    try {
      if (a == "--host") s.host = value();
      else if (a == "--port") s.port = std::stoi(value());
      else if (a == "--title-id") s.titleId = value();
      else if (a == "--db") s.database = value();
      else if (a == "--players") s.players = std::stoi(value());
      else if (a == "--seconds") s.seconds = std::stoi(value());
      else if (a == "--reads-per-post") s.readsPerPost = std::stoi(value());
      else if (a == "--server-pid") s.serverPid = std::stoi(value());
      else if (a == "--fill") s.fill = std::stoll(value());
      else {
        std::fprintf(stderr,
                     "usage: hornsnake-server-load --title-id ID [--host H] [--port N] [--players N]\n"
                     "       [--seconds N] [--reads-per-post N] [--server-pid PID] [--db DATABASE (audit)]\n"
                     "       [--fill N (entries added to rating_worms_best_score through --db first)]\n");
        return a == "--help" ? 0 : 2;
      }
    } catch (const std::exception&) {
      std::fprintf(stderr, "%s needs a number\n", a.c_str());
      return 2;
    }
  }
  if (s.titleId.empty() || s.players < 1 || s.players > 4096 || s.seconds < 1 || s.seconds > 3600) {
    std::fprintf(stderr, "--title-id is required; players 1..4096, seconds 1..3600\n");
    return 2;
  }
  // Writes directly to the database, not through the server, and before the clock for the set-up
  // phase starts.
  if (s.fill > 0) {
    if (s.database.empty()) {
      std::fprintf(stderr, "--fill needs --db\n");
      return 2;
    }
    auto start = Clock::now();
    bench::fillBoard(s.database, "rating_worms_best_score", s.fill);
    std::printf("filled %lld entries in %.1f s\n", static_cast<long long>(s.fill),
                std::chrono::duration<double>(Clock::now() - start).count());
  }
  Stats stats;
  // Sized before any thread starts and not resized later, since each thread holds a reference to
  // its element.
  std::vector<PlayerResult> results(static_cast<std::size_t>(s.players));
  // The extra one is main, which arrives too and so learns when the last login is done.
  Phases phases{std::latch(s.players + 1)};
  auto start = Clock::now();
  std::vector<std::thread> players;
  for (int i = 0; i < s.players; ++i)
    players.emplace_back(runPlayer, std::cref(s), i, std::ref(phases), std::ref(stats),
                         std::ref(results[static_cast<std::size_t>(i)]));
  phases.loggedIn.arrive_and_wait();
  auto steady = Clock::now();
  // Must be set before the count_down, which lets the players read it.
  phases.end = steady + std::chrono::seconds(s.seconds);
  phases.go.count_down();
  const double cpuBefore = cpuSeconds(s.serverPid);
  for (auto& t : players) t.join();
  const double cpuAfter = cpuSeconds(s.serverPid);
  const double setupSeconds = std::chrono::duration<double>(steady - start).count();
  // Measured after the join, so rates are divided by the time really taken, including the last
  // rounds that ran past the end.
  const double seconds = std::chrono::duration<double>(Clock::now() - steady).count();
  std::printf("%d players: set-up %.1f s, steady phase %.1f s\n", s.players, setupSeconds, seconds);
  stats.print(setupSeconds, seconds);
  if (cpuBefore >= 0 && cpuAfter >= 0 && stats.steadyRequests > 0) {
    // 12 CPU seconds over 48000 successful requests give 0.25 ms each, or 4000 requests per CPU
    // second. Failed requests are not in the divisor.
    const double perRequest = (cpuAfter - cpuBefore) * 1e3 / static_cast<double>(stats.steadyRequests);
    std::printf("server CPU in the steady phase: %.3f ms per request (%.0f requests per CPU second)\n",
                perRequest, 1e3 / perRequest);
  }
  // The exit code is 1 when the audit finds a lost post; 2 is used for bad arguments.
  return s.database.empty() ? 0 : audit(s, results);
}
