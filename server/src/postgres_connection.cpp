#include <pqxx/pqxx>

#include <map>
#include <memory>

#include "sql.h"

namespace hornsnake::server {
namespace {

// "?" placeholders become $1, $2, ...
std::string numbered(const char* sql) {
  std::string out;
  int n = 0;
  for (const char* p = sql; *p; ++p) {
    if (*p == '?') {
      out += '$' + std::to_string(++n);
    } else {
      out += *p;
    }
  }
  return out;
}

class PostgresConnection final : public SqlConnection {
 public:
  explicit PostgresConnection(const std::string& url) try : connection_(url) {
    // Each statement is planned once per connection. They are key lookups and windows of
    // the rank index, whose plan no parameter changes; planning them again for every call,
    // as PostgreSQL does when a parameter makes a plan look cheaper, costs more than the
    // leaderboard read itself. (Before version 12 the setting is unknown and left alone.)
    if (connection_.server_version() >= 120000)
      pqxx::nontransaction(connection_).exec("SET plan_cache_mode = force_generic_plan");
  } catch (const std::exception& e) {
    throw StoreError(std::string("postgresql: ") + e.what());
  }

  void begin(bool write) override {
    try {
      // A read is one statement, which runs in a transaction of its own: no BEGIN and COMMIT
      // round trips.
      if (write)
        work_ = std::make_unique<pqxx::work>(connection_);
      else
        work_ = std::make_unique<pqxx::nontransaction>(connection_);
    } catch (const std::exception& e) {
      throw StoreError(std::string("postgresql: ") + e.what());
    }
  }
  void commit() override {
    guard([&] { work_->commit(); });
    work_.reset();
  }
  void rollback() noexcept override {
    try {
      if (work_) work_->abort();
    } catch (...) {
    }
    work_.reset();
  }

  SqlResult run(const char* sql, const std::vector<SqlParam>& params) override {
    SqlResult out;
    guard([&] {
      const std::string& name = prepare(sql);
      std::vector<std::string> texts;
      texts.reserve(params.size());
      for (const SqlParam& p : params)
        texts.push_back(std::holds_alternative<int64_t>(p) ? std::to_string(std::get<int64_t>(p))
                                                           : std::get<std::string>(p));
      pqxx::result result = work_->exec_prepared(name, pqxx::prepare::make_dynamic_params(texts));
      out.affected = static_cast<int64_t>(result.affected_rows());
      out.rows.reserve(result.size());
      for (const auto& row : result) {
        SqlRow r;
        for (const auto& field : row) r.columns.emplace_back(field.is_null() ? "" : field.c_str());
        out.rows.push_back(std::move(r));
      }
    });
    return out;
  }

  void script(const char* sql) override {
    guard([&] { work_->exec(sql); });
  }

  bool healthy() const override { return connection_.is_open(); }

 private:
  template <typename F>
  void guard(F&& body) {
    if (!work_) throw StoreError("postgresql: a statement outside a transaction");
    try {
      body();
    } catch (const std::exception& e) {
      throw StoreError(std::string("postgresql: ") + e.what());
    }
  }

  const std::string& prepare(const char* sql) {
    auto it = names_.find(sql);
    if (it != names_.end()) return it->second;
    std::string name = "s" + std::to_string(names_.size());
    connection_.prepare(name, numbered(sql));
    return names_.emplace(sql, name).first->second;
  }

  pqxx::connection connection_;
  std::unique_ptr<pqxx::transaction_base> work_;
  std::map<std::string, std::string> names_;
};

}  // namespace

std::unique_ptr<SqlConnection> openPostgres(const std::string& url) {
  return std::make_unique<PostgresConnection>(url);
}

}  // namespace hornsnake::server
