/*
 * Turns command-line arguments, and the lines of a configuration file where one is named, into a
 * single Options value. Both sources hand their settings to apply, so the same names, ranges and
 * error texts hold in either. Settings take effect in the order they are met: a later value
 * replaces an earlier one, while proxies add up and statistics add up by name. An error travels as
 * a text, where empty means success, and the first error ends the parsing. The check for required
 * settings comes last, since either source may supply them.
 */
#include "options.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>

namespace hornsnake::server {
namespace {

// The whole text must be a number: "80x", "+80", " 80" and an empty text are refused, and so is a
// value too large for 64 bits. On refusal out keeps its old value.
bool parseNumber(const std::string& text, int64_t low, int64_t high, int64_t& out) {
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
  out = value;
  return true;
}

bool validTitleId(const std::string& id) {
  if (id.size() != 5) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

// Inner blanks stay and a blank text gives an empty one. "\r" is in the set so that a file with
// Windows line ends leaves no stray character on its values.
std::string trim(const std::string& s) {
  auto begin = s.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return {};
  return s.substr(begin, s.find_last_not_of(" \t\r") - begin + 1);
}

// One setting; returns an error text or empty. "default_country" and "default-country" name
// the same setting.
std::string apply(Options& o, std::string key, const std::string& value) {
  // From here on only the hyphen spelling is compared, so each name below must be written with
  // "-".
  std::replace(key.begin(), key.end(), '_', '-');
  ServerConfig& c = o.config;
  int64_t n = 0;
  // Leaves the parsed number in n, which is meaningful only when the returned text is empty.
  auto number = [&](int64_t low, int64_t high) {
    return parseNumber(value, low, high, n) ? std::string()
                                            : key + " needs a whole number from " + std::to_string(low) +
                                                  " to " + std::to_string(high);
  };
  if (key == "title-id") {
    if (!validTitleId(value)) return "title-id must be 5 characters of 0-9 and A-F";
    c.titleId = value;
  } else if (key == "db") {
    c.database = value;
  } else if (key == "listen") {
    c.listenAddress = value;
  } else if (key == "port") {
    if (auto e = number(0, 65535); !e.empty()) return e;
    c.port = static_cast<int>(n);
  } else if (key == "statistic") {
    auto eq = value.find('=');
    // Without "=" eq is npos, so the whole text becomes the name and how stays empty; no kind
    // matches that and the error below is returned.
    std::string name = trim(value.substr(0, eq));
    std::string how = eq == std::string::npos ? "" : trim(value.substr(eq + 1));
    static const std::pair<const char*, Aggregation> kinds[] = {
        {"max", Aggregation::Max}, {"min", Aggregation::Min}, {"sum", Aggregation::Sum}, {"last", Aggregation::Last}};
    for (const auto& [word, kind] : kinds) {
      if (how == word && !name.empty()) {
        // Naming a statistic again replaces its kind: "score=max" followed by "score=last" leaves
        // last.
        c.statistics[name] = kind;
        return {};
      }
    }
    return "statistic needs NAME=max|min|sum|last, got \"" + value + "\"";
  } else if (key == "default-country") {
    // The length is tested first, so value[0] and value[1] exist when they are read.
    if (!value.empty() && (value.size() != 2 || !std::isupper(static_cast<unsigned char>(value[0])) ||
                           !std::isupper(static_cast<unsigned char>(value[1]))))
      return "default-country must be two capital letters or empty";
    c.defaultCountry = value;
  } else if (key == "trusted-proxy") {
    c.trustedProxies.push_back(value);
  } else if (key == "geoip") {
    c.geoipDatabase = value;
  } else if (key == "geoip-v6") {
    c.geoipDatabaseV6 = value;
  } else if (key == "tls-cert") {
    c.tlsCertificate = value;
  } else if (key == "tls-key") {
    c.tlsKey = value;
  } else if (key == "access-log") {
    c.accessLog = value;
  } else if (key == "session-hours") {
    if (auto e = number(1, 24 * 365); !e.empty()) return e;
    // Hours become seconds: 24 gives 86400.
    c.sessionSeconds = n * 3600;
  } else if (key == "max-body") {
    if (auto e = number(256, 1 << 24); !e.empty()) return e;
    c.maxBodyBytes = static_cast<std::size_t>(n);
  } else if (key == "threads") {
    if (auto e = number(1, 1024); !e.empty()) return e;
    c.threads = static_cast<int>(n);
  } else {
    return "unknown option --" + key;
  }
  return {};
}

// Stops at the first bad line and names it, counting from 1. Settings from the lines above it are
// already in o by then.
std::string readConfigFile(Options& o, const std::string& path) {
  std::ifstream in(path);
  if (!in) return "cannot read the configuration file " + path;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // "#" starts a comment anywhere in a line, so "port = 80 # web" is read as "port = 80", and a
    // value cannot contain "#".
    line = trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    // Only the first "=" splits the line: "statistic = score=max" gives the key "statistic" and
    // the value "score=max".
    auto eq = line.find('=');
    if (eq == std::string::npos)
      return path + ":" + std::to_string(number) + ": expected \"key = value\"";
    std::string key = trim(line.substr(0, eq));
    if (key == "config") return path + ":" + std::to_string(number) + ": config cannot nest";
    if (auto e = apply(o, key, trim(line.substr(eq + 1))); !e.empty())
      return path + ":" + std::to_string(number) + ": " + e;
  }
  return {};
}

}  // namespace

std::string usage() {
  return R"(Usage: hornsnake-server --title-id ID [options]
Runs the game backend: accounts, sessions, statistics and leaderboards over HTTP and JSON.

  --title-id ID          the title this server serves (5 characters, 0-9 and A-F; required)
  --db PATH|URL          SQLite file (default hornsnake-server.sqlite) or postgresql://...
  --listen ADDRESS       address to listen on (default 127.0.0.1)
  --port N               port (default 8080; 0 picks a free one)
  --statistic NAME=HOW   a statistic and how posts combine: max, min, sum or last (repeatable)
  --default-country CC   country for private and loopback addresses (default none)
  --trusted-proxy ADDR   a proxy whose X-Forwarded-For is believed (repeatable)
  --geoip FILE           GeoIP country database (default /usr/share/GeoIP/GeoIP.dat)
  --geoip-v6 FILE        the same for IPv6 (default /usr/share/GeoIP/GeoIPv6.dat)
  --tls-cert FILE        serve HTTPS with this certificate (PEM) ...
  --tls-key FILE         ... and this private key (PEM)
  --access-log FILE      access log (default standard error; "-" for none)
  --session-hours N      how long a session lasts (default 24)
  --max-body BYTES       largest request body (default 16384)
  --threads N            requests served at once (default 8)
  --config FILE          read "key = value" lines with the names above (without --;
                         "_" may stand for "-", as in default_country)
  --help                 this text
)";
}

// The caller must look at help and error before using config, because both can end the parsing
// with config half filled.
Options parseOptions(const std::vector<std::string>& args) {
  Options o;
  o.config.database = "hornsnake-server.sqlite";
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    if (arg == "--help" || arg == "-h") {
      o.help = true;
      return o;
    }
    if (arg.rfind("--", 0) != 0) {
      o.error = "unexpected argument \"" + arg + "\"";
      return o;
    }
    std::string key = arg.substr(2), value;
    // "--statistic=score=max" and "--statistic score=max" give the same key and value. In the
    // second form the next argument is taken as the value whatever it looks like.
    if (auto eq = key.find('='); eq != std::string::npos) {
      value = key.substr(eq + 1);
      key = key.substr(0, eq);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      o.error = "--" + key + " needs a value";
      return o;
    }
    // The file is read at the place where --config stands, so options after it override the file
    // and the file overrides those before it.
    o.error = key == "config" ? readConfigFile(o, value) : apply(o, key, value);
    if (!o.error.empty()) return o;
  }
  if (o.config.titleId.empty()) o.error = "--title-id is required";
  else if (o.config.statistics.empty()) o.error = "at least one --statistic is required";
  return o;
}

}  // namespace hornsnake::server
