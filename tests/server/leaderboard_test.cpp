// Leaderboard windows: the ranking at the edges of ties and pages, and the windows an
// SQLite store keeps between reads, which must answer as the database does.
#include <algorithm>
#include <cctype>
#include <atomic>
#include <functional>

#include "leaderboard_cache.h"
#include "server_fixture.h"
#include "sql.h"

namespace hornsnake::server::test {
namespace {

std::string playerId(int i) {
  char id[17];
  std::snprintf(id, sizeof id, "%016X", i + 1);
  return id;
}

struct Row {
  std::string id, name, country;
  int64_t position, value;
  bool operator==(const Row&) const = default;
};

void PrintTo(const Row& r, std::ostream* out) {
  *out << r.position << ":" << r.id << "/" << r.name << "/" << r.country << "=" << r.value;
}

// Players 0..count-1 without a country: e-mail "<letter><i>@...", name "<LETTER><i>".
void addPlayers(Store& store, int count, char letter) {
  const std::string lower(1, static_cast<char>(std::tolower(letter)));
  const std::string upper(1, static_cast<char>(std::toupper(letter)));
  for (int i = 0; i < count; ++i) {
    ASSERT_TRUE(store.createAccount(playerId(i), lower + std::to_string(i) + "@hornsnake.test", "h", 0));
    store.setDisplayName(playerId(i), upper + std::to_string(i));
  }
}

void setBest(Store& store, int player, int64_t value) {
  store.updateStatistics(playerId(player), {{"best", value, Aggregation::Last}});
}

std::vector<Row> rows(const std::vector<LeaderboardEntry>& entries) {
  std::vector<Row> out;
  for (const LeaderboardEntry& e : entries)
    out.push_back({e.playerId, e.displayName, e.country, e.position, e.value});
  return out;
}

class Leaderboards : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    db_ = std::make_unique<TestDatabase>(GetParam());
    if (db_->url().empty()) GTEST_SKIP() << db_->skipReason();
  }
  std::unique_ptr<TestDatabase> db_;
};

// Every window, from the top to past the end, against the ranking worked out here: higher
// values first, equal values by who reached them first.
TEST_P(Leaderboards, WindowsFollowTheRankingAcrossTiesAndPageEdges) {
  auto store = openStore(db_->url(), {.keepLeaderboards = false});
  constexpr int kPlayers = 23;
  addPlayers(*store, kPlayers, 'p');
  struct Model {
    int player;
    int64_t value;
    int reached;
  };
  std::vector<Model> model;
  int step = 0;
  auto post = [&](int player, int64_t value) {
    store->updateStatistics(playerId(player), {{"best", value, Aggregation::Max}});
    auto it = std::find_if(model.begin(), model.end(), [&](const Model& m) { return m.player == player; });
    if (it == model.end()) {
      model.push_back({player, value, step++});
    } else if (value > it->value) {
      *it = {player, value, step++};
    }
  };
  // Runs of equal values, a repeat that changes nothing, a rise onto a tie and negatives.
  const int64_t values[] = {7, 7, 3, 9, 7, 3, 3, 12, 7, -4, 0, 9, 9, 1, 7, 7, 3, 12, -4, 5, 5, 2, 7};
  for (int i = 0; i < kPlayers; ++i) post(i, values[i]);
  post(4, 7);
  post(2, 9);
  post(10, 12);
  std::sort(model.begin(), model.end(), [](const Model& a, const Model& b) {
    return a.value != b.value ? a.value > b.value : a.reached < b.reached;
  });

  for (int count : {1, 2, 3, 7, 22, 23, 50, 100}) {
    for (int start = 0; start <= kPlayers + 1; ++start) {
      SCOPED_TRACE("start " + std::to_string(start) + ", " + std::to_string(count) + " entries");
      std::vector<Row> expected;
      for (int i = start; i < std::min<int>(kPlayers, start + count); ++i) {
        const Model& m = model[static_cast<std::size_t>(i)];
        expected.push_back({playerId(m.player), "P" + std::to_string(m.player), "", i, m.value});
      }
      ASSERT_EQ(rows(store->leaderboard("best", start, count)), expected);
    }
  }
  EXPECT_TRUE(store->leaderboard("nobody posted", 0, 50).empty());
  EXPECT_THROW(store->leaderboard("best", 0, 101), StoreError);
  EXPECT_THROW(store->leaderboard("best", 0, 0), StoreError);
}

