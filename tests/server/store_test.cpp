// The stores beneath the requests: the schema steps and the sweeping of old rows.
#include "migrations.h"
#include "server_fixture.h"
#include "sql.h"

namespace hornsnake::server::test {
namespace {

// These tests have no server and no clock. They call the store directly and pass in each time as a
// plain number of seconds.
class Stores : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    db_ = std::make_unique<TestDatabase>(GetParam());
    if (db_->url().empty()) GTEST_SKIP() << db_->skipReason();
  }
  // A bare connection beside the store. It creates no tables, so the upgrade test can build an old
  // schema through it.
  std::unique_ptr<SqlConnection> connect() {
    return GetParam() == StoreKind::Sqlite ? openSqlite(db_->url()) : openPostgres(db_->url());
  }
  // Opens a new connection for each call, so it sees only what the store has committed. The query
  // must return a row with an integer in its first column; with no row, at(0) throws.
  int64_t count(const char* sql) {
    auto c = connect();
    c->begin(false);
    int64_t n = c->run(sql, {}).rows.at(0).integer(0);
    c->commit();
    return n;
  }
  std::unique_ptr<TestDatabase> db_;
};

// Each step leaves one row in schema_version, so a step that ran again on the second start would
// make the count larger than the number of migrations.
TEST_P(Stores, EachSchemaStepRunsOnceAndDataStays) {
  {
    auto store = openStore(db_->url());
    ASSERT_TRUE(store->createAccount("00000000000000AA", "keep@hornsnake.test", "hash", 1));
    store->updateStatistics("00000000000000AA", {{"s", 5, Aggregation::Sum}});
  }
  auto again = openStore(db_->url());  // a second start finds the schema current
  EXPECT_EQ(count("SELECT COUNT(*) FROM schema_version"), static_cast<int64_t>(kMigrations.size()));
  EXPECT_EQ(count("SELECT MAX(version) FROM schema_version"), kMigrations.back().version);
  EXPECT_EQ(again->statistic("00000000000000AA", "s"), 5);
  // The id is new but the address is taken, so the refusal shows that the first account outlived
  // the reopening.
  EXPECT_FALSE(again->createAccount("00000000000000AB", "keep@hornsnake.test", "hash", 2));
}

// A database left by a server from before the failure-count index: the upgrade adds the
// index and keeps every row, and the store goes on from them.
TEST_P(Stores, ADatabaseOfTheSecondSchemaIsUpgradedWithNothingLost) {
  {
    auto c = connect();
    c->begin(true);
    c->script("CREATE TABLE schema_version (version INTEGER NOT NULL)");
    // Builds the old database from the real migration steps, stopping after version 2. This relies
    // on the list being in ascending order. A step has a part common to both stores and a part for
    // one of them, and either may be empty.
    for (const Migration& m : kMigrations) {
      if (m.version > 2) break;
      for (const char* part : {m.common, GetParam() == StoreKind::Sqlite ? m.sqlite : m.postgres})
        if (*part) c->script(part);
      c->run("INSERT INTO schema_version (version) VALUES (?)", {int64_t{m.version}});
    }
    // Rows go in as plain SQL because opening the store would upgrade the database first. The
    // inserts without column names depend on the column order of the second schema.
    c->run("INSERT INTO accounts (id, email, password_hash, display_name, country, created_at, login_count) "
           "VALUES ('00000000000000AA', 'old@hornsnake.test', 'hash', 'Old', 'TR', 1, 3)", {});
    c->run("INSERT INTO sessions VALUES ('token', '00000000000000AA', 9000)", {});
    c->run("INSERT INTO user_data VALUES ('00000000000000AA', 'TheName', 'Old', 1)", {});
    c->run("INSERT INTO statistics VALUES ('00000000000000AA', 'best', 42, 1)", {});
    c->run("INSERT INTO login_failures VALUES ('address:old', 4, 1000)", {});
    c->commit();
  }
  auto store = openStore(db_->url());
  EXPECT_EQ(count("SELECT MAX(version) FROM schema_version"), kMigrations.back().version);
  // The two stores list their indexes in different catalogs, so each needs its own query.
  EXPECT_EQ(count(GetParam() == StoreKind::Sqlite
                      ? "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = 'login_failures_window'"
                      : "SELECT COUNT(*) FROM pg_indexes WHERE indexname = 'login_failures_window'"),
            1);

  auto account = store->findAccountByEmail("old@hornsnake.test");
  ASSERT_TRUE(account);
  EXPECT_EQ(account->loginCount, 3);
  auto profile = store->profile("00000000000000AA");
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->displayName, "Old");
  EXPECT_EQ(profile->country, "TR");
  ASSERT_TRUE(store->findSession("token"));
  EXPECT_EQ(store->findSession("token")->expiresAt, 9000);
  EXPECT_EQ(store->userData("00000000000000AA", "TheName"), std::make_pair(std::string("Old"), true));
  auto board = store->leaderboard("best", 0, 10);
  ASSERT_EQ(board.size(), 1u);
  EXPECT_EQ(board[0].value, 42);
  // The window of 60 seconds began at 1000, so at 1030 the old count of 4 still holds. With false
  // the call only reads; with true, at 1040, it adds one and gives 5.
  EXPECT_EQ(store->loginFailures("address:old", 1030, 60, false), 4);
  // The old count still counts on, and goes once its window has passed.
  EXPECT_EQ(store->loginFailures("address:old", 1040, 60, true), 5);
  store->loginFailures("address:new", 2000, 60, true);
  // At 2000 the old window, over since 1060, is swept while the new failure is recorded, which
  // leaves only the new row.
  EXPECT_EQ(count("SELECT COUNT(*) FROM login_failures"), 1);
}

TEST_P(Stores, EndedSessionsAndOldFailureCountsAreSwept) {
  auto store = openStore(db_->url());
  ASSERT_TRUE(store->createAccount("00000000000000AA", "s@hornsnake.test", "hash", 0));
  // All ten sessions end at 100 and all ten failure windows at 110, so none is swept while the
  // loop runs. Having ten shows that a single later call clears every old row, not just one.
  for (int i = 0; i < 10; ++i) {
    store->recordLogin("00000000000000AA", "", "old" + std::to_string(i), 100, 50);
    store->loginFailures("address:" + std::to_string(i), 50, 60, true);
  }
  // Later, past both ends: the next login and the next failure sweep the old rows.
  store->recordLogin("00000000000000AA", "", "new", 10'000, 5'000);
  store->loginFailures("address:new", 5'000, 60, true);
  // At 5000 the old rows are past their ends, while the new session runs until 10000 and must
  // outlive the sweep made by its own login.
  EXPECT_EQ(count("SELECT COUNT(*) FROM sessions"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM login_failures"), 1);
  EXPECT_TRUE(store->findSession("new"));
}

INSTANTIATE_TEST_SUITE_P(Both, Stores, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), storeName);

}  // namespace
}  // namespace hornsnake::server::test
