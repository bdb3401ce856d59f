/*
 * Keeps settings as text by key: one map of values for the whole process, laid over a fixed table
 * of known keys and their defaults. Loading takes 'key = value' lines and skips, with a warning,
 * unknown keys and values that fail the check of their key. Reading looks in the map first and
 * then in the table, so defaults are available before anything is loaded. The public view walks
 * the table and masks secrets.
 */
#include "engine/core/settings.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/locale/localization.h"
#include "engine/core/utf8.h"

namespace engine {

// The whole text has to be one finite number: "4" gives 4, while "4s" stops before the end, "inf"
// parses but is not finite, and empty text is an error. On failure out keeps its old value.
bool parseNumber(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    // from_chars reads neither hexadecimal (without being asked) nor leading blanks.
    double v = 0;
    auto [p, ec] = std::from_chars(text.data(), end, v, std::chars_format::general);
    if (ec != std::errc() || p != end || !std::isfinite(v)) return false;
    out = v;
    return true;
}

namespace {
std::map<std::string, std::string> g_values;

// Blanks inside the text stay: " a b " has its first other character at 1 and its last at 3, so
// three characters, "a b", are returned. Text of blanks alone becomes empty.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// The pointer leads into the static table, which never changes, so it stays valid; null means the
// key is unknown.
const Settings::Known* findKnown(const std::string& key) {
    for (const auto& k : Settings::known())
        if (k.key == key) return &k;
    return nullptr;
}
}  // namespace

const std::vector<Settings::Known>& Settings::known() {
    static const std::vector<Known> k = {
        {"connectivity_check_url", "", false,
         "Address answered with an empty success by a GET; empty: the check reports connected without a request",
         Check::Url},
        {"connectivity_check_timeout", "4", false, "Seconds before the connectivity check gives up",
         Check::PositiveNumber},
        {"ad_app_key", "", true, "Advertising service application key"},
        {"analytics_api_key", "", true, "Event analytics service API key"},
        {"analytics_url", "", false, "Address that takes batches of analytics events; empty: events stay in analytics.jsonl",
         Check::Url},
        {"ads_fill", "always", false, "What the house advertisements do: always (load and show), never (never load), fail (load, then fail to show)"},
        {"ads_load_seconds", "1", false, "Seconds an advertisement takes to load"},
        {"ads_rewarded_seconds", "5", false, "Seconds a rewarded video plays before its reward is earned"},
        {"ads_expire_seconds", "3600", false, "Seconds a loaded advertisement stays fresh before it expires and reloads"},
        {"device_memory_mb", "", false, "System memory in megabytes; empty: ask the device"},
        {"backend_title_id", "5A4E1", false, "Game backend title identifier (5 characters, digits and A to F)"},
        {"account_email_domain", "hornsnake.invalid", false, "Domain of the automatically created account e-mails"},
        {"account_password", "", true, "Password of the automatically created backend accounts"},
        {"backend_url", "", false, "Game backend address; empty: the game runs its own backend on loopback",
         Check::Url},
        {"credential_store", "auto", false, "Where the account password is kept: auto, secret-service or file"},
        {"game_services_leaderboard", "", false, "Platform game-services leaderboard identifier"},
        {"store_page_url", "", false, "The game's store page", Check::Url},
        {"social_youtube_url", "", false, "Social link: video channel", Check::Url},
        {"social_twitter_url", "", false, "Social link: short messages", Check::Url},
        {"social_facebook_url", "", false, "Social link: community page", Check::Url},
        {"store_review", "on", false, "The store's review prompt: on, or off (every request then fails)", Check::OnOff},
        {"language", "English", false, "Interface language at start (one of the eight names; --lang overrides it)",
         Check::Language},
        {"dev_shortcuts", "off", false,
         "Developer keys in a match: on lets Q kill the player's snake and W add a tournament kill", Check::OnOff},
    };
    return k;
}

// Values are laid over those already held, so a later line or a later load wins over an earlier
// one. The origin only serves to say in warnings where a line came from.
void Settings::loadFromText(const std::string& text, const std::string& origin) {
    std::istringstream in(utf8::sanitize(text));
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so a warning gives the line's place
        // in the text.
        ++lineNo;
        // A '#' starts a comment at the start of a line or after a blank; inside a value
        // (a password, an address's #fragment) it is part of it.
        for (size_t i = 0; i < line.size(); ++i) {
            // For example "key = a#b # note" is cut to "key = a#b ", and the trim below removes
            // the blank left at the end.
            if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
                line.resize(i);
                break;
            }
        }
        line = trim(line);
        if (line.empty()) continue;
        const std::string where = origin + ":" + std::to_string(lineNo) + ": ";
        // The first '=' divides the line, so a value may contain more of them, as an address with
        // a query does.
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            // Only the first word: the rest of such a line may be a secret typed without its key.
            std::string first = line.substr(0, line.find_first_of(" \t"));
            Log::warning(where + "expected 'key = value', the line starting '" + first + "' is ignored");
            continue;
        }
        std::string key = trim(line.substr(0, eq));
        std::string value = trim(line.substr(eq + 1));
        const Known* known = findKnown(key);
        if (!known) {
            Log::warning(where + "unknown setting '" + key + "' ignored");
            continue;
        }
        std::string problem = problemWith(known->check, value);
        if (!problem.empty()) {
            // A refused secret is left out of the warning, and so is a secret's default below,
            // because the log must not show either.
            if (!known->secret) problem += ", not '" + value + "'";
            std::string fallback = known->defaultValue.empty() ? "left unset"
                                   : known->secret           ? "using the default"
                                                             : "using the default '" + known->defaultValue + "'";
            Log::warning(where + "setting '" + key + "' " + problem + "; " + fallback);
            // A value accepted earlier for this key goes too, so that get really falls back to the
            // default the warning announces.
            g_values.erase(key);
            continue;
        }
        g_values[key] = value;
    }
}

