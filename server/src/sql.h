// The little the store needs of an SQL database; SQLite and PostgreSQL provide it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "store.h"

namespace hornsnake::server {

using SqlParam = std::variant<std::string, int64_t>;

struct SqlRow {
  std::vector<std::string> columns;
  const std::string& text(std::size_t i) const { return columns.at(i); }
  int64_t integer(std::size_t i) const { return std::stoll(columns.at(i)); }
};

struct SqlResult {
  std::vector<SqlRow> rows;
  int64_t affected = 0;
};

// One connection, used by one thread at a time. Statements use "?" for parameters, bound
// in order; values never enter the SQL text. A read (begin(false)) may run each statement
// on its own, as at read-committed isolation; writes are all-or-nothing.
class SqlConnection {
 public:
  virtual ~SqlConnection() = default;
  virtual void begin(bool write) = 0;
  virtual void commit() = 0;
  virtual void rollback() noexcept = 0;
  virtual SqlResult run(const char* sql, const std::vector<SqlParam>& params) = 0;
  virtual void script(const char* sql) = 0;
  // False once the connection is lost; the pool then drops it.
  virtual bool healthy() const { return true; }
};

enum class Dialect { Sqlite, Postgres };

// Idle connections kept for reuse; a new one is opened when all are busy.
class SqlPool {
 public:
  SqlPool(Dialect dialect, std::function<std::unique_ptr<SqlConnection>()> open)
      : dialect_(dialect), open_(std::move(open)) {}
  Dialect dialect() const { return dialect_; }
  std::unique_ptr<SqlConnection> acquire();
  void release(std::unique_ptr<SqlConnection> connection);

 private:
  Dialect dialect_;
  std::function<std::unique_ptr<SqlConnection>()> open_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<SqlConnection>> idle_;
};

std::unique_ptr<SqlConnection> openSqlite(const std::string& path);
std::unique_ptr<SqlConnection> openPostgres(const std::string& url);
std::unique_ptr<Store> makeSqlStore(std::unique_ptr<SqlPool> pool, const StoreOptions& options = {});

}  // namespace hornsnake::server
