#pragma once
// The one persistent manager of the event analytics service: it starts the service and
// reports the end of a match and the advertisements shown and watched.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/behaviour.h"

// The parameter record of the rewarded event.
struct ParamsForReport {
    std::string placement;
};

// Starts the event analytics service with the game's configuration.
class EventAnalyticsActivator {
public:
    static void Activate();
};

class AnalyticsManager : public engine::ComponentOf<AnalyticsManager, engine::Behaviour> {
public:
    static AnalyticsManager* instance;

    void Awake() override;
    void OnDestroy() override;

    void SendLevelFinishEvent();
    void SendAdsInterstitialEvent();
    void SendAdsRewardedEvent(const std::string& placement);

    // The events of this run, in order, for the dump.
    static nlohmann::ordered_json Dump();

private:
    bool _duplicate = false;
};

// Initialises the progression analytics service when it starts.
class InitManager : public engine::ComponentOf<InitManager, engine::Behaviour> {
public:
    void Start() override;
};
