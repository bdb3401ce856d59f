// Fills a store with made-up players holding one statistic, for the benchmarks.
#pragma once

#include <cstdint>
#include <string>

#include "sql.h"

namespace hornsnake::server::bench {

// Adds `count` accounts "PLAYER<i>" with values spread over 0..249999 in `statistic`.
inline void fillBoard(const std::string& database, const std::string& statistic, int64_t count) {
  const bool postgres = database.rfind("postgres", 0) == 0;
  auto c = postgres ? openPostgres(database) : openSqlite(database);
  c->begin(true);
  if (postgres) {
    c->run("INSERT INTO accounts (id, email, password_hash, display_name, country, created_at) "
           "SELECT 'F' || lpad(upper(to_hex(i)), 15, '0'), 'fill' || i || '@bench.test', 'x', "
           "'PLAYER' || i, 'TR', 0 FROM generate_series(1, ?::bigint) i",
           {count});
    c->run("INSERT INTO statistics (account_id, name, value, reached) "
           "SELECT 'F' || lpad(upper(to_hex(i)), 15, '0'), ?, (i * 7919) % 250000, i "
           "FROM generate_series(1, ?::bigint) i",
           {statistic, count});
  } else {
    c->run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
           "INSERT INTO accounts (id, email, password_hash, display_name, country, created_at) "
           "SELECT printf('F%015X', i), 'fill' || i || '@bench.test', 'x', 'PLAYER' || i, 'TR', 0 FROM n",
           {count});
    c->run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
           "INSERT INTO statistics (account_id, name, value, reached) "
           "SELECT printf('F%015X', i), ?, (i * 7919) % 250000, i FROM n",
           {count, statistic});
  }
  c->commit();
  // A board that grew over months is checkpointed and analysed; this one should be too.
  if (postgres) {
    c->begin(true);
    c->script("ANALYZE");
    c->commit();
  } else {
    c->script("PRAGMA wal_checkpoint(TRUNCATE)");
  }
}

}  // namespace hornsnake::server::bench
