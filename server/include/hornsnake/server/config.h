// Settings of one backend server process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace hornsnake::server {

// How the values posted to one statistic combine with the stored one.
enum class Aggregation { Max, Min, Sum, Last };

struct ServerConfig {
  std::string titleId;                 // the only title id this server accepts
  std::string database;                // SQLite file path, or postgresql://...
  std::string listenAddress = "127.0.0.1";
  int port = 8080;                     // 0: any free port
  std::map<std::string, Aggregation> statistics;
  std::string defaultCountry;          // for private and loopback addresses; empty: none
  std::vector<std::string> trustedProxies;  // addresses whose X-Forwarded-For is believed
  std::string geoipDatabase = "/usr/share/GeoIP/GeoIP.dat";
  std::string geoipDatabaseV6 = "/usr/share/GeoIP/GeoIPv6.dat";
  std::string tlsCertificate;          // both set: HTTPS
  std::string tlsKey;
  std::string accessLog;               // file; empty: standard error; "-": none
  int64_t sessionSeconds = 24 * 3600;
  std::size_t maxBodyBytes = 16 * 1024;
  int threads = 8;
  // Failed logins allowed per account and per client address within the window.
  int loginFailuresPerAccount = 5;
  int loginFailuresPerAddress = 50;
  int64_t loginFailureWindowSeconds = 15 * 60;
};

}  // namespace hornsnake::server
