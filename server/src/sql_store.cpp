/*
 * Implements the store over SQLite or PostgreSQL with mostly shared SQL. Each operation passes a
 * lambda to transaction, which borrows a connection from the pool, commits or rolls back, and
 * gives the connection back. Sessions that were found are kept in memory and, if asked for on
 * SQLite, so are leaderboard windows; writes that can alter a board report the change once their
 * transaction is over. The constructor brings the schema up to date before any other call can run.
 * openStore chooses the database from the form of the text it is given.
 */
#include <array>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "aggregate.h"
#include "hornsnake/server/protocol.h"
#include "leaderboard_cache.h"
#include "migrations.h"
#include "session_cache.h"
#include "sql.h"

namespace hornsnake::server {

// The connection used last is handed out first. open_ runs after the lock is released, so a slow
// connect does not hold up threads that take or return other connections.
std::unique_ptr<SqlConnection> SqlPool::acquire() {
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      auto connection = std::move(idle_.back());
      idle_.pop_back();
      return connection;
    }
  }
  return open_();
}

// Expects a connection, not null. One that is no longer healthy is closed here as the parameter
// goes out of scope. There is no upper limit: the idle list can grow to the largest number of
// connections in use at once.
void SqlPool::release(std::unique_ptr<SqlConnection> connection) {
  if (!connection->healthy()) return;
  std::lock_guard lock(mutex_);
  idle_.push_back(std::move(connection));
}

namespace {

class SqlStore final : public Store {
 public:
  SqlStore(std::unique_ptr<SqlPool> pool, const StoreOptions& options) : pool_(std::move(pool)) {
    // Only SQLite is written by this process alone; PostgreSQL may be shared.
    if (options.keepLeaderboards && pool_->dialect() == Dialect::Sqlite)
      boards_ = options.clock ? std::make_unique<LeaderboardCache>(options.clock)
                              : std::make_unique<LeaderboardCache>();
    // Runs last because it needs pool_. If it throws, construction fails, so no store exists with
    // an outdated schema.
    migrate();
  }

  // Returns false when the e-mail is taken: the conflict clause then inserts nothing and the
  // affected count is 0. A clash of ids is not covered by that clause and is an SQL error instead.
  bool createAccount(const std::string& id, const std::string& email,
                     const std::string& passwordHash, int64_t now) override {
    return transaction(true, [&](SqlConnection& c) {
      return c.run("INSERT INTO accounts (id, email, password_hash, created_at) VALUES (?, ?, ?, ?) "
                   "ON CONFLICT (email) DO NOTHING",
                   {id, email, passwordHash, now})
                 .affected == 1;
    });
  }

  std::optional<Account> findAccountByEmail(const std::string& email) override {
    return transaction(false, [&](SqlConnection& c) -> std::optional<Account> {
      auto r = c.run("SELECT id, password_hash, login_count FROM accounts WHERE email = ?", {email});
      if (r.rows.empty()) return std::nullopt;
      return Account{r.rows[0].text(0), r.rows[0].text(1), r.rows[0].integer(2)};
    });
  }

  int64_t recordLogin(const std::string& accountId, const std::string& country,
                      const std::string& tokenHash, int64_t expiresAt, int64_t now) override {
    // Declared before the transaction so that its destructor runs after the commit or rollback.
    // The country is noted because leaderboard entries show it.
    ChangeNotice notice{*this};
    notice.player(accountId, std::nullopt, country);
    return transaction(true, [&](SqlConnection& c) {
      auto r = c.run("UPDATE accounts SET login_count = login_count + 1, country = ? WHERE id = ? "
                     "RETURNING login_count",
                     {country, accountId});
      // Throwing inside the body rolls the transaction back, so no session is written for a
      // missing account.
      if (r.rows.empty()) throw StoreError("the account disappeared during its login");
      c.run("INSERT INTO sessions (token_hash, account_id, expires_at) VALUES (?, ?, ?)",
            {tokenHash, accountId, expiresAt});
      // Ended sessions go a few at a time, oldest first along the expiry index, so no request
      // pays for a large sweep.
      c.run("DELETE FROM sessions WHERE token_hash IN "
            "(SELECT token_hash FROM sessions WHERE expires_at < ? ORDER BY expires_at LIMIT 16)",
            {now});
      // RETURNING gives the count after the increment, and one less is the number of earlier
      // logins: the first login reads 1 and returns 0.
      return r.rows[0].integer(0) - 1;
    });
  }

