// Storage of accounts, sessions, user data and statistics. Every call is one transaction,
// committed before it returns. Implementations are safe to call from many threads.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "hornsnake/server/config.h"

namespace hornsnake::server {

struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Account {
  std::string id;
  std::string passwordHash;
  int64_t loginCount = 0;
};

struct Profile {
  std::string id;
  std::string displayName;
  std::string country;  // empty: unknown
};

struct StatisticUpdate {
  std::string name;
  int64_t value = 0;
  Aggregation aggregation = Aggregation::Max;
};

struct LeaderboardEntry {
  std::string playerId;
  std::string displayName;
  std::string country;
  int64_t position = 0;
  int64_t value = 0;
};

struct SessionInfo {
  std::string accountId;
  int64_t expiresAt = 0;
};

class Store {
 public:
  virtual ~Store() = default;

  // False when the e-mail is taken.
  virtual bool createAccount(const std::string& id, const std::string& email,
                             const std::string& passwordHash, int64_t now) = 0;
  virtual std::optional<Account> findAccountByEmail(const std::string& email) = 0;
  // Counts a successful login, stores the country seen and the session. Returns the
  // login count before this one.
  virtual int64_t recordLogin(const std::string& accountId, const std::string& country,
                              const std::string& tokenHash, int64_t expiresAt, int64_t now) = 0;
  // A session once stored never changes and is deleted only after it ends, so a store may
  // answer from sessions it has looked up before.
  virtual std::optional<SessionInfo> findSession(const std::string& tokenHash) = 0;

  // Failed-login throttling. Returns the failures counted for the subject in the window
  // that contains now (after adding one when record is true).
  virtual int loginFailures(const std::string& subject, int64_t now, int64_t window,
                            bool record) = 0;
  virtual void clearLoginFailures(const std::string& subject) = 0;

  virtual void setDisplayName(const std::string& accountId, const std::string& name) = 0;
  virtual void setUserData(const std::string& accountId,
                           const std::vector<std::pair<std::string, std::string>>& data,
                           bool isPublic) = 0;
  // (value, public) of one key, for checks.
  virtual std::optional<std::pair<std::string, bool>> userData(const std::string& accountId,
                                                               const std::string& key) = 0;
  virtual std::optional<Profile> profile(const std::string& accountId) = 0;

  // Applies the updates in order; returns the stored values after each.
  virtual std::vector<int64_t> updateStatistics(const std::string& accountId,
                                                const std::vector<StatisticUpdate>& updates) = 0;
  virtual std::optional<int64_t> statistic(const std::string& accountId,
                                           const std::string& name) = 0;
  virtual std::vector<LeaderboardEntry> leaderboard(const std::string& name, int64_t start,
                                                    int count) = 0;
  // Removes sessions that ended before now.
  virtual void purgeSessions(int64_t now) = 0;
};

struct StoreOptions {
  // SQLite only: keep leaderboard windows between reads. The file must then be written by
  // this store alone; other programs' changes show within a couple of seconds.
  bool keepLeaderboards = true;
  // How old a kept window is measured on; empty: the steady clock. Tests move their own.
  std::function<std::chrono::steady_clock::time_point()> clock;
};

// Opens "postgresql://..." (and "postgres://...") with PostgreSQL, anything else as an
// SQLite file; brings the schema up to date.
std::unique_ptr<Store> openStore(const std::string& database, const StoreOptions& options = {});

}  // namespace hornsnake::server
