#include <sqlite3.h>

#include <map>

#include "sql.h"

namespace hornsnake::server {
namespace {

class SqliteConnection final : public SqlConnection {
 public:
  explicit SqliteConnection(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
      // A failed open can still leave a handle that must be closed. The message is copied first
      // because its text belongs to the handle.
      sqlite3_close(db_);
      throw StoreError("cannot open " + path + ": " + message);
    }
    sqlite3_busy_timeout(db_, 10000);
    try {
      // FULL: a commit is on disk before the answer leaves.
      script("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
    } catch (...) {
      // The destructor does not run when a constructor throws, so the handle is closed here.
      sqlite3_close(db_);
      throw;
    }
  }

  ~SqliteConnection() override {
    // sqlite3_close refuses to close a handle that still has statements, so they go first.
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
  }

  // IMMEDIATE takes the write lock at once, so a transaction that reads before it writes cannot
  // fail halfway when it asks for the lock.
  void begin(bool write) override { script(write ? "BEGIN IMMEDIATE" : "BEGIN"); }
  void commit() override { script("COMMIT"); }
  void rollback() noexcept override { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }

  SqlResult run(const char* sql, const std::vector<SqlParam>& params) override {
    sqlite3_stmt* stmt = prepare(sql);
    // Runs on every way out, throws included. A kept statement left in mid-step would hold its
    // read transaction open and refuse the next bindings.
    struct Reset {
      sqlite3_stmt* s;
      ~Reset() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
      }
    } reset{stmt};
    int index = 0;
    for (const SqlParam& p : params) {
      ++index;
      int rc = std::holds_alternative<int64_t>(p)
                   ? sqlite3_bind_int64(stmt, index, std::get<int64_t>(p))
                   : sqlite3_bind_text(stmt, index, std::get<std::string>(p).data(),
                                       static_cast<int>(std::get<std::string>(p).size()),
                                       SQLITE_TRANSIENT);
      if (rc != SQLITE_OK) fail();
    }
    SqlResult result;
    const int columns = sqlite3_column_count(stmt);
    for (;;) {
      int rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) fail();
      SqlRow row;
      row.columns.reserve(static_cast<std::size_t>(columns));
      for (int c = 0; c < columns; ++c) {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
        // The byte count is asked after the text, as it then measures the UTF-8 form. It keeps
        // embedded zero bytes; NULL becomes an empty string.
        row.columns.emplace_back(text ? text : "",
                                 static_cast<std::size_t>(sqlite3_column_bytes(stmt, c)));
      }
      result.rows.push_back(std::move(row));
    }
    // Only meaningful after INSERT, UPDATE or DELETE: a SELECT leaves the previous count standing.
    result.affected = sqlite3_changes(db_);
    return result;
  }

  void script(const char* sql) override {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
      std::string text = message ? message : sqlite3_errmsg(db_);
      sqlite3_free(message);
      throw StoreError("sqlite: " + text);
    }
  }

 private:
  sqlite3_stmt* prepare(const char* sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) fail();
    statements_.emplace(sql, stmt);
    return stmt;
  }
  [[noreturn]] void fail() { throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db_)); }

  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace

std::unique_ptr<SqlConnection> openSqlite(const std::string& path) {
  return std::make_unique<SqliteConnection>(path);
}

}  // namespace hornsnake::server
