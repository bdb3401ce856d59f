/*
 * Runs a real HTTP server over a fresh database for each test and gives the test a JSON client to
 * talk to it. SetUp creates the database, builds the configuration around its url and hands over
 * to restart(), which starts the server and connects a client to the port it got. Requests pass
 * through Client and come back as a Reply, and a failed transport or an answer that is not JSON
 * already fails the test there. An empty database url means the store cannot be had, and the test
 * is skipped. TearDown takes things down in reverse, with the database last.
 */
#include "server_fixture.h"

#include <pqxx/pqxx>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace hornsnake::server::test {

// GoogleTest allows only letters, digits and underscores in these names, and they must differ from
// each other.
std::string storeName(const ::testing::TestParamInfo<StoreKind>& info) {
  return info.param == StoreKind::Sqlite ? "Sqlite" : "Postgres";
}

namespace {

// The process id keeps parallel test processes apart, and the counter keeps databases within one
// process apart. A folder left by an earlier process with the same id is emptied first.
std::filesystem::path newFolder() {
  static std::atomic<int> counter{0};
  auto path = std::filesystem::temp_directory_path() /
              ("hs-server-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  return path;
}

std::string clusterUrl(std::string& why) {
  const char* file = std::getenv("HS_TEST_PG_URL_FILE");
  if (!file) {
    why = "HS_TEST_PG_URL_FILE is not set: run the server tests through ctest, which starts "
          "a PostgreSQL cluster for them";
    return {};
  }
  std::ifstream in(file);
  std::string url;
  // Reading from a file that could not be opened fails too, so this one check covers a missing
  // file, an empty file and an empty first line.
  if (!std::getline(in, url) || url.empty()) {
    why = std::string("the test PostgreSQL cluster did not start (no address in ") + file + ")";
    return {};
  }
  return url;
}

}  // namespace

// For PostgreSQL, url_ stays empty until the database really exists. SetUp takes an empty url as
// the sign to skip, and the destructor as the sign that there is nothing to drop. The folder is
// made for both stores, because the access log goes there as well.
TestDatabase::TestDatabase(StoreKind kind) : kind_(kind), folder_(newFolder()) {
  if (kind == StoreKind::Sqlite) {
    url_ = (folder_ / "backend.sqlite").string();
    return;
  }
  adminUrl_ = clusterUrl(skipReason_);
  if (adminUrl_.empty()) return;
  std::random_device random;
  name_ = "hs_test_" + std::to_string(getpid()) + "_" + std::to_string(random() % 1000000000);
  try {
    pqxx::connection admin(adminUrl_);
    // PostgreSQL refuses CREATE DATABASE inside a transaction block, hence the nontransaction.
    pqxx::nontransaction(admin).exec("CREATE DATABASE " + name_);
  } catch (const std::exception& e) {
    skipReason_ = std::string("cannot create a database on the test cluster: ") + e.what();
    return;
  }
  // Swaps the database name after the last slash: an address ending in /postgres becomes one
  // ending in /hs_test_812_5531.
  url_ = adminUrl_.substr(0, adminUrl_.rfind('/') + 1) + name_;
}

TestDatabase::~TestDatabase() {
  if (!name_.empty() && !url_.empty()) {
    try {
      pqxx::connection admin(adminUrl_);
      // FORCE ends connections that are still open, which would otherwise make the drop fail.
      // Errors are swallowed here and below because an exception leaving a destructor ends the
      // program.
      pqxx::nontransaction(admin).exec("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    } catch (const std::exception&) {
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

ServerConfig gameConfig(const std::string& database) {
  ServerConfig c;
  c.titleId = kTitle;
  c.database = database;
  // Port 0 lets the system pick a free port, so tests running side by side do not collide. The
  // client asks the server for the real one.
  c.port = 0;
  c.threads = 4;
  c.statistics = {{"rating_worms_best_score", Aggregation::Max},
                  {"rating_worms_total_mass", Aggregation::Sum},
                  {"snake_tournaments", Aggregation::Max}};
  return c;
}

Client::Client(int port) : http_("127.0.0.1", port) {
  http_.set_read_timeout(30, 0);
}

namespace {
Reply toReply(const httplib::Result& result) {
  Reply r;
  if (!result) {
    ADD_FAILURE() << "request failed: " << httplib::to_string(result.error());
    return r;
  }
  r.status = result->status;
  // With false as the last argument, bad JSON gives a discarded value instead of an exception, and
  // the next line reports it.
  r.body = nlohmann::json::parse(result->body, nullptr, false);
  EXPECT_FALSE(r.body.is_discarded()) << "answer is not JSON: " << result->body;
  return r;
}

httplib::Headers auth(const std::string& token) {
  // No token means no header at all, which is how a test makes a request without being logged in.
  if (token.empty()) return {};
  return {{"Authorization", "Bearer " + token}};
}
}  // namespace

Reply Client::post(const std::string& path, const std::string& body, const std::string& token) {
  return toReply(http_.Post(path.c_str(), auth(token), body, "application/json"));
}

Reply Client::get(const std::string& path, const std::string& token) {
  return toReply(http_.Get(path.c_str(), auth(token)));
}

Reply Client::registerAccount(const std::string& email, const std::string& password) {
  return post("/v1/register", nlohmann::json{{"title_id", kTitle}, {"email", email}, {"password", password}});
}

Reply Client::login(const std::string& email, const std::string& password) {
  return post("/v1/login", nlohmann::json{{"title_id", kTitle}, {"email", email}, {"password", password}});
}

// EXPECT is used because ASSERT cannot be used in a function that returns a value. After a refused
// login the id and token come back empty.
Player Client::join(const std::string& email) {
  Reply r = registerAccount(email);
  EXPECT_EQ(r.status, 200) << r.body;
  Reply l = login(email);
  EXPECT_EQ(l.status, 200) << l.body;
  return {l.body.value("player_id", ""), l.body.value("session_token", "")};
}

Reply Client::postStatistic(const Player& p, const std::string& name, int64_t value) {
  return post("/v1/statistics",
              nlohmann::json{{"statistics", {{{"name", name}, {"value", value}}}}}, p.token);
}

Reply Client::leaderboard(const Player& p, const std::string& statistic, int start, int max) {
  return get("/v1/leaderboards/" + statistic + "?start=" + std::to_string(start) +
                 "&max=" + std::to_string(max),
             p.token);
}

void ServerTest::SetUp() {
  db_ = std::make_unique<TestDatabase>(GetParam());
  // Skipping here keeps the test body from running, but TearDown still runs, with no client or
  // server to reset.
  if (db_->url().empty()) GTEST_SKIP() << db_->skipReason();
  config_ = gameConfig(db_->url());
  config_.accessLog = (db_->folder() / "access.log").string();
  restart([](ServerConfig&) {});
}

// Changes are made to the stored configuration, so they add up over several restarts. The old
// server is gone before the new one opens the same database, and the server reads the clock
// through the lambda, so advance() takes effect without a restart.
void ServerTest::restart(const std::function<void(ServerConfig&)>& change) {
  client_.reset();
  server_.reset();
  change(config_);
  server_ = std::make_unique<HttpServer>(config_, [this] { return now_.load(); });
  server_->runInBackground();
  client_ = std::make_unique<Client>(server_->port());
}

// The server's clock reads now_, which is declared after server_ and would be destroyed before it,
// so the server is ended here by hand. The database goes last because the server may use it until
// it stops.
void ServerTest::TearDown() {
  client_.reset();
  server_.reset();
  db_.reset();
}

std::string ServerTest::accessLog() const {
  std::ifstream in(config_.accessLog);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace hornsnake::server::test
