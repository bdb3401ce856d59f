/*
 * Finds the address a request came from and the country it belongs to. clientAddress picks the
 * address out of the peer and the forwarding header, and country() turns an address into a code.
 * Addresses that isPrivate accepts get the default country without a lookup; the rest go to the
 * IPv4 or IPv6 database under one lock.
 */
#include "geo.h"

#include <GeoIP.h>
#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>

namespace hornsnake::server {
namespace {

// Gives null for an empty path or a file that does not open. Neither stops the server: country()
// then returns an empty code for that address family.
GeoIP* openDatabase(const std::string& path) {
  if (path.empty()) return nullptr;
  GeoIP* db = GeoIP_open(path.c_str(), GEOIP_MEMORY_CACHE | GEOIP_SILENCE);
  if (db) GeoIP_set_charset(db, GEOIP_CHARSET_UTF8);
  return db;
}

std::string trim(const std::string& s) {
  auto begin = s.find_first_not_of(" \t");
  if (begin == std::string::npos) return {};
  auto end = s.find_last_not_of(" \t");
  return s.substr(begin, end - begin + 1);
}

bool isAddress(const std::string& text) {
  unsigned char buffer[sizeof(in6_addr)];
  return inet_pton(AF_INET, text.c_str(), buffer) == 1 ||
         inet_pton(AF_INET6, text.c_str(), buffer) == 1;
}

}  // namespace

Geo::Geo(const ServerConfig& config)
    : defaultCountry_(config.defaultCountry),
      v4_(openDatabase(config.geoipDatabase)),
      v6_(openDatabase(config.geoipDatabaseV6)) {}

Geo::~Geo() {
  if (v4_) GeoIP_delete(v4_);
  if (v6_) GeoIP_delete(v6_);
}

// Also true for text that is no address, so country() answers the default for it.
bool Geo::isPrivate(const std::string& address) {
  in_addr v4{};
  if (inet_pton(AF_INET, address.c_str(), &v4) == 1) {
    uint32_t a = ntohl(v4.s_addr);
    // Compares only the leading `bits` bits. For the 12-bit net, 0xAC140101 >> 20 is 0xAC1, the
    // same as 0xAC100000 >> 20, so it matches; 0xAC200101 gives 0xAC2 and does not.
    auto in = [&](uint32_t net, int bits) { return (a >> (32 - bits)) == (net >> (32 - bits)); };
    return in(0x0A000000, 8) || in(0xAC100000, 12) || in(0xC0A80000, 16) ||
           in(0x7F000000, 8) || in(0xA9FE0000, 16) || in(0x64400000, 10) || a == 0;
  }
  in6_addr v6{};
  if (inet_pton(AF_INET6, address.c_str(), &v6) == 1) {
    const unsigned char* b = v6.s6_addr;
    static const unsigned char loopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::memcmp(b, loopback, 16) == 0) return true;
    // An IPv4 address in IPv6 form is judged by its last four bytes, so the IPv4 ranges hold for
    // it too; the recursion goes one level deep.
    if (std::memcmp(b, mapped, 12) == 0) {
      char text[INET_ADDRSTRLEN];
      inet_ntop(AF_INET, b + 12, text, sizeof text);
      return isPrivate(text);
    }
    // Unique local addresses (fc00::/7) and link-local ones (fe80::/10).
    return (b[0] & 0xfe) == 0xfc || (b[0] == 0xfe && (b[1] & 0xc0) == 0x80);
  }
  return true;  // not an address at all: nothing to look up
}

// Empty means unknown: no database, no match, or a code that is no country. Codes with a digit
// fail the uppercase test; "AP" and "EU" pass it and are refused by name.
std::string Geo::country(const std::string& address) {
  if (isPrivate(address)) return defaultCountry_;
  const char* code = nullptr;
  std::lock_guard lock(mutex_);
  if (address.find(':') == std::string::npos) {
    if (v4_) code = GeoIP_country_code_by_addr(v4_, address.c_str());
  } else if (v6_) {
    code = GeoIP_country_code_by_addr_v6(v6_, address.c_str());
  }
  // "A1", "A2", "AP", "EU" and "O1" are not countries.
  if (!code || std::strlen(code) != 2 || !std::isupper(static_cast<unsigned char>(code[0])) ||
      !std::isupper(static_cast<unsigned char>(code[1])) || std::string_view(code) == "AP" ||
      std::string_view(code) == "EU")
    return {};
  return code;
}

std::string Geo::clientAddress(const std::string& peer, const std::string& forwardedFor,
                               const std::vector<std::string>& trustedProxies) {
  auto trusted = [&](const std::string& a) {
    return std::find(trustedProxies.begin(), trustedProxies.end(), a) != trustedProxies.end();
  };
  // The header is read only when a trusted proxy delivered it, since any other peer can write what
  // it likes there.
  if (forwardedFor.empty() || !trusted(peer)) return peer;
  std::vector<std::string> hops;
  std::stringstream list(forwardedFor);
  for (std::string hop; std::getline(list, hop, ',');) hops.push_back(trim(hop));
  // Walk back from the nearest hop; each trusted proxy vouches for the one before it.
  for (auto it = hops.rbegin(); it != hops.rend(); ++it) {
    // With hops X, Y, Z and only Z trusted, the walk passes Z and returns Y; X is never
    // considered. A malformed hop ends the walk and the peer is used.
    if (!isAddress(*it)) return peer;
    if (!trusted(*it)) return *it;
  }
  // Every hop was a trusted proxy, so the farthest one counts as the client. The header was not
  // empty, so there is at least one hop.
  return hops.front();
}

}  // namespace hornsnake::server