  // May return a session that has already ended; judging the expiry is the caller's task. A miss
  // is not remembered, so a digest unknown now is found as soon as its session is stored.
  std::optional<SessionInfo> findSession(const std::string& tokenHash) override {
    if (auto kept = sessions_.find(tokenHash)) return kept;
    auto found = transaction(false, [&](SqlConnection& c) -> std::optional<SessionInfo> {
      auto r = c.run("SELECT account_id, expires_at FROM sessions WHERE token_hash = ?", {tokenHash});
      if (r.rows.empty()) return std::nullopt;
      return SessionInfo{r.rows[0].text(0), r.rows[0].integer(1)};
    });
    if (found) sessions_.keep(tokenHash, *found);
    return found;
  }

  // Returns the failures in the current window, including this one when record is set. A window
  // begins with its first failure and later ones do not extend it. With a window of 300 and a
  // first failure at 1000, the count still holds at 1299; at 1300 it starts again from 0.
  int loginFailures(const std::string& subject, int64_t now, int64_t window, bool record) override {
    return transaction(record, [&](SqlConnection& c) {
      // Must come before the read. Otherwise two failures at the same moment could both read 4 and
      // both write 5, and one would be lost.
      if (record) lock(c, "failures:" + subject);
      auto r = c.run("SELECT failures, window_start FROM login_failures WHERE subject = ?", {subject});
      int64_t failures = 0, start = now;
      if (!r.rows.empty() && r.rows[0].integer(1) + window > now) {
        failures = r.rows[0].integer(0);
        start = r.rows[0].integer(1);
      }
      if (record) {
        ++failures;
        c.run("INSERT INTO login_failures (subject, failures, window_start) VALUES (?, ?, ?) "
              "ON CONFLICT (subject) DO UPDATE SET failures = excluded.failures, "
              "window_start = excluded.window_start",
              {subject, failures, start});
        // Counts whose window has passed go a few at a time.
        c.run("DELETE FROM login_failures WHERE subject IN (SELECT subject FROM login_failures "
              "WHERE window_start < ? LIMIT 16)",
              {now - window});
      }
      return static_cast<int>(failures);
    });
  }

  void clearLoginFailures(const std::string& subject) override {
    transaction(true, [&](SqlConnection& c) {
      return c.run("DELETE FROM login_failures WHERE subject = ?", {subject}).affected;
    });
  }

  void setDisplayName(const std::string& accountId, const std::string& name) override {
    ChangeNotice notice{*this};
    notice.player(accountId, name, std::nullopt);
    transaction(true, [&](SqlConnection& c) {
      return c.run("UPDATE accounts SET display_name = ? WHERE id = ?", {name, accountId}).affected;
    });
  }

  // All keys are written in one transaction, so either the whole update is stored or none of it.
  // The flag is replaced together with the value, also for a key that exists already.
  void setUserData(const std::string& accountId,
                   const std::vector<std::pair<std::string, std::string>>& data,
                   bool isPublic) override {
    transaction(true, [&](SqlConnection& c) {
      for (const auto& [key, value] : data) {
        c.run("INSERT INTO user_data (account_id, key, value, public) VALUES (?, ?, ?, ?) "
              "ON CONFLICT (account_id, key) DO UPDATE SET value = excluded.value, "
              "public = excluded.public",
              {accountId, key, value, int64_t{isPublic ? 1 : 0}});
      }
      // The value has no meaning; transaction needs its body to return something.
      return 0;
    });
  }

  // An absent key gives nullopt, which keeps it apart from a key stored with an empty value.
  std::optional<std::pair<std::string, bool>> userData(const std::string& accountId,
                                                       const std::string& key) override {
    return transaction(false, [&](SqlConnection& c) -> std::optional<std::pair<std::string, bool>> {
      auto r = c.run("SELECT value, public FROM user_data WHERE account_id = ? AND key = ?",
                     {accountId, key});
      if (r.rows.empty()) return std::nullopt;
      return std::make_pair(r.rows[0].text(0), r.rows[0].integer(1) != 0);
    });
  }