// Fails only when the file cannot be read, and then the settings stay as they were. Bad lines are
// warned about and skipped, and the load still succeeds.
bool Settings::load(const std::string& path, std::string& error) {
    std::string why;
    std::optional<std::string> text = readFile(path, &why);
    if (!text) {
        error = "cannot read settings file " + path + " (" + why + ")";
        return false;
    }
    loadFromText(*text, path);
    return true;
}

// Returns empty text when the value is acceptable, otherwise words that complete the sentence
// "setting 'key' ..." in the loader's warning.
std::string Settings::problemWith(Check check, const std::string& value) {
    switch (check) {
        case Check::Text: return {};
        case Check::Url: {
            // Empty counts as acceptable here because it is how an address is left unset.
            if (value.empty()) return {};
            std::string lower;
            for (char c : value.substr(0, 8)) lower += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            if (lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0) return {};
            return "needs an http:// or https:// address";
        }
        case Check::OnOff:
            if (value == "on" || value == "off") return {};
            return "needs on or off";
        case Check::Language:
            if (Localization::isLanguage(value)) return {};
            return "needs English, German, Russian, Japanese, Korean, Spanish, Turkish or Portuguese";
        case Check::PositiveNumber: {
            double v = 0;
            // Zero parses but is refused here, as are negative numbers.
            if (parseNumber(value, v) && v > 0) return {};
            return "needs a number above 0";
        }
    }
    return {};
}

// Stores the value as given, without the table lookup or the check that loading does, so even a
// key outside the table can be read back with get.
void Settings::set(const std::string& key, const std::string& value) { g_values[key] = value; }
void Settings::reset() { g_values.clear(); }

std::string Settings::get(const std::string& key) {
    auto it = g_values.find(key);
    if (it != g_values.end()) return it->second;
    // The default applies only when the map has no entry: a stored empty value is returned as it
    // is. An unknown key gives empty text, just like a known one with an empty default.
    if (auto* k = findKnown(key)) return k->defaultValue;
    return "";
}

bool Settings::devShortcuts() { return get("dev_shortcuts") == "on"; }

bool Settings::isSecret(const std::string& key) {
    auto* k = findKnown(key);
    return k && k->secret;
}

std::map<std::string, std::string> Settings::publicView() {
    std::map<std::string, std::string> out;
    for (const auto& k : known()) {
        std::string v = get(k.key);
        // A secret shows only whether it has a value, "(set)" or empty. Because the loop follows
        // the table, keys stored by set but unknown there do not appear.
        out[k.key] = k.secret ? (v.empty() ? "" : "(set)") : v;
    }
    return out;
}

}  // namespace engine
