// A top-50 leaderboard read from a statistic with a million entries, on each store, and
// the password check that bounds logins.
// PostgreSQL runs when HS_BENCH_PG_URL names a database to fill (it is emptied first).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "crypto.h"
#include "sql.h"
#include "store.h"

using namespace hornsnake::server;

namespace {

constexpr int kEntries = 1'000'000;

void fill(SqlConnection& c, Dialect dialect) {
  c.begin(true);
  if (dialect == Dialect::Sqlite) {
    c.script(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
        "INSERT INTO accounts (id, email, password_hash, display_name, country, created_at) "
        "SELECT printf('%016X', i), 'p' || i || '@bench.test', 'x', 'PLAYER' || i, 'TR', 0 FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
        "INSERT INTO statistics (account_id, name, value, reached) "
        "SELECT printf('%016X', i), 'best', (i * 7919) % 250000, i FROM n;");
  } else {
    c.script(
        "TRUNCATE statistics, sessions, user_data, accounts;"
        "INSERT INTO accounts (id, email, password_hash, display_name, country, created_at) "
        "SELECT upper(lpad(to_hex(i), 16, '0')), 'p' || i || '@bench.test', 'x', 'PLAYER' || i, 'TR', 0 "
        "FROM generate_series(1, 1000000) i;"
        "INSERT INTO statistics (account_id, name, value, reached) "
        "SELECT upper(lpad(to_hex(i), 16, '0')), 'best', (i::bigint * 7919) % 250000, i "
        "FROM generate_series(1, 1000000) i;"
        "ANALYZE;");
  }
  c.commit();
}

Store& sqliteStore() {
  static std::unique_ptr<Store> store = [] {
    auto path = std::filesystem::temp_directory_path() / "hs-leaderboard-bench.sqlite";
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
    auto s = openStore(path.string());
    fill(*openSqlite(path.string()), Dialect::Sqlite);
    return s;
  }();
  return *store;
}

Store* postgresStore() {
  static std::unique_ptr<Store> store = []() -> std::unique_ptr<Store> {
    const char* url = std::getenv("HS_BENCH_PG_URL");
    if (!url) return nullptr;
    auto s = openStore(url);
    fill(*openPostgres(url), Dialect::Postgres);
    return s;
  }();
  return store.get();
}

void readTop(benchmark::State& state, Store* store, int64_t start) {
  if (!store) {
    state.SkipWithError("HS_BENCH_PG_URL is not set");
    return;
  }
  for (auto _ : state) {
    auto entries = store->leaderboard("best", start, 50);
    if (entries.size() != 50) state.SkipWithError("the board is not filled");
    benchmark::DoNotOptimize(entries);
  }
}

void SqliteTop50(benchmark::State& state) { readTop(state, &sqliteStore(), 0); }
void SqliteFrom10000(benchmark::State& state) { readTop(state, &sqliteStore(), 10000); }
void PostgresTop50(benchmark::State& state) { readTop(state, postgresStore(), 0); }
void PostgresFrom10000(benchmark::State& state) { readTop(state, postgresStore(), 10000); }

}  // namespace

BENCHMARK(SqliteTop50)->Unit(benchmark::kMicrosecond);
BENCHMARK(SqliteFrom10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PostgresTop50)->Unit(benchmark::kMicrosecond);
BENCHMARK(PostgresFrom10000)->Unit(benchmark::kMicrosecond);

// What bounds logins: one Argon2id check at the cost the server uses.
namespace {
void PasswordCheck(benchmark::State& state) {
  const std::string hash = hashPassword("Load-Pass-1234");
  for (auto _ : state) benchmark::DoNotOptimize(verifyPassword(hash, "Load-Pass-1234"));
}
}  // namespace
BENCHMARK(PasswordCheck)->Unit(benchmark::kMillisecond);
