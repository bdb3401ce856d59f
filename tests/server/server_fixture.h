// A real backend server on loopback for one test, on a fresh SQLite file or PostgreSQL
// database, with a clock the test moves.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "http_server.h"

namespace hornsnake::server::test {

enum class StoreKind { Sqlite, Postgres };
std::string storeName(const ::testing::TestParamInfo<StoreKind>& info);
inline void PrintTo(StoreKind kind, std::ostream* out) {
  *out << (kind == StoreKind::Sqlite ? "SQLite" : "PostgreSQL");
}

inline constexpr const char* kTitle = "1A2B3";

// A database of its own: an SQLite file in a temporary folder, or a new database on the
// test cluster (dropped at the end).
class TestDatabase {
 public:
  explicit TestDatabase(StoreKind kind);
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  // Empty when the store cannot be had; skipReason() says why.
  const std::string& url() const { return url_; }
  const std::string& skipReason() const { return skipReason_; }
  const std::filesystem::path& folder() const { return folder_; }

 private:
  StoreKind kind_;
  std::filesystem::path folder_;
  std::string url_;
  std::string adminUrl_;
  std::string name_;
  std::string skipReason_;
};

// The statistics the game posts, as its deployment configures them.
ServerConfig gameConfig(const std::string& database);

struct Reply {
  int status = 0;
  nlohmann::json body;
  std::string error() const { return body.value("error", ""); }
};

struct Player {
  std::string id;
  std::string token;
};

class Client {
 public:
  explicit Client(int port);
  Reply post(const std::string& path, const std::string& body, const std::string& token = "");
  Reply post(const std::string& path, const nlohmann::json& body, const std::string& token = "") {
    return post(path, body.dump(), token);
  }
  Reply get(const std::string& path, const std::string& token = "");
  Reply registerAccount(const std::string& email, const std::string& password = "secret-pass");
  Reply login(const std::string& email, const std::string& password = "secret-pass");
  // Registers and logs in; fails the test when either is refused.
  Player join(const std::string& email);
  Reply postStatistic(const Player& p, const std::string& name, int64_t value);
  Reply leaderboard(const Player& p, const std::string& statistic, int start = 0, int max = 50);

 private:
  httplib::Client http_;
};

// Server on a test database; the clock starts at a fixed second and moves by advance().
class ServerTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Starts (again) with a changed configuration.
  void restart(const std::function<void(ServerConfig&)>& change);
  void advance(int64_t seconds) { now_ += seconds; }
  std::string accessLog() const;

  std::unique_ptr<TestDatabase> db_;
  std::unique_ptr<HttpServer> server_;
  std::unique_ptr<Client> client_;
  std::atomic<int64_t> now_{1'800'000'000};
  ServerConfig config_;
};

}  // namespace hornsnake::server::test