  std::optional<Profile> profile(const std::string& accountId) override {
    return transaction(false, [&](SqlConnection& c) -> std::optional<Profile> {
      auto r = c.run("SELECT id, display_name, country FROM accounts WHERE id = ?", {accountId});
      if (r.rows.empty()) return std::nullopt;
      return Profile{r.rows[0].text(0), r.rows[0].text(1), r.rows[0].text(2)};
    });
  }

  std::vector<int64_t> updateStatistics(const std::string& accountId,
                                        const std::vector<StatisticUpdate>& updates) override {
    ChangeNotice notice{*this};
    return transaction(true, [&](SqlConnection& c) {
      // One lock per account covers the read, the combining and the write of every statistic in
      // the request. With a lock per statistic, two posts naming the same statistics in different
      // orders could wait for each other.
      lock(c, "statistics:" + accountId);
      std::vector<int64_t> values;
      for (const StatisticUpdate& u : updates) {
        // Read inside the loop, so a statistic named twice in one request builds on the value its
        // first mention has just written.
        auto r = c.run("SELECT value, reached FROM statistics WHERE account_id = ? AND name = ?",
                       {accountId, u.name});
        std::optional<RankKey> stored;
        if (!r.rows.empty()) stored = RankKey{r.rows[0].integer(0), r.rows[0].integer(1)};
        int64_t value = aggregate(stored ? std::optional(stored->value) : std::nullopt, u.value,
                                  u.aggregation);
        // An unchanged value keeps its old reached number and with it the player's place among
        // ties. With 50 stored and max as the rule, posting 30 or 50 again writes nothing; posting
        // 60 stores it with a new number, behind those who already had 60.
        if (!stored || value != stored->value) {
          const RankKey now{value, nextReached(c)};
          c.run("INSERT INTO statistics (account_id, name, value, reached) VALUES (?, ?, ?, ?) "
                "ON CONFLICT (account_id, name) DO UPDATE SET value = excluded.value, "
                "reached = excluded.reached",
                {accountId, u.name, now.value, now.reached});
          notice.entry(u.name, stored, now);
        }
        // Added for unchanged values too, since the caller matches results to updates by position.
        values.push_back(value);
      }
      return values;
    });
  }

  std::optional<int64_t> statistic(const std::string& accountId, const std::string& name) override {
    return transaction(false, [&](SqlConnection& c) -> std::optional<int64_t> {
      auto r = c.run("SELECT value FROM statistics WHERE account_id = ? AND name = ?",
                     {accountId, name});
      if (r.rows.empty()) return std::nullopt;
      return r.rows[0].integer(0);
    });
  }

  std::vector<LeaderboardEntry> leaderboard(const std::string& name, int64_t start,
                                            int count) override {
    // windowStatement uses count as an array index without a check of its own, so this test must
    // stay ahead of it.
    if (count < 1 || count > protocol::kMaxLeaderboardResults || start < 0)
      throw StoreError("a leaderboard window starts at 0 or later and holds 1 to 100 entries");
    LeaderboardCache::Ticket ticket;
    if (boards_)
      if (auto kept = boards_->find(name, start, count, ticket)) return *std::move(kept);
    // Runs parallel to the entries, one number per row. The entries returned to callers do not
    // carry it, but the cache takes it alongside them.
    std::vector<int64_t> reached;
    auto entries = transaction(false, [&](SqlConnection& c) {
      auto r = c.run(windowStatement(count).c_str(), {name, start});
      std::vector<LeaderboardEntry> window;
      window.reserve(r.rows.size());
      for (const SqlRow& row : r.rows) {
        // The size before the insertion gives the position: for start 20 the first row gets 20 and
        // the second 21. A start beyond the end of the board gives an empty list.
        window.push_back({row.text(0), row.text(1), row.text(2),
                          start + static_cast<int64_t>(window.size()), row.integer(3)});
        reached.push_back(row.integer(4));
      }
      return window;
    });
    if (boards_) boards_->keep(name, start, count, entries, reached, ticket);
    return entries;
  }

