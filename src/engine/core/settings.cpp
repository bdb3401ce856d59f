#include "engine/core/settings.h"

#include <cmath>
#include <optional>
#include <sstream>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace engine {

bool parseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    size_t used = 0;
    try {
        out = std::stod(text, &used);
    } catch (...) {
        return false;
    }
    return used == text.size() && std::isfinite(out);
}

namespace {
std::map<std::string, std::string> g_values;

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

const Settings::Known* findKnown(const std::string& key) {
    for (const auto& k : Settings::known())
        if (k.key == key) return &k;
    return nullptr;
}
}  // namespace

const std::vector<Settings::Known>& Settings::known() {
    static const std::vector<Known> k = {
        {"connectivity_check_url", "", false,
         "Address answered with an empty success by a GET; empty: the check reports connected without a request"},
        {"connectivity_check_timeout", "4", false, "Seconds before the connectivity check gives up"},
        {"ad_app_key", "", true, "Advertising service application key"},
        {"analytics_api_key", "", true, "Event analytics service API key"},
        {"backend_title_id", "", false, "Game backend title identifier; empty: play offline"},
        {"account_email_domain", "hornsnake.invalid", false, "Domain of the automatically created account e-mails"},
        {"account_password", "", true, "Password of the automatically created backend accounts"},
        {"store_page_url", "", false, "The game's store page"},
        {"social_youtube_url", "", false, "Social link: video channel"},
        {"social_twitter_url", "", false, "Social link: short messages"},
        {"social_facebook_url", "", false, "Social link: community page"},
        {"language", "English", false, "Interface language at start (one of the eight names; --lang overrides it)"},
    };
    return k;
}

void Settings::loadFromText(const std::string& text, const std::string& origin) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        size_t hash = line.find('#');
        if (hash != std::string::npos) line = line.substr(0, hash);
        line = trim(line);
        if (line.empty()) continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            Log::warning(origin + ":" + std::to_string(lineNo) + ": expected 'key = value'");
            continue;
        }
        std::string key = trim(line.substr(0, eq));
        std::string value = trim(line.substr(eq + 1));
        if (!findKnown(key)) {
            Log::warning(origin + ":" + std::to_string(lineNo) + ": unknown setting '" + key + "' ignored");
            continue;
        }
        g_values[key] = value;
    }
}

bool Settings::load(const std::string& path, std::string& error) {
    std::optional<std::string> text = readFile(path);
    if (!text) {
        error = "cannot read settings file " + path;
        return false;
    }
    loadFromText(*text, path);
    return true;
}

void Settings::set(const std::string& key, const std::string& value) { g_values[key] = value; }
void Settings::reset() { g_values.clear(); }

std::string Settings::get(const std::string& key) {
    auto it = g_values.find(key);
    if (it != g_values.end()) return it->second;
    if (auto* k = findKnown(key)) return k->defaultValue;
    return "";
}

bool Settings::isSecret(const std::string& key) {
    auto* k = findKnown(key);
    return k && k->secret;
}

std::map<std::string, std::string> Settings::publicView() {
    std::map<std::string, std::string> out;
    for (const auto& k : known()) {
        std::string v = get(k.key);
        out[k.key] = k.secret ? (v.empty() ? "" : "(set)") : v;
    }
    return out;
}

}  // namespace engine
