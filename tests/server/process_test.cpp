// hornsnake-server as a process: its command line, stopping, a kill in the middle of
// writes, TLS, and two processes sharing one PostgreSQL database.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "server_fixture.h"

namespace hornsnake::server::test {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Gives an empty string when the file cannot be opened, which port() relies on: it may poll before
// the child has created the file.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One hornsnake-server process; its standard error goes to a file.
class ServerProcess {
 public:
  // Returns in the parent right after fork(), without waiting for the server to start; a failed
  // start shows up later through port() or exitCode().
  ServerProcess(const std::vector<std::string>& args, const std::filesystem::path& errors)
      : errors_(errors) {
    pid_ = fork();
    // Child side. Each failure leaves through _exit, so the child never returns into the test
    // program and does not flush output buffers copied from the parent.
    if (pid_ == 0) {
      // Done before execv, since the redirected descriptor stays open across it and becomes the
      // server's standard error. Mode "w" empties a file left by an earlier process.
      std::FILE* out = std::freopen(errors.c_str(), "w", stderr);
      if (!out) _exit(127);
      std::vector<char*> argv{const_cast<char*>(HS_SERVER_PROGRAM)};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      // execv finds the end of the arguments by this null pointer.
      argv.push_back(nullptr);
      execv(HS_SERVER_PROGRAM, argv.data());
      // Reached only when execv fails; exitCode() then reports 127.
      _exit(127);
    }
  }
  // Kills and reaps a process that is still running, so a failed assertion leaves no server
  // behind. Once exitCode() has reaped it, the pid may belong to another process and must not be
  // signalled.
  ~ServerProcess() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // The port from the start-up line, or 0 when the process ended or took over 30 s.
  int port() {
    // 3000 rounds of 10 ms make the 30 s.
    for (int i = 0; i < 3000; ++i) {
      std::string text = readFile(errors_);
      auto at = text.find(" port ");
      // Waits for the line's end as well: a half-written "port 80" could be the start of "port
      // 8080".
      if (at != std::string::npos && text.find('\n', at) != std::string::npos)
        return std::stoi(text.substr(at + 6));
      // Stops early when the server has died. The code is remembered, so the test can still ask
      // for it.
      if (exitCode(0ms) >= 0) return 0;
      std::this_thread::sleep_for(10ms);
    }
    return 0;
  }
  void signal(int sig) { kill(pid_, sig); }
  // The exit code, 128 + signal when killed, or -1 while still running after the wait.
  int exitCode(std::chrono::milliseconds wait) {
    // waitpid reports an ended child only once, so later calls answer from the stored code.
    if (exited_) return code_;
    auto end = std::chrono::steady_clock::now() + wait;
    // The body runs before the time is checked, so a wait of 0 ms still polls once.
    do {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        // An exit with 2 gives 2; death by SIGKILL, signal 9, gives 137.
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return code_;
      }
      std::this_thread::sleep_for(10ms);
    } while (std::chrono::steady_clock::now() < end);
    return -1;
  }
  std::string errors() const { return readFile(errors_); }

 private:
  std::filesystem::path errors_;
  pid_t pid_ = -1;
  // Set once the child has been reaped; from then on pid_ must not be used.
  bool exited_ = false;
  int code_ = -1;
};

// Port 0 lets the system pick a free port, so several servers can run at once; port() reads the
// chosen one from the start-up line.
std::vector<std::string> gameArgs(const std::string& database) {
  return {"--title-id", kTitle, "--port", "0", "--db", database, "--access-log", "-",
          "--statistic", "rating_worms_best_score=max", "--statistic", "rating_worms_total_mass=sum",
          "--statistic", "snake_tournaments=max"};
}