  // Removes every ended session in one statement, unlike the small batches at login. One that
  // expires exactly at now stays in the table, though the service already refuses it.
  void purgeSessions(int64_t now) override {
    transaction(true, [&](SqlConnection& c) {
      return c.run("DELETE FROM sessions WHERE expires_at < ?", {now}).affected;
    });
  }

 private:
  // Tells the kept leaderboards what a write changed once it has ended, committed or not
  // (a failed commit may still have reached the disk). Without kept leaderboards it notes
  // nothing.
  class ChangeNotice {
   public:
    explicit ChangeNotice(SqlStore& store) : boards_(store.boards_.get()) {}
    // A copy would report the same changes a second time when it is destroyed.
    ChangeNotice(const ChangeNotice&) = delete;
    ChangeNotice& operator=(const ChangeNotice&) = delete;
    // The reporting is done here so that it happens on a return and on an exception alike. Writers
    // therefore create the notice outside the transaction body and only fill it from within.
    ~ChangeNotice() {
      if (!boards_) return;
      for (const Entry& e : entries_) boards_->entryChanged(e.statistic, e.before, e.after);
      if (player_) boards_->playerChanged(player_->id, player_->displayName, player_->country);
    }
    // An empty before means the account had no entry for this statistic until now.
    void entry(const std::string& statistic, std::optional<RankKey> before, RankKey after) {
      if (boards_) entries_.push_back({statistic, before, after});
    }
    // An empty optional marks a field the write did not touch. Only one player is held, so a
    // second call would replace the first.
    void player(const std::string& id, std::optional<std::string> displayName,
                std::optional<std::string> country) {
      if (boards_) player_ = {id, std::move(displayName), std::move(country)};
    }

   private:
    struct Entry {
      std::string statistic;
      std::optional<RankKey> before;
      RankKey after;
    };
    struct Player {
      std::string id;
      std::optional<std::string> displayName, country;
    };
    // Null when no leaderboards are kept. Not owned: the notice is a local of a store method and
    // so ends before the store does.
    LeaderboardCache* boards_;
    std::vector<Entry> entries_;
    std::optional<Player> player_;
  };

  // The window's length is written into the statement (a checked number, never outside
  // text), so that PostgreSQL plans for it: with a bound LIMIT it plans for a tenth of the
  // board and joins it to every account. The window is cut from the index first; only its
  // rows meet the accounts.
  static const std::string& windowStatement(int count) {
    // Built once, on first use, and never changed, so the returned reference stays valid. Fixed
    // texts also matter to the PostgreSQL connection, which prepares a statement for each distinct
    // text and keeps it. Slot 0 stays empty so that the count can serve as the index.
    static const auto statements = [] {
      std::array<std::string, protocol::kMaxLeaderboardResults + 1> all;
      // The outer ORDER BY repeats the inner one because a join promises no order for its rows.
      // The first parameter is the statistic's name, the second the offset.
      for (int n = 1; n <= protocol::kMaxLeaderboardResults; ++n)
        all[n] = "SELECT s.account_id, a.display_name, a.country, s.value, s.reached FROM "
                 "(SELECT account_id, value, reached FROM statistics WHERE name = ? "
                 "ORDER BY value DESC, reached ASC LIMIT " + std::to_string(n) +
                 " OFFSET ?) s JOIN accounts a ON a.id = s.account_id "
                 "ORDER BY s.value DESC, s.reached ASC";
      return all;
    }();
    return statements[count];
  }

  // Runs body between begin and commit and returns its result, which must not be void. An
  // exception from the body or the commit rolls back and is passed on. A body must not start
  // another write through this method: on SQLite it would wait for the mutex its own thread holds.
  template <typename F>
  std::invoke_result_t<F, SqlConnection&> transaction(bool write, F&& body) {
    // SQLite takes one writer at a time; queueing them here spares them its sleeping retries.
    std::unique_lock<std::mutex> writer;
    // Taken before a connection is acquired, so writers waiting in the queue hold none. Reads do
    // not queue.
    if (write && pool_->dialect() == Dialect::Sqlite) writer = std::unique_lock(sqliteWriter_);
    std::unique_ptr<SqlConnection> c = pool_->acquire();
    // Gives the connection back on every way out, including a begin that throws. Being declared
    // after c and writer, giveBack is destroyed before them, so the connection is in the pool
    // again before the next SQLite writer may proceed.
    struct Return {
      SqlPool& pool;
      std::unique_ptr<SqlConnection>& c;
      ~Return() { pool.release(std::move(c)); }
    } giveBack{*pool_, c};
    c->begin(write);
    try {
      auto result = body(*c);
      // Inside the try block so that a failed commit is also followed by a rollback, which leaves
      // the connection without an open transaction before it goes back to the pool.
      c->commit();
      return result;
    } catch (...) {
      c->rollback();
      throw;
    }
  }

