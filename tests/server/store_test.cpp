// The stores beneath the requests: the schema steps and the sweeping of old rows.
#include "migrations.h"
#include "server_fixture.h"
#include "sql.h"

namespace hornsnake::server::test {
namespace {

class Stores : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    db_ = std::make_unique<TestDatabase>(GetParam());
    if (db_->url().empty()) GTEST_SKIP() << db_->skipReason();
  }
  int64_t count(const char* sql) {
    auto c = GetParam() == StoreKind::Sqlite ? openSqlite(db_->url()) : openPostgres(db_->url());
    c->begin(false);
    int64_t n = c->run(sql, {}).rows.at(0).integer(0);
    c->commit();
    return n;
  }
  std::unique_ptr<TestDatabase> db_;
};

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
  EXPECT_FALSE(again->createAccount("00000000000000AB", "keep@hornsnake.test", "hash", 2));
}

TEST_P(Stores, EndedSessionsAndOldFailureCountsAreSwept) {
  auto store = openStore(db_->url());
  ASSERT_TRUE(store->createAccount("00000000000000AA", "s@hornsnake.test", "hash", 0));
  for (int i = 0; i < 10; ++i) {
    store->recordLogin("00000000000000AA", "", "old" + std::to_string(i), 100, 50);
    store->loginFailures("address:" + std::to_string(i), 50, 60, true);
  }
  // Later, past both ends: the next login and the next failure sweep the old rows.
  store->recordLogin("00000000000000AA", "", "new", 10'000, 5'000);
  store->loginFailures("address:new", 5'000, 60, true);
  EXPECT_EQ(count("SELECT COUNT(*) FROM sessions"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM login_failures"), 1);
  EXPECT_TRUE(store->findSession("new"));
}

INSTANTIATE_TEST_SUITE_P(Both, Stores, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), storeName);

}  // namespace
}  // namespace hornsnake::server::test
