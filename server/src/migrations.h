// The schema, as numbered steps. A store applies the steps above its recorded version in
// order, each in its own transaction; a released step is never edited, only followed.
#pragma once

#include <array>

namespace hornsnake::server {

struct Migration {
  int version;
  const char* common;    // runs on every store, before the store's own part
  const char* sqlite;
  const char* postgres;
};

inline constexpr std::array kMigrations = {
    Migration{1,
              R"(
CREATE TABLE accounts (
  id TEXT PRIMARY KEY,
  email TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  display_name TEXT NOT NULL DEFAULT '',
  country TEXT NOT NULL DEFAULT '',
  created_at BIGINT NOT NULL,
  login_count BIGINT NOT NULL DEFAULT 0
);
CREATE TABLE sessions (
  token_hash TEXT PRIMARY KEY,
  account_id TEXT NOT NULL REFERENCES accounts(id),
  expires_at BIGINT NOT NULL
);
CREATE INDEX sessions_expiry ON sessions(expires_at);
CREATE TABLE user_data (
  account_id TEXT NOT NULL REFERENCES accounts(id),
  key TEXT NOT NULL,
  value TEXT NOT NULL,
  public INTEGER NOT NULL,
  PRIMARY KEY (account_id, key)
);
CREATE TABLE statistics (
  account_id TEXT NOT NULL REFERENCES accounts(id),
  name TEXT NOT NULL,
  value BIGINT NOT NULL,
  reached BIGINT NOT NULL,
  PRIMARY KEY (account_id, name)
);
CREATE INDEX statistics_rank ON statistics(name, value DESC, reached ASC);
CREATE TABLE login_failures (
  subject TEXT PRIMARY KEY,
  failures INTEGER NOT NULL,
  window_start BIGINT NOT NULL
);
)",
              // Order in which values were reached, for ties.
              "CREATE TABLE counters (name TEXT PRIMARY KEY, value BIGINT NOT NULL);"
              "INSERT INTO counters VALUES ('reached', 0);",
              "CREATE SEQUENCE reached_order;"},
    // The rank index also covers the player, so a window far down the board is read from
    // the index alone.
    Migration{2,
              "DROP INDEX statistics_rank;"
              "CREATE INDEX statistics_order ON statistics(name, value DESC, reached ASC, account_id);",
              "", ""},
    // The sweep finds the failure counts whose window has passed without a full scan.
    Migration{3, "CREATE INDEX login_failures_window ON login_failures(window_start);", "", ""},
};

}  // namespace hornsnake::server
