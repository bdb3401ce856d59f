#pragma once
// The advertising service as the game sees it: banner, interstitial and rewarded video, with
// their load state and notifications. A phone build puts an advertising SDK behind this; the
// desktop and headless builds run the local house advertisements (house_ads.h).
#include <functional>
#include <string>

namespace engine {

enum class AdKind { Banner, Interstitial, Rewarded };
enum class AdEvent { Loaded, LoadFailed, Shown, ShowFailed, Clicked, Closed, Expired, Finished };
enum class BannerPosition { Bottom, Top };

const char* toString(AdKind kind);
const char* toString(AdEvent event);

class AdService {
public:
    using Handler = std::function<void()>;
    virtual ~AdService() = default;

    // Banner sizing; both on unless switched off before the banner is initialised.
    virtual void setAdaptiveBanners(bool on) = 0;
    virtual void setTabletBanners(bool on) = 0;
    virtual void setInitializedHandler(Handler h) = 0;
    // One call per kind. A key that is not 48 lowercase hexadecimal characters turns ads off.
    virtual void init(const std::string& appKey, AdKind kind) = 0;
    // Handlers may run on any thread; Finished comes from a worker thread.
    virtual void setHandler(AdKind kind, AdEvent event, Handler h) = 0;

    virtual bool isLoaded(AdKind kind) const = 0;
    virtual void showBanner(BannerPosition position) = 0;
    virtual void hideBanner() = 0;
    virtual void destroyBanner() = 0;
    virtual void showInterstitial() = 0;
    virtual void showRewarded() = 0;

    // A full-screen advertisement is up.
    virtual bool covering() const = 0;
};

// The service the program runs; null when there is none (ads off).
class Ads {
public:
    static AdService* service();
    static void setService(AdService* s);
    // 48 lowercase hexadecimal characters.
    static bool validAppKey(const std::string& key);
};

}  // namespace engine
