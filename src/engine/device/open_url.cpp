/*
 * Passes an address on to the installed handler only when it starts with http or https and has a
 * host. Accepted addresses go into a process-wide record before the handler runs, so the record
 * also holds those the handler then fails to open.
 */
#include "engine/device/open_url.h"

#include <cctype>

#include "engine/core/log.h"

namespace engine {
namespace {
std::function<bool(const std::string&, std::string&)> g_handler;
std::vector<std::string> g_opened;

// Schemes are case-insensitive.
bool startsWith(const std::string& s, const char* prefix) {
    size_t i = 0;
    // Only s is lowered, so the prefix must be given in lower case.
    for (; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}
}  // namespace

bool UrlOpener::isOpenable(const std::string& url) {
    size_t hostStart = startsWith(url, "https://") ? 8 : startsWith(url, "http://") ? 7 : 0;
    if (hostStart == 0 || hostStart >= url.size() || url[hostStart] == '/') return false;
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return false;  // no spaces or control characters
    return true;
}

bool UrlOpener::open(const std::string& url) {
    if (!isOpenable(url)) {
        Log::warning("Open URL: refused '" + url + "': only http and https addresses are opened");
        return false;
    }
    g_opened.push_back(url);
    if (!g_handler) return true;
    std::string error;
    if (g_handler(url, error)) return true;
    Log::warning("Open URL: " + url + " could not be opened: " + error);
    return false;
}

void UrlOpener::setHandler(std::function<bool(const std::string&, std::string&)> handler) {
    g_handler = std::move(handler);
}

const std::vector<std::string>& UrlOpener::opened() { return g_opened; }

void UrlOpener::reset() { g_opened.clear(); }

}  // namespace engine
