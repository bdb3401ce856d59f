/*
 * Forwards static calls to one installed service and appends each event to a process-wide list
 * before the service sees it, so recording works with no service set. The key check and the
 * progression flag stand apart from that path.
 */
#include "engine/analytics/analytics.h"

#include "engine/core/log.h"

namespace engine {
namespace {
AnalyticsService* g_service = nullptr;
// Built on first use, so it is ready even for a call made during static initialisation.
std::vector<Analytics::Event>& Record() {
    static std::vector<Analytics::Event> r;
    return r;
}
bool g_progression = false;
}  // namespace

// The pointer is borrowed: nothing here deletes it, and null turns forwarding off.
void Analytics::setService(AnalyticsService* s) { g_service = s; }
AnalyticsService* Analytics::service() { return g_service; }

void Analytics::activate(const AnalyticsConfig& config) {
    if (g_service) g_service->activate(config);
}

void Analytics::reportEvent(const std::string& name) { reportEvent(name, ""); }

void Analytics::reportEvent(const std::string& name, const std::string& parameters) {
    Record().push_back({name, parameters});
    if (g_service) g_service->reportEvent(name, parameters);
}

const std::vector<Analytics::Event>& Analytics::recorded() { return Record(); }
void Analytics::clearRecord() { Record().clear(); }

bool Analytics::validApiKey(const std::string& key) {
    if (key.size() != 36) return false;
    for (size_t i = 0; i < key.size(); ++i) {
        char c = key[i];
        // The hyphens' indexes: 8, then 8 + 1 + 4 = 13, 18 and 23.
        bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

void ProgressionAnalytics::initialize() {
    if (g_progression) return;
    g_progression = true;
    Log::info("Progression analytics initialised");
}

bool ProgressionAnalytics::initialized() { return g_progression; }
void ProgressionAnalytics::reset() { g_progression = false; }

}  // namespace engine