INSTANTIATE_TEST_SUITE_P(Both, Leaderboards, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         storeName);

// The kept windows of an SQLite store after each kind of change, against what a store
// that keeps nothing reads from the same file.
TEST(KeptLeaderboards, AnswerAsTheDatabaseAfterEveryKindOfChange) {
  TestDatabase db(StoreKind::Sqlite);
  auto store = openStore(db.url());
  auto truth = openStore(db.url(), {.keepLeaderboards = false});
  addPlayers(*store, 12, 'k');
  auto set = [&](int player, int64_t value) { setBest(*store, player, value); };
  // Players 0..7 on the board at 80, 70, ..., 10; the rest not yet.
  for (int i = 0; i < 8; ++i) set(i, 80 - 10 * i);

  struct Window {
    int64_t start;
    int count;
  };
  const Window windows[] = {{0, 3}, {0, 5}, {2, 3}, {5, 3}, {6, 5}, {8, 2}, {20, 5}};
  struct Step {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"a new entry far below the top", [&] { set(8, 1); }},
      {"a new entry equal to a window's last ranks after it", [&] { set(9, 60); }},
      {"an entry below rises onto a window's last value", [&] { set(7, 50); }},
      {"an entry below rises into the top", [&] { set(6, 75); }},
      {"an entry at the top falls to the bottom", [&] { set(0, 5); }},
      {"an entry falls from above a window into it", [&] { set(1, 45); }},
      {"a post that changes nothing", [&] { store->updateStatistics(playerId(2), {{"best", 1, Aggregation::Max}}); }},
      {"two changes in one post", [&] {
         store->updateStatistics(playerId(3), {{"best", 90, Aggregation::Last}, {"best", 2, Aggregation::Last}});
       }},
      {"a player on a window renamed", [&] { store->setDisplayName(playerId(6), "Renamed"); }},
      {"a player on no window renamed", [&] { store->setDisplayName(playerId(11), "Nobody"); }},
      {"a player on a window seen in another country",
       [&] { store->recordLogin(playerId(4), "TR", "token-a", 100, 0); }},
      {"the same country again", [&] { store->recordLogin(playerId(4), "TR", "token-b", 100, 0); }},
      {"a new entry at the end of the board", [&] { set(10, -7); }},
      {"another statistic", [&] { store->updateStatistics(playerId(5), {{"mass", 3, Aggregation::Sum}}); }},
  };
  auto compareAll = [&] {
    for (const Window& w : windows) {
      SCOPED_TRACE("window at " + std::to_string(w.start) + " of " + std::to_string(w.count));
      EXPECT_EQ(rows(store->leaderboard("best", w.start, w.count)),
                rows(truth->leaderboard("best", w.start, w.count)));
    }
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    compareAll();  // reads (and keeps) every window before the change
    step.change();
    compareAll();
  }
}

// Forwards to an SQLite connection and counts the transactions begun on it, so a test can
// tell an answer from a kept window from a read of the database.
class CountingConnection final : public SqlConnection {
 public:
  CountingConnection(std::unique_ptr<SqlConnection> inner, std::atomic<int>& begun)
      : inner_(std::move(inner)), begun_(begun) {}
  void begin(bool write) override {
    ++begun_;
    inner_->begin(write);
  }
  void commit() override { inner_->commit(); }
  void rollback() noexcept override { inner_->rollback(); }
  SqlResult run(const char* sql, const std::vector<SqlParam>& params) override {
    return inner_->run(sql, params);
  }
  void script(const char* sql) override { inner_->script(sql); }

 private:
  std::unique_ptr<SqlConnection> inner_;
  std::atomic<int>& begun_;
};

