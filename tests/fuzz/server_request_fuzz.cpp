// Request bodies and leaderboard queries as a client could send them, through the
// server's request handling on an in-memory store. Every input must end in an answer or a
// refusal with an error name, both of which must be writable as JSON; accepted values must
// obey the rules the refusals enforce.
#include <cstdlib>
#include <limits>
#include <memory>

#include "api_error.h"
#include "fuzz/fuzz_support.h"
#include "service.h"
#include "validate.h"

using namespace hornsnake::server;

namespace {

struct World {
  ServerConfig config;
  std::unique_ptr<Store> store;
  std::unique_ptr<Geo> geo;
  std::unique_ptr<Service> service;
  std::string token;
  std::string playerId;
};

World& world() {
  static World w = [] {
    World w;
    w.config.titleId = "1A2B3";
    w.config.geoipDatabase.clear();
    w.config.geoipDatabaseV6.clear();
    w.config.statistics = {{"best", Aggregation::Max}, {"mass", Aggregation::Sum}, {"last", Aggregation::Last}};
    w.store = openStore(":memory:");  // one caller, so one connection and one database
    w.geo = std::make_unique<Geo>(w.config);
    w.service = std::make_unique<Service>(w.config, *w.store, *w.geo, [] { return int64_t{1'800'000'000}; });
    w.service->registerAccount(R"({"title_id":"1A2B3","email":"fuzz@hornsnake.test","password":"fuzz-pass"})");
    nlohmann::json login = w.service->login(
        R"({"title_id":"1A2B3","email":"fuzz@hornsnake.test","password":"fuzz-pass"})", "127.0.0.1");
    w.token = login["session_token"];
    w.playerId = login["player_id"];
    return w;
  }();
  return w;
}

void checkAnswer(const nlohmann::json& answer) {
  if (!answer.is_object()) std::abort();
  (void)answer.dump();  // throws on text that is not UTF-8
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  World& w = world();
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    switch (data[0] % 6) {
      case 0: {
        nlohmann::json a = w.service->updateDisplayName(w.token, body);
        checkAnswer(a);
        int length = printableLength(a["display_name"].get<std::string>());
        if (length < 1 || length > 25) std::abort();
        break;
      }
      case 1:
        checkAnswer(w.service->updateUserData(w.token, body));
        break;
      case 2: {
        nlohmann::json a = w.service->updateStatistics(w.token, body);
        checkAnswer(a);
        for (const auto& s : a["statistics"]) {
          int64_t v = s["value"];
          if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) std::abort();
        }
        break;
      }
      case 3: {
        // statistic \n start \n max
        auto first = body.find('\n'), second = body.find('\n', first == std::string::npos ? body.size() : first + 1);
        std::string name = body.substr(0, first);
        std::string start = first == std::string::npos ? "" : body.substr(first + 1, second - first - 1);
        std::string max = second == std::string::npos ? "" : body.substr(second + 1);
        nlohmann::json a = w.service->leaderboard(w.token, name, start, max);
        checkAnswer(a);
        if (a["entries"].size() > 100) std::abort();
        break;
      }
      case 4:
        // Unknown accounts are refused before any password hashing.
        checkAnswer(w.service->login(body, "127.0.0.1"));
        break;
      case 5:
        checkAnswer(w.service->profile(w.token, body));
        break;
    }
  } catch (const ApiError& e) {
    (void)errorBody(e.code, e.what());
  }
  return 0;
}
