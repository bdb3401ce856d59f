/*
 * Stands between the game and the advertising service: it starts the service, asks it for banners,
 * interstitials and rewarded videos, and pays out rewards. Interstitials are held back by a
 * cool-down coroutine, which showing an interstitial or a rewarded video restarts. For a reward,
 * ShowRewarded stores the placement, the Finished handler queues a task for the main thread, and
 * RewardDispatch pays it there. The service is looked up at each use and may be absent.
 */
#include "services/ad_network_manager.h"

#include "engine/ads/ad_service.h"
#include "engine/core/log.h"
#include "engine/core/persistent.h"
#include "engine/core/settings.h"
#include "engine/core/system_memory.h"
#include "engine/core/world.h"
#include "services/analytics_manager.h"
#include "services/rewarded_placements.h"

AdNetworkManager* AdNetworkManager::instance = nullptr;
std::string AdNetworkManager::appKey;

namespace {
using engine::AdEvent;
using engine::AdKind;
void Say(const char* text) { engine::Log::info(text); }
// Asked each time: the service may go before the manager does (the program's exit).
engine::AdService* Service() { return engine::Ads::service(); }
}  // namespace

void AdNetworkManager::Awake() {
    // Start and OnDestroy test this flag too, so a second copy neither starts the service again
    // nor removes the handlers of the first.
    _duplicate = !engine::KeepFirstCopy(instance, this);
    if (_duplicate) return;
    appKey = engine::Settings::get("ad_app_key");
}

void AdNetworkManager::Start() {
    if (_duplicate) return;
    // One flag decides both the banner's initialisation and its showing, so a device below the
    // memory limit does neither.
    bool bigDevice = engine::SystemMemory::megabytes() >= kBannerMemoryMb;
    if (engine::AdService* ads = Service()) {
        ads->setAdaptiveBanners(false);
        ads->setTabletBanners(false);
        // Set before the init calls so it is in place when they report back.
        ads->setInitializedHandler([] { Say("Initialization Finished"); });
        if (bigDevice) ads->init(appKey, AdKind::Banner);
        ads->init(appKey, AdKind::Interstitial);
        ads->init(appKey, AdKind::Rewarded);
        RegisterHandlers(*ads);
    } else {
        engine::Log::info("Ads: no advertising service; advertisements are off");
    }
    // Must be set before the timer starts, because the coroutine works out its end from it. It
    // also means no interstitial can appear during the first 60 seconds.
    timeToIntAds = 60;
    StartIntAdsTimer();
    if (bigDevice) ShowBannerBottom();
}

void AdNetworkManager::RegisterHandlers(engine::AdService& ads) {
    // The handler keeps just the text pointer. That works because string literals last for the
    // whole program; the buffer of a temporary string would be gone by the time of the event.
    auto log = [&ads](AdKind k, AdEvent e, const char* text) { ads.setHandler(k, e, [text] { Say(text); }); };
    log(AdKind::Banner, AdEvent::Loaded, "Banner loaded");
    log(AdKind::Banner, AdEvent::LoadFailed, "Banner failed to load");
    ads.setHandler(AdKind::Banner, AdEvent::Shown, [this] {
        _bannerShown = true;
        Say("Banner shown");
    });
    log(AdKind::Banner, AdEvent::ShowFailed, "Banner show failed");
    log(AdKind::Banner, AdEvent::Clicked, "Banner clicked");
    log(AdKind::Banner, AdEvent::Expired, "Banner expired");

    log(AdKind::Interstitial, AdEvent::Loaded, "Interstitial loaded");
    log(AdKind::Interstitial, AdEvent::LoadFailed, "Interstitial failed to load");
    ads.setHandler(AdKind::Interstitial, AdEvent::Shown, [this] {
        ++_interstitialsShown;
        Say("Interstitial shown");
    });
    log(AdKind::Interstitial, AdEvent::ShowFailed, "Interstitial show failed");
    log(AdKind::Interstitial, AdEvent::Closed, "Interstitial closed");
    log(AdKind::Interstitial, AdEvent::Clicked, "Interstitial clicked");
    log(AdKind::Interstitial, AdEvent::Expired, "Interstitial expired");

    log(AdKind::Rewarded, AdEvent::Loaded, "RewardedVideo loaded");
    log(AdKind::Rewarded, AdEvent::LoadFailed, "RewardedVideo failed to load");
    ads.setHandler(AdKind::Rewarded, AdEvent::Shown, [this] {
        ++_rewardedStarted;
        Say("RewardedVideo shown");
    });
    log(AdKind::Rewarded, AdEvent::ShowFailed, "RewardedVideo show failed");
    log(AdKind::Rewarded, AdEvent::Closed, "RewardedVideo closed");
    // The reward hangs on Finished alone: Shown only counts and Closed only logs, so closing a
    // video does not pay by itself.
    ads.setHandler(AdKind::Rewarded, AdEvent::Finished, [this] { OnRewardedVideoFinished(); });
    log(AdKind::Rewarded, AdEvent::Clicked, "RewardedVideo clicked");
    log(AdKind::Rewarded, AdEvent::Expired, "RewardedVideo expired");
}

void AdNetworkManager::OnDestroy() {
    if (_duplicate || instance != this) return;
    instance = nullptr;
    // The service outlives the scene: it must not call into a destroyed manager.
    if (engine::AdService* ads = Service()) {
        ads->setInitializedHandler(nullptr);
        // Clears every event from 0 up to Finished, which relies on Finished being the last value
        // of the enum.
        for (AdKind k : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded})
            for (int e = 0; e <= int(AdEvent::Finished); ++e) ads->setHandler(k, AdEvent(e), nullptr);
    }
}