  // Serialises writers of one key across processes. SQLite's write transaction already
  // holds the whole database.
  void lock(SqlConnection& c, const std::string& key) {
    // PostgreSQL releases this lock when the transaction ends, so there is no unlock, and it only
    // helps inside transaction(true): a read runs each statement on its own and would drop it at
    // once. Two keys with the same hash merely wait for each other.
    if (pool_->dialect() == Dialect::Postgres)
      c.run("SELECT pg_advisory_xact_lock(hashtextextended(?, 0))", {key});
  }

  // Gives a number larger than those handed out before, so among equal values the lower number
  // ranks first. A PostgreSQL sequence does not step back on a rollback and can leave gaps, which
  // is harmless because only the order counts.
  int64_t nextReached(SqlConnection& c) {
    if (pool_->dialect() == Dialect::Postgres)
      return c.run("SELECT nextval('reached_order')", {}).rows.at(0).integer(0);
    return c.run("UPDATE counters SET value = value + 1 WHERE name = 'reached' RETURNING value", {})
        .rows.at(0)
        .integer(0);
  }

  void migrate() {
    const bool postgres = pool_->dialect() == Dialect::Postgres;
    // All pending steps share this one transaction, so if one fails, none of them is applied and
    // the recorded version stays as it was.
    transaction(true, [&](SqlConnection& c) {
      // Two processes starting on one new database take turns here.
      if (postgres) c.run("SELECT pg_advisory_xact_lock(7201)", {});
      // Has to come before the version is read, as a new database has no such table. With no rows
      // in it the query below yields version 0, and every step runs.
      c.script("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
      auto r = c.run("SELECT COALESCE(MAX(version), 0) FROM schema_version", {});
      const int64_t version = r.rows.at(0).integer(0);
      // Relies on the steps being listed in rising order. A store at version 1 skips the first and
      // runs steps 2 and 3.
      for (const Migration& m : kMigrations) {
        if (m.version <= version) continue;
        for (const char* part : {m.common, postgres ? m.postgres : m.sqlite})
          if (*part) c.script(part);
        // Each step adds a row of its own, which is why the current version is read as the
        // maximum.
        c.run("INSERT INTO schema_version (version) VALUES (?)", {int64_t{m.version}});
      }
      return 0;
    });
  }

  std::unique_ptr<SqlPool> pool_;
  // Held for the whole of a write transaction on SQLite and never taken for PostgreSQL.
  std::mutex sqliteWriter_;
  SessionCache sessions_;
  // Null unless the options ask for kept leaderboards and the database is SQLite, so it is tested
  // before each use.
  std::unique_ptr<LeaderboardCache> boards_;
};

}  // namespace

std::unique_ptr<Store> makeSqlStore(std::unique_ptr<SqlPool> pool, const StoreOptions& options) {
  return std::make_unique<SqlStore>(std::move(pool), options);
}

// Text with either PostgreSQL scheme at its very start is a server URL; anything else that is not
// empty is a SQLite path. The lambdas copy the text because the pool calls them long after this
// function has returned. The first connection is opened right away for the migration, so a
// database that cannot be opened fails here and not at the first request.
std::unique_ptr<Store> openStore(const std::string& database, const StoreOptions& options) {
  if (database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0) {
    return makeSqlStore(std::make_unique<SqlPool>(Dialect::Postgres, [database] {
      return openPostgres(database);
    }), options);
  }
  if (database.empty()) throw StoreError("no database given");
  return makeSqlStore(std::make_unique<SqlPool>(Dialect::Sqlite, [database] {
    return openSqlite(database);
  }), options);
}

}  // namespace hornsnake::server