// The exit code tells the cases apart: 0 for help, 2 for a bad command line, 1 when the options
// are valid but the database cannot be opened.
TEST(ServerProgram, HelpAndBadOptions) {
  TestDatabase db(StoreKind::Sqlite);
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* output;
  } cases[] = {
      {{"--help"}, 0, ""},
      {{"--port", "1"}, 2, "--title-id is required"},
      {{"--title-id", kTitle, "--statistic", "x=max", "--bogus", "1"}, 2, "unknown option --bogus"},
      {{"--title-id", kTitle, "--statistic", "x=max", "--db", "/nonexistent/dir/db.sqlite", "--port", "0"}, 1, "cannot open"},
  };
  for (const Case& c : cases) {
    ServerProcess p(c.args, db.folder() / "stderr.txt");
    EXPECT_EQ(p.exitCode(30s), c.code) << p.errors();
    EXPECT_NE(p.errors().find(c.output), std::string::npos) << p.errors();
  }
}

TEST(ServerProgram, StopsCleanlyOnSigterm) {
  TestDatabase db(StoreKind::Sqlite);
  ServerProcess p(gameArgs(db.url()), db.folder() / "stderr.txt");
  int port = p.port();
  ASSERT_GT(port, 0) << p.errors();
  Client client(port);
  EXPECT_EQ(client.get("/v1/health").status, 200);
  // Sent only after a request has been served, so the server is known to be up. Exit code 0 then
  // shows that it handled the signal; dying from it would give 128 + 15 = 143.
  p.signal(SIGTERM);
  EXPECT_EQ(p.exitCode(30s), 0) << p.errors();
  EXPECT_NE(p.errors().find("stopped"), std::string::npos);
}

TEST(ServerProgram, ServesHttpsWithACertificate) {
  TestDatabase db(StoreKind::Sqlite);
  const auto cert = db.folder() / "cert.pem", key = db.folder() / "key.pem";
  // -nodes leaves the key unencrypted, so no passphrase is needed to load it.
  const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost -keyout " +
                           key.string() + " -out " + cert.string() + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0) << "openssl could not make a test certificate";
  auto args = gameArgs(db.url());
  args.insert(args.end(), {"--tls-cert", cert.string(), "--tls-key", key.string()});
  ServerProcess p(args, db.folder() / "stderr.txt");
  int port = p.port();
  ASSERT_GT(port, 0) << p.errors();
  httplib::SSLClient https("127.0.0.1", port);
  https.enable_server_certificate_verification(false);
  auto res = https.Get("/v1/health");
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->status, 200);
  httplib::Client plain("127.0.0.1", port);
  auto refused = plain.Get("/v1/health");
  // Plain HTTP on the TLS port may fail in transport or get an error reply, but must not be
  // served.
  EXPECT_TRUE(!refused || refused->status != 200);
}

class Killed : public ::testing::TestWithParam<StoreKind> {};

// Each post adds 1 to a summed statistic, so the stored value is the number of posts that took
// effect. It must lie between the posts acknowledged and the posts sent.
TEST_P(Killed, NoAcknowledgedPostIsLost) {
  TestDatabase db(GetParam());
  if (db.url().empty()) GTEST_SKIP() << db.skipReason();
  ServerProcess p(gameArgs(db.url()), db.folder() / "stderr.txt");
  int port = p.port();
  ASSERT_GT(port, 0) << p.errors();
  Client setup(port);
  Player player = setup.join("kill@hornsnake.test");

  constexpr int kThreads = 4;
  // sent rises before a request and acknowledged after its 200, so each thread has at most one
  // post in doubt. With 210 acknowledged and all four threads cut off, sent is 214 and any total
  // from 210 to 214 is right.
  std::atomic<int> acknowledged{0}, sent{0};
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([&] {
      httplib::Client http("127.0.0.1", port);
      // Keeps a poster from hanging for long on a reply that never comes.
      http.set_read_timeout(5, 0);
      const std::string body = R"({"statistics":[{"name":"rating_worms_total_mass","value":1}]})";
      // Bounded: stops at the first refused or broken request, or after 20000 posts.
      for (int i = 0; i < 20000; ++i) {
        ++sent;
        auto res = http.Post("/v1/statistics", {{"Authorization", "Bearer " + player.token}}, body,
                             "application/json");
        if (!res || res->status != 200) return;
        ++acknowledged;
      }
    });
  }
  while (acknowledged < 200 && p.exitCode(0ms) < 0) std::this_thread::sleep_for(1ms);
  // SIGKILL cannot be caught, so no shutdown code runs and only what was already committed can
  // survive.
  p.signal(SIGKILL);
  for (auto& t : posters) t.join();
  // Also reaps the server, so it is gone before the store is opened below.
  EXPECT_EQ(p.exitCode(30s), 128 + SIGKILL);
  ASSERT_GE(acknowledged.load(), 200);

  // Read straight from the database by the test, with no server in between.
  std::optional<int64_t> stored = openStore(db.url())->statistic(player.id, "rating_worms_total_mass");
  ASSERT_TRUE(stored);
  EXPECT_GE(*stored, acknowledged.load()) << "acknowledged posts were lost";
  // A higher total would mean that some post was counted twice.
  EXPECT_LE(*stored, sent.load());
}