// ---------------------------------------------------------------- showing

void AdNetworkManager::ShowInterstitial() {
    Say("Try to show int");
    // Both must hold: the cool-down is over and an interstitial is loaded. CheckIntAds also
    // establishes that the service exists, which the unguarded call at the end depends on.
    if (!interstitialTimerReady || !CheckIntAds()) return;
    if (AnalyticsManager::instance) AnalyticsManager::instance->SendAdsInterstitialEvent();
    // Stop comes before start because it marks the current handle; in the reverse order it would
    // cancel the new timer.
    StopIntAdsTimer();
    StartIntAdsTimer();
    Say("show int");
    Service()->showInterstitial();
}

void AdNetworkManager::ShowRewarded(int index) {
    // Kept for RewardDispatch, since the finished event arrives later and carries no placement
    // number.
    placement = index;
    Say("Try to show rew");
    if (!Service() || !Service()->isLoaded(AdKind::Rewarded)) {
        Say("can't show rew");
        return;
    }
    Service()->showRewarded();
    // A rewarded video restarts the cool-down as well, so an interstitial does not follow right
    // after it.
    StopIntAdsTimer();
    StartIntAdsTimer();
    Say("show rew");
}

void AdNetworkManager::ShowBannerBottom() {
    if (Service()) Service()->showBanner(engine::BannerPosition::Bottom);
}

void AdNetworkManager::HideBanner() {
    if (Service()) Service()->hideBanner();
    // Only the Shown event sets this flag and no event clears it, so hiding and destroying have to
    // do so by hand.
    _bannerShown = false;
}

void AdNetworkManager::DestroyBanner() {
    if (Service()) Service()->destroyBanner();
    _bannerShown = false;
}

bool AdNetworkManager::CheckIntAds() const { return Service() && Service()->isLoaded(AdKind::Interstitial); }

// ---------------------------------------------------------------- the interstitial cool-down

void AdNetworkManager::StartIntAdsTimer() {
    // Each timer gets a new number, which lets an old one be stopped without touching its
    // successor. Zero means that no timer has been started.
    timerHandle = ++_nextTimer;
    StartCoroutine(InterstitialTimer(timerHandle));
}

void AdNetworkManager::StopIntAdsTimer() {
    if (timerHandle != 0) _stoppedTimers.insert(timerHandle);
}

// Closes the gate for interstitials, waits, and opens it again unless stopped. Started at time 100
// with timeToIntAds at 60, it ends at 160, or earlier if its id turns up among the stopped ones.
engine::Sequence AdNetworkManager::InterstitialTimer(int id) {
    interstitialTimerReady = false;
    const double end = engine::Time::time() + double(timeToIntAds);
    // The tolerance lets a frame count that lands a rounding error short of the end.
    co_await engine::until([this, id, end] { return _stoppedTimers.count(id) != 0 || engine::Time::time() >= end - engine::kWaitTolerance; });
    // A stopped timer takes its id out of the set and leaves without opening the gate, which now
    // belongs to the timer that replaced it.
    if (_stoppedTimers.erase(id) != 0) co_return;
    interstitialTimerReady = true;
}

// ---------------------------------------------------------------- rewards

void AdNetworkManager::OnRewardedVideoFinished() {
    engine::World* world = gameObject() ? gameObject()->world() : nullptr;
    if (!world) return;
    // Captures nothing and reads `instance` when it runs, because the manager may be destroyed
    // while the task is still queued.
    world->enqueueMainThread([] {
        if (instance) instance->RewardDispatch();
    });
}

// Every finished video is counted, but a placement without a label ends there, and one that Pay
// refuses is only logged. The paid count and the analytics event follow a successful payment only.
void AdNetworkManager::RewardDispatch() {
    ++_rewardedFinished;
    const char* label = RewardedPlacements::Label(placement);
    if (!label) return;  // any other number grants nothing and reports nothing
    if (!RewardedPlacements::Pay(placement)) {
        engine::Log::info("Rewarded placement " + std::to_string(placement) + ": nothing in this scene pays it");
        return;
    }
    ++_rewardsPaid;
    if (AnalyticsManager::instance) AnalyticsManager::instance->SendAdsRewardedEvent(label);
}

// ---------------------------------------------------------------- dump

nlohmann::ordered_json AdNetworkManager::Dump() const {
    // Loaded and covering states are asked of the service at this moment and read false without
    // one; the rest comes from the manager's own fields.
    nlohmann::ordered_json j;
    j["bannerShown"] = _bannerShown;
    j["bannerLoaded"] = Service() && Service()->isLoaded(AdKind::Banner);
    j["interstitialLoaded"] = CheckIntAds();
    j["rewardedLoaded"] = Service() && Service()->isLoaded(AdKind::Rewarded);
    j["covering"] = Service() && Service()->covering();
    j["interstitialsShown"] = _interstitialsShown;
    j["rewardedStarted"] = _rewardedStarted;
    j["rewardedFinished"] = _rewardedFinished;
    j["rewardsPaid"] = _rewardsPaid;
    j["placement"] = placement;
    j["interstitialTimerReady"] = interstitialTimerReady;
    return j;
}

// Can be called with no manager present, and then gives a JSON null.
nlohmann::ordered_json AdNetworkManager::DumpOrNull() {
    return instance ? instance->Dump() : nlohmann::ordered_json(nullptr);
}
