#pragma once
// The one persistent manager of the advertising service: it starts the service, shows the
// banner on devices with enough memory, shows interstitials behind a 60-second cool-down and
// rewarded videos for the six placements, and pays a watched video's placement.
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/behaviour.h"

namespace engine {
class AdService;
}

class AdNetworkManager : public engine::ComponentOf<AdNetworkManager, engine::Behaviour> {
public:
    static AdNetworkManager* instance;
    static std::string appKey;  // the setting "ad_app_key"
    static constexpr int kBannerMemoryMb = 2744;

    bool interstitialTimerReady = false;
    int timeToIntAds = 60;
    int timerHandle = 0;  // the cool-down sequence last started
    int placement = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ShowInterstitial();
    void ShowRewarded(int index);
    void ShowBannerBottom();
    void HideBanner();
    void DestroyBanner();
    bool CheckIntAds() const;
    void StartIntAdsTimer();
    void StopIntAdsTimer();
    engine::Sequence InterstitialTimer(int id);

    // The service's notification that a rewarded video was watched to its end; any thread.
    void OnRewardedVideoFinished();
    // The reward of the current placement, on the main thread.
    void RewardDispatch();

    // What the dump shows of the advertisements.
    nlohmann::ordered_json Dump() const;
    int interstitialsShown() const { return _interstitialsShown; }
    static nlohmann::ordered_json DumpOrNull();

private:
    void RegisterHandlers(engine::AdService& ads);
    bool _duplicate = false;
    int _nextTimer = 0;
    std::set<int> _stoppedTimers;
    bool _bannerShown = false;
    int _interstitialsShown = 0;
    int _rewardedStarted = 0;
    int _rewardedFinished = 0;
    int _rewardsPaid = 0;
};