INSTANTIATE_TEST_SUITE_P(Stores, Killed, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), storeName);

TEST(SharedPostgres, TwoProcessesServeOneDatabase) {
  TestDatabase db(StoreKind::Postgres);
  if (db.url().empty()) GTEST_SKIP() << db.skipReason();
  ServerProcess first(gameArgs(db.url()), db.folder() / "first.txt");
  // Started without waiting for the first, so the two may set up the same database at the same
  // time.
  ServerProcess second(gameArgs(db.url()), db.folder() / "second.txt");
  int port1 = first.port(), port2 = second.port();
  ASSERT_GT(port1, 0) << first.errors();
  ASSERT_GT(port2, 0) << second.errors();
  Client one(port1), two(port2);

  // Registered on one, logged in on the other; the session works on both.
  ASSERT_EQ(one.registerAccount("shared@hornsnake.test").status, 200);
  Reply login = two.login("shared@hornsnake.test");
  ASSERT_EQ(login.status, 200);
  Player p{login.body["player_id"], login.body["session_token"]};
  EXPECT_EQ(one.post("/v1/display-name", json{{"display_name", "Both"}}, p.token).status, 200);

  // Posts spread over both processes at once all count.
  constexpr int kPerThread = 25;
  std::vector<std::thread> threads;
  for (int port : {port1, port2, port1, port2}) {
    // The port is captured by value because the loop variable ends with its round, while the
    // thread runs on.
    threads.emplace_back([&, port] {
      Client c(port);
      for (int i = 0; i < kPerThread; ++i) EXPECT_EQ(c.postStatistic(p, "rating_worms_total_mass", 2).status, 200);
    });
  }
  for (auto& t : threads) t.join();
  for (Client* c : {&one, &two}) {
    Reply board = c->leaderboard(p, "rating_worms_total_mass");
    ASSERT_EQ(board.body["entries"].size(), 1u) << board.body;
    // 4 threads of 25 posts of 2 make 200, and both processes must show it.
    EXPECT_EQ(board.body["entries"][0]["value"], 4 * kPerThread * 2);
    EXPECT_EQ(board.body["entries"][0]["display_name"], "Both");
  }
  // Failed logins count on the database, not per process.
  int refused = 0;
  for (int i = 0; i < 8; ++i) {
    // Takes turns between the processes, four wrong guesses each. Counted together, the first five
    // get an ordinary refusal and the last three are turned away for too many attempts. Counted
    // per process, neither would get past five and refused would stay 0.
    Client& c = i % 2 ? one : two;
    if (c.login("shared@hornsnake.test", "wrong-guess").error() == "TooManyLoginAttempts") ++refused;
  }
  EXPECT_EQ(refused, 3);
}

}  // namespace
}  // namespace hornsnake::server::test
