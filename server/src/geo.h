#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "hornsnake/server/config.h"

typedef struct GeoIPTag GeoIP;

namespace hornsnake::server {

// Country of a client address from the GeoIP country databases.
class Geo {
 public:
  explicit Geo(const ServerConfig& config);
  ~Geo();
  Geo(const Geo&) = delete;
  Geo& operator=(const Geo&) = delete;

  // Two-letter code, the default country for private and loopback addresses, or empty.
  std::string country(const std::string& address);

  // The address a request came from: the peer, or the nearest untrusted address of
  // X-Forwarded-For when the peer is a trusted proxy.
  static std::string clientAddress(const std::string& peer, const std::string& forwardedFor,
                                   const std::vector<std::string>& trustedProxies);
  static bool isPrivate(const std::string& address);

 private:
  std::string defaultCountry_;
  GeoIP* v4_ = nullptr;
  GeoIP* v6_ = nullptr;
  std::mutex mutex_;
};

}  // namespace hornsnake::server
