// The requests of the backend, apart from HTTP: each takes the parsed parts of a request
// and returns the answer body, or throws ApiError.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "geo.h"
#include "hornsnake/server/config.h"
#include "store.h"

namespace hornsnake::server {

using Clock = std::function<int64_t()>;  // seconds since the epoch
int64_t systemSeconds();

class Service {
 public:
  Service(const ServerConfig& config, Store& store, Geo& geo, Clock clock);

  nlohmann::json registerAccount(const std::string& body);
  nlohmann::json login(const std::string& body, const std::string& address);
  nlohmann::json updateDisplayName(const std::string& token, const std::string& body);
  nlohmann::json updateUserData(const std::string& token, const std::string& body);
  nlohmann::json profile(const std::string& token, const std::string& playerId);
  nlohmann::json updateStatistics(const std::string& token, const std::string& body);
  nlohmann::json leaderboard(const std::string& token, const std::string& statistic,
                             const std::string& start, const std::string& max);

 private:
  std::string authenticate(const std::string& token);
  void checkTitle(const nlohmann::json& body);
  void throttle(const std::string& subject, int allowed, bool record);

  const ServerConfig& config_;
  Store& store_;
  Geo& geo_;
  Clock clock_;
};

nlohmann::json locationsOf(const std::string& country);

}  // namespace hornsnake::server
