// A top-50 leaderboard read from a statistic with a million entries, on each store, and
// the password check that bounds logins. The stores here keep no windows, so that the
// reads reach the database, except in SqliteTop50Kept.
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

std::string sqlitePath() {
  return (std::filesystem::temp_directory_path() / "hs-leaderboard-bench.sqlite").string();
}

Store& sqliteStore() {
  static std::unique_ptr<Store> store = [] {
    const std::string path = sqlitePath();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    auto s = openStore(path, {.keepLeaderboards = false});
    bench::fillBoard(path, "best", kEntries);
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

// Each read follows a post to another statistic by `writer`. Under load every read follows
// another connection's commit; SQLite then starts the read with an empty page cache, which
// the reads above never see.
void readTopAfterPost(benchmark::State& state, Store* reader, Store* writer) {
  if (!reader || !writer) {
    state.SkipWithError("HS_BENCH_PG_URL is not set");
    return;
  }
  int64_t mass = 0;
  for (auto _ : state) {
    state.PauseTiming();
    writer->updateStatistics("F000000000000001", {{"mass", ++mass, Aggregation::Sum}});
    state.ResumeTiming();
    auto entries = reader->leaderboard("best", 0, 50);
    if (entries.size() != 50) state.SkipWithError("the board is not filled");
    benchmark::DoNotOptimize(entries);
  }
}

// A second store on the same database, for the posts.
std::unique_ptr<Store> writerFor(Store* reader, const char* database) {
  return reader ? openStore(database) : nullptr;
}

void SqliteTop50(benchmark::State& state) { readTop(state, &sqliteStore(), 0); }
void SqliteTop50AfterPost(benchmark::State& state) {
  auto writer = writerFor(&sqliteStore(), sqlitePath().c_str());
  readTopAfterPost(state, &sqliteStore(), writer.get());
}
// The server's read: one store that keeps windows reads and posts.
void SqliteTop50Kept(benchmark::State& state) {
  auto store = writerFor(&sqliteStore(), sqlitePath().c_str());
  readTopAfterPost(state, store.get(), store.get());
}
void PostgresTop50AfterPost(benchmark::State& state) {
  auto writer = writerFor(postgresStore(), std::getenv("HS_BENCH_PG_URL"));
  readTopAfterPost(state, postgresStore(), writer.get());
}
void SqliteFrom10000(benchmark::State& state) { readTop(state, &sqliteStore(), 10000); }
void PostgresTop50(benchmark::State& state) { readTop(state, postgresStore(), 0); }
void PostgresFrom10000(benchmark::State& state) { readTop(state, postgresStore(), 10000); }

}  // namespace

BENCHMARK(SqliteTop50)->Unit(benchmark::kMicrosecond);
BENCHMARK(SqliteTop50AfterPost)->Unit(benchmark::kMicrosecond);
BENCHMARK(SqliteTop50Kept)->Unit(benchmark::kMicrosecond);
BENCHMARK(SqliteFrom10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PostgresTop50)->Unit(benchmark::kMicrosecond);
BENCHMARK(PostgresTop50AfterPost)->Unit(benchmark::kMicrosecond);
BENCHMARK(PostgresFrom10000)->Unit(benchmark::kMicrosecond);

// What bounds logins: one Argon2id check at the cost the server uses.
namespace {
void PasswordCheck(benchmark::State& state) {
  const std::string hash = hashPassword("Load-Pass-1234");
  for (auto _ : state) benchmark::DoNotOptimize(verifyPassword(hash, "Load-Pass-1234"));
}
}  // namespace
BENCHMARK(PasswordCheck)->Unit(benchmark::kMillisecond);