// A window read once is answered from memory until a committed change could reach it or it
// is 2 s old; then it is read from the database again, and the answer is the database's.
TEST(KeptLeaderboards, AKeptWindowIsServedWithoutTheDatabaseUntilAChangeCanReachIt) {
  TestDatabase db(StoreKind::Sqlite);
  std::atomic<int> transactions{0};
  std::chrono::steady_clock::time_point now{};
  auto counted = [&] { return std::make_unique<CountingConnection>(openSqlite(db.url()), transactions); };
  auto store = makeSqlStore(std::make_unique<SqlPool>(Dialect::Sqlite, counted), {.clock = [&] { return now; }});
  auto truth = openStore(db.url(), {.keepLeaderboards = false});
  addPlayers(*store, 7, 'c');
  auto set = [&](int player, int64_t value) { setBest(*store, player, value); };
  // Players 0..5 at 60, 50, ..., 10; the window is the top three. Player 6 is not on the board.
  for (int i = 0; i < 6; ++i) set(i, 60 - 10 * i);
  auto databaseReads = [&] {
    const int before = transactions;
    EXPECT_EQ(rows(store->leaderboard("best", 0, 3)), rows(truth->leaderboard("best", 0, 3)));
    return transactions - before;
  };

  struct Case {
    const char* what;
    std::function<void()> change;
    bool readAgain;
  } cases[] = {
      {"nothing", [] {}, false},
      {"just under the age limit", [&] { now += LeaderboardCache::kMaxAge - std::chrono::milliseconds(1); }, false},
      {"at the age limit", [&] { now += std::chrono::milliseconds(1); }, true},  // kept at 0, now kMaxAge old
      {"an entry below the window rises, still below it", [&] { set(5, 25); }, false},
      {"a new entry below the window", [&] { set(6, 5); }, false},
      {"another statistic", [&] { store->updateStatistics(playerId(0), {{"mass", 9, Aggregation::Sum}}); }, false},
      {"a post that changes nothing",
       [&] { store->updateStatistics(playerId(1), {{"best", 1, Aggregation::Max}}); }, false},
      {"a player on no window renamed", [&] { store->setDisplayName(playerId(4), "Elsewhere"); }, false},
      {"an entry below rises into the window", [&] { set(4, 45); }, true},
      {"an entry of the window falls out of it", [&] { set(0, 1); }, true},
      {"a player on the window renamed", [&] { store->setDisplayName(playerId(2), "Renamed"); }, true},
      {"a player on the window seen in another country",
       [&] { store->recordLogin(playerId(1), "JP", "token", 100, 0); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    databaseReads();  // keeps the window, if it is not kept yet
    ASSERT_EQ(databaseReads(), 0) << "a second read went to the database";
    c.change();
    EXPECT_EQ(databaseReads(), c.readAgain ? 1 : 0);
  }
}

// The cache itself: which changes drop a kept window, reads overtaken by a change, age.
class WindowCache : public ::testing::Test {
 protected:
  std::chrono::steady_clock::time_point now_{};
  LeaderboardCache cache_{[this] { return now_; }};

  // Keeps the window "s" [0, 2) of (100, reached 5) and (50, reached 7).
  void keepTop() {
    LeaderboardCache::Ticket ticket;
    ASSERT_FALSE(cache_.find("s", 0, 2, ticket));
    cache_.keep("s", 0, 2, {{"A", "a", "", 0, 100}, {"B", "b", "", 1, 50}}, {5, 7}, ticket);
  }
  bool kept() {
    LeaderboardCache::Ticket ticket;
    return cache_.find("s", 0, 2, ticket).has_value();
  }
};

TEST_F(WindowCache, OnlyChangesThatReachAWindowDropIt) {
  struct Case {
    const char* what;
    std::optional<RankKey> before;
    RankKey after;
    bool stays;
  } cases[] = {
      {"a new entry below the last", std::nullopt, {49, 9}, true},
      {"a new entry equal to the last, reached later", std::nullopt, {50, 9}, true},
      {"a new entry equal to the last, reached earlier", std::nullopt, {50, 6}, false},
      {"a new entry above the last", std::nullopt, {51, 9}, false},
      {"an entry below rises, still below", RankKey{10, 1}, {40, 9}, true},
      {"an entry below rises above the last", RankKey{10, 1}, {60, 9}, false},
      {"the last entry itself moves down", RankKey{50, 7}, {20, 9}, false},
      {"an entry of the window moves", RankKey{100, 5}, {120, 9}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    keepTop();
    cache_.entryChanged("s", c.before, c.after);
    EXPECT_EQ(kept(), c.stays);
    cache_.entryChanged("s", std::nullopt, {1000, 1});  // clears for the next case
  }
}

TEST_F(WindowCache, AWindowThatReachesTheEndOfTheBoardGoesWithAnyChange) {
  LeaderboardCache::Ticket ticket;
  cache_.find("s", 0, 5, ticket);
  cache_.keep("s", 0, 5, {{"A", "a", "", 0, 100}}, {5}, ticket);
  ASSERT_TRUE(cache_.find("s", 0, 5, ticket));
  cache_.entryChanged("s", std::nullopt, {-5, 9});
  EXPECT_FALSE(cache_.find("s", 0, 5, ticket));
}

TEST_F(WindowCache, AReadOvertakenByAChangeIsNotKept) {
  LeaderboardCache::Ticket ticket;
  ASSERT_FALSE(cache_.find("s", 0, 2, ticket));
  // The change commits while the read is under way; the read may hold the old rows.
  cache_.entryChanged("s", std::nullopt, {1, 9});
  cache_.keep("s", 0, 2, {{"A", "a", "", 0, 100}, {"B", "b", "", 1, 50}}, {5, 7}, ticket);
  EXPECT_FALSE(kept());
  // A rename anywhere overtakes reads of every statistic.
  ASSERT_FALSE(cache_.find("s", 0, 2, ticket));
  cache_.playerChanged("Z", "z", std::nullopt);
  cache_.keep("s", 0, 2, {{"A", "a", "", 0, 100}, {"B", "b", "", 1, 50}}, {5, 7}, ticket);
  EXPECT_FALSE(kept());
}

TEST_F(WindowCache, RenamesAndCountriesDropOnlyWindowsThatShowThem) {
  keepTop();
  cache_.playerChanged("B", "b", "");  // the same name and country
  cache_.playerChanged("C", "c", "JP");  // not on the window
  EXPECT_TRUE(kept());
  cache_.playerChanged("B", std::nullopt, "JP");
  EXPECT_FALSE(kept());
  keepTop();
  cache_.playerChanged("A", "new", std::nullopt);
  EXPECT_FALSE(kept());
}

TEST_F(WindowCache, WindowsAgeOut) {
  keepTop();
  now_ += LeaderboardCache::kMaxAge - std::chrono::milliseconds(1);
  EXPECT_TRUE(kept());
  now_ += std::chrono::milliseconds(1);
  EXPECT_FALSE(kept());
}

// At most kMaxWindows are kept, over all statistics; windows dropped by changes make room.
TEST_F(WindowCache, KeepsAtMostTheLimitOverAllStatistics) {
  auto keep = [&](const std::string& statistic, int64_t start) {
    LeaderboardCache::Ticket ticket;
    cache_.find(statistic, start, 1, ticket);
    cache_.keep(statistic, start, 1, {{"A", "a", "", start, 100 - start}}, {start}, ticket);
  };
  auto isKept = [&](const std::string& statistic, int64_t start) {
    LeaderboardCache::Ticket ticket;
    return cache_.find(statistic, start, 1, ticket).has_value();
  };
  const auto limit = static_cast<int64_t>(LeaderboardCache::kMaxWindows);
  for (int64_t i = 0; i < limit - 2; ++i) keep("s", i);
  keep("t", 0);
  keep("t", 1);
  EXPECT_TRUE(isKept("s", 0));
  EXPECT_TRUE(isKept("t", 1));
  // Both of "t"'s windows go with a change at its top: two places free again.
  cache_.entryChanged("t", std::nullopt, {1000, 1});
  keep("u", 0);
  keep("u", 1);
  EXPECT_TRUE(isKept("s", limit - 3));
  EXPECT_TRUE(isKept("u", 0));
  // One past the limit: everything goes but the new window.
  keep("u", 2);
  EXPECT_TRUE(isKept("u", 2));
  EXPECT_FALSE(isKept("s", 0));
  EXPECT_FALSE(isKept("u", 0));
}

}  // namespace
}  // namespace hornsnake::server::test
