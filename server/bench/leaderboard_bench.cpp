// A top-50 leaderboard read from a statistic with a million entries, on each store, and
// the password check that bounds logins.
// PostgreSQL runs when HS_BENCH_PG_URL names a database to fill (it is emptied first!).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "crypto.h"
#include "fill.h"
#include "sql.h"
#include "store.h"

using namespace hornsnake::server;

namespace {

constexpr int kEntries = 1'000'000;

Store& sqliteStore() {
  static std::unique_ptr<Store> store = [] {
    auto path = std::filesystem::temp_directory_path() / "hs-leaderboard-bench.sqlite";
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
    auto s = openStore(path.string());
    bench::fillBoard(path.string(), "best", kEntries);
    return s;
  }();
  return *store;
}

Store* postgresStore() {
  static std::unique_ptr<Store> store = []() -> std::unique_ptr<Store> {
    const char* url = std::getenv("HS_BENCH_PG_URL");
    if (!url) return nullptr;
    auto s = openStore(url);
    auto c = openPostgres(url);
    c->begin(true);
    c->script("TRUNCATE statistics, sessions, user_data, accounts");
    c->commit();
    bench::fillBoard(url, "best", kEntries);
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
