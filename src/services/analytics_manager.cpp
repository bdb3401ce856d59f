/*
 * Starts the event analytics service when the component wakes and turns game moments into named
 * events, with any parameters built as a JSON object and passed as text. The static instance
 * pointer is claimed in Awake and released in OnDestroy, so it is null before the first and after
 * the last.
 */
#include "services/analytics_manager.h"

#include "engine/analytics/analytics.h"
#include "engine/core/persistent.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "progression/prefs.h"

AnalyticsManager* AnalyticsManager::instance = nullptr;

void EventAnalyticsActivator::Activate() {
    engine::AnalyticsConfig c;
    c.apiKey = engine::Settings::get("analytics_api_key");
    c.crashReporting = true;
    c.sessionTimeoutSeconds = 10;
    c.locationTracking = false;
    c.logs = false;
    c.firstActivationAsUpdate = false;
    c.dataSending = true;
    engine::Analytics::activate(c);
}

void AnalyticsManager::Awake() {
    _duplicate = !engine::KeepFirstCopy(instance, this);
    // Also for a copy: a repeated start is the service's to ignore.
    EventAnalyticsActivator::Activate();
}

void AnalyticsManager::OnDestroy() {
    // A copy that goes away must leave the pointer alone, or the surviving manager could no longer
    // be reached through it.
    if (!_duplicate && instance == this) instance = nullptr;
}

void AnalyticsManager::SendLevelFinishEvent() {
    nlohmann::ordered_json p;
    // The count is only read here, so the event carries whatever is stored at the moment of the
    // call, or 0 when nothing is.
    p["Count"] = Prefs::GetInt("battleCount", 0);
    engine::Analytics::reportEvent("Battle finish", p.dump());
}

void AnalyticsManager::SendAdsInterstitialEvent() { engine::Analytics::reportEvent("ADS Intersitial watched"); }

void AnalyticsManager::SendAdsRewardedEvent(const std::string& placement) {
    ParamsForReport report{placement};
    nlohmann::ordered_json p;
    p["placement"] = report.placement;
    engine::Analytics::reportEvent("ADS Rewarded watched", p.dump());
}

nlohmann::ordered_json AnalyticsManager::Dump() {
    nlohmann::ordered_json j;
    // Made an array up front, so a run without events dumps [] and not null.
    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    for (const auto& e : engine::Analytics::recorded()) events.push_back({{"event", e.name}, {"parameters", e.parameters}});
    j["events"] = events;
    j["progressionInitialized"] = engine::ProgressionAnalytics::initialized();
    return j;
}

void InitManager::Start() { engine::ProgressionAnalytics::initialize(); }
