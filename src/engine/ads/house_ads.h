#pragma once
// The local advertising service: house advertisements drawn as widgets over the game.
//   Banner: a strip at the bottom (or top) of the screen.
//   Interstitial: a full-screen card whose close control appears after 2 s.
//   Rewarded video: a full-screen card with a progress bar, a countdown and a close control;
//   the reward is earned when the countdown ends (Finished, from a worker thread).
// A full-screen card holds the game's steps and pauses the sound; it counts its own frames,
// so the same run gives the same result. Loading takes "ads_load_seconds" and each kind
// reloads after it has been shown; "ads_fill" chooses whether loads and shows succeed.
#include <array>
#include <mutex>
#include <string>
#include <vector>

#include "engine/ads/ad_service.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {

namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui

// What a house advertisement shows: one of the game's own features. The title and body are
// terms, shown in the current language.
struct HouseCreative {
    std::string title;
    std::string body;
    std::string sprite;  // a sprite resource, or empty
    Color color = Color::rgb(0x2d6cdf);
};

class HouseAds : public AdService, public FrameSystem, public FrameHold {
public:
    enum class Fill { Always, Never, Fail };
    struct Config {
        Fill fill = Fill::Always;
        float loadSeconds = 1;
        float rewardedSeconds = 5;
        float expireSeconds = 3600;
        float retrySeconds = 30;  // after a failed load
        // The settings; a bad value gets a warning and its default.
        static Config fromSettings();
    };
    static constexpr float kInterstitialCloseAfter = 2.0f;

    static constexpr const char* kRoot = "AdCanvas";
    static constexpr const char* kBanner = "AdCanvas/Banner";
    static constexpr const char* kInterstitial = "AdCanvas/Interstitial";
    static constexpr const char* kInterstitialClose = "AdCanvas/Interstitial/Card/CloseButton";
    static constexpr const char* kRewarded = "AdCanvas/Rewarded";
    static constexpr const char* kRewardedClose = "AdCanvas/Rewarded/Card/CloseButton";

    explicit HouseAds(Config config = Config::fromSettings());
    ~HouseAds() override;
    HouseAds(const HouseAds&) = delete;
    HouseAds& operator=(const HouseAds&) = delete;

    // Serves the world: counts its steps, holds it while a card covers it. Detach (which
    // removes the widgets) before the world goes.
    void attach(World& world);
    void detach();
    void setCreatives(std::vector<HouseCreative> creatives);

    // ---- AdService
    void setAdaptiveBanners(bool on) override { _adaptiveBanners = on; }
    void setTabletBanners(bool on) override { _tabletBanners = on; }
    void setInitializedHandler(Handler h) override;
    void init(const std::string& appKey, AdKind kind) override;
    void setHandler(AdKind kind, AdEvent event, Handler h) override;
    bool isLoaded(AdKind kind) const override;
    void showBanner(BannerPosition position) override;
    void hideBanner() override;
    void destroyBanner() override;
    void showInterstitial() override;
    void showRewarded() override;
    bool covering() const override { return _showing != Showing::None; }

    // ---- FrameSystem, FrameHold
    void frameStart() override;
    bool runsWhileHeld() const override { return true; }
    bool holding() const override { return covering(); }
    void heldStep() override;

    // ---- what a viewer sees
    bool off() const { return _off; }
    bool bannerVisible() const { return _bannerVisible; }
    AdKind showingKind() const { return _showing == Showing::Rewarded ? AdKind::Rewarded : AdKind::Interstitial; }
    int adFrames() const { return _adFrames; }  // frames of the card on screen
    bool closeOffered() const;                  // the close control is there
    bool rewardEarned() const { return _earned; }
    // Presses the card's close control, as a finger would. False when there is none.
    bool pressClose();

private:
    enum class Showing { None, Interstitial, Rewarded };
    struct Slot {
        bool initialized = false;
        bool loaded = false;
        long long loadAt = -1;    // step at which the running load ends
        long long expireAt = -1;  // step at which a loaded, unshown advertisement goes stale
        std::array<Handler, 8> handlers;
    };
    Slot& slot(AdKind k) { return _slots[size_t(k)]; }
    const Slot& slot(AdKind k) const { return _slots[size_t(k)]; }
    void notify(AdKind kind, AdEvent event);
    void notifyFromWorker(AdKind kind, AdEvent event);
    void startLoad(AdKind kind, float afterSeconds);
    long long framesOf(float seconds) const;
    void showFullScreen(Showing which);
    void showCard(Showing which);
    void updateCard();
    void closeCard();
    void clickCard();
    void refreshBanner();
    const HouseCreative& creative(int index) const;

    void ensureOverlay();
    void buildOverlay();
    void paintCard(GameObject* card, const HouseCreative& c);

    Config _config;
    World* _world = nullptr;
    bool _off = false;
    bool _adaptiveBanners = true;
    bool _tabletBanners = true;
    bool _initNotified = false;
    bool _initPending = false;
    Handler _onInitialized;
    std::array<Slot, 3> _slots;
    mutable std::mutex _handlerMutex;

    long long _steps = 0;
    Showing _showing = Showing::None;
    int _adFrames = 0;
    bool _earned = false;
    bool _soundWasPaused = false;
    int _shows = 0;  // picks the creative

    bool _bannerWanted = false;
    bool _bannerVisible = false;
    BannerPosition _bannerPosition = BannerPosition::Bottom;

    std::vector<HouseCreative> _creatives;

    // The overlay's widgets (persistent objects of the attached world).
    GameObject* _root = nullptr;
    GameObject* _banner = nullptr;
    GameObject* _interstitial = nullptr;
    GameObject* _rewarded = nullptr;
    ui::Button* _interstitialClose = nullptr;
    ui::Button* _rewardedClose = nullptr;
    ui::Image* _progress = nullptr;
    ui::Text* _countdown = nullptr;
    ui::Text* _rewardedCloseLabel = nullptr;
};

}  // namespace engine
