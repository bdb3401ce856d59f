/*
 * Simulates an ad network by counting steps, and draws its advertisements as widgets. Each kind
 * has a slot: init starts a load, frameStart ends it when its step comes, a full-screen show uses
 * the advertisement up, and closing the card starts the next load. While a card is up, heldStep
 * advances its own frame count, and the close button's listener ends it. Handlers are stored under
 * a mutex but called outside it. A world must be attached before anything is shown, since the
 * overlay is built in it on first use.
 */
#include "engine/ads/house_ads.h"

#include <cmath>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/locale/localization.h"
#include "engine/media/audio.h"
#include "engine/media/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

namespace engine {

// ---------------------------------------------------------------- names, the service pointer

const char* toString(AdKind kind) {
    switch (kind) {
        case AdKind::Banner: return "banner";
        case AdKind::Interstitial: return "interstitial";
        case AdKind::Rewarded: return "rewarded";
    }
    return "?";
}

const char* toString(AdEvent event) {
    switch (event) {
        case AdEvent::Loaded: return "loaded";
        case AdEvent::LoadFailed: return "failed to load";
        case AdEvent::Shown: return "shown";
        case AdEvent::ShowFailed: return "show failed";
        case AdEvent::Clicked: return "clicked";
        case AdEvent::Closed: return "closed";
        case AdEvent::Expired: return "expired";
        case AdEvent::Finished: return "finished";
    }
    return "?";
}

namespace {
// Not owned: setService only stores the pointer, so the caller must clear it before the service is
// destroyed.
AdService* g_service = nullptr;
}

AdService* Ads::service() { return g_service; }
void Ads::setService(AdService* s) { g_service = s; }

bool Ads::validAppKey(const std::string& key) {
    if (key.size() != 48) return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// ---------------------------------------------------------------- configuration

namespace {
float SecondsSetting(const char* key, float fallback) {
    std::string raw = Settings::get(key);
    double v = 0;
    // Both ends are accepted. The code that uses these values raises a zero to one step, so 0
    // means the next step rather than never.
    if (parseNumber(raw, v) && v >= 0 && v <= 86400) return float(v);
    Log::warning(std::string("Setting ") + key + ": \"" + raw + "\" is not a number of seconds from 0 to 86400; using " +
                 std::to_string(int(fallback)));
    return fallback;
}
}  // namespace

HouseAds::Config HouseAds::Config::fromSettings() {
    Config c;
    std::string fill = Settings::get("ads_fill");
    // An unknown word leaves the member's default, Always. retrySeconds has no setting and keeps
    // its 30 s.
    if (fill == "never") c.fill = Fill::Never;
    else if (fill == "fail") c.fill = Fill::Fail;
    else if (fill != "always") Log::warning("Setting ads_fill: \"" + fill + "\" is not always, never or fail; using always");
    c.loadSeconds = SecondsSetting("ads_load_seconds", 1);
    c.rewardedSeconds = SecondsSetting("ads_rewarded_seconds", 5);
    c.expireSeconds = SecondsSetting("ads_expire_seconds", 3600);
    return c;
}

HouseAds::HouseAds(Config config) : _config(config) {}

// Button listeners in the overlay capture this, so the widgets have to go before the object does.
HouseAds::~HouseAds() { detach(); }

void HouseAds::attach(World& world) {
    // Leaving the previous world first keeps this object registered with one world at a time, even
    // when the same world is attached twice.
    detach();
    _world = &world;
    world.addSystem(this);
    world.setHold(this);
}

void HouseAds::detach() {
    if (!_world) return;
    // Must come before _showing is reset, because covering() reads it; otherwise a card cut short
    // would leave the sound paused.
    if (covering()) Audio::setPaused(_soundWasPaused);
    if (_world->hold() == this) _world->setHold(nullptr);
    // The stored root is only compared until the world is found to still hold it, so one already
    // destroyed is not destroyed again.
    if (_root && _world->find(kRoot) == _root) _world->destroyImmediate(_root);
    _world->removeSystem(this);
    _world = nullptr;
    _root = _banner = _interstitial = _rewarded = nullptr;
    _showing = Showing::None;
}

void HouseAds::setCreatives(std::vector<HouseCreative> creatives) { _creatives = std::move(creatives); }

// Wraps around the list: with 3 creatives, index 7 picks entry 1. The reference points into the
// list and goes stale when setCreatives replaces it.
const HouseCreative& HouseAds::creative(int index) const {
    static const HouseCreative fallback{"Advertisement", "", "", Color::rgb(0x2d6cdf)};
    if (_creatives.empty()) return fallback;
    return _creatives[size_t(index) % _creatives.size()];
}

// Counts 60 steps to the second, rounded: 2 s gives 120, while 0.005 s gives 0, which is why
// callers that need a delay raise the result to 1.
long long HouseAds::framesOf(float seconds) const { return (long long)std::llround(double(seconds) * 60.0); }

// ---------------------------------------------------------------- notifications

void HouseAds::setInitializedHandler(Handler h) {
    std::lock_guard lock(_handlerMutex);
    _onInitialized = std::move(h);
}

void HouseAds::setHandler(AdKind kind, AdEvent event, Handler h) {
    std::lock_guard lock(_handlerMutex);
    // A new handler replaces the old one, and an empty one silences the event. The array has 8
    // places, one per AdEvent, so a new event needs a larger array.
    slot(kind).handlers[size_t(event)] = std::move(h);
}

void HouseAds::notify(AdKind kind, AdEvent event) {
    Handler h;
    {
        std::lock_guard lock(_handlerMutex);
        // Copying lets the handler run without the lock, so it may call setHandler itself; the
        // mutex is not recursive.
        h = slot(kind).handlers[size_t(event)];
    }
    if (h) h();
}

// A real network reports the end of a video from its own thread; so does this one. The
// worker is joined at once, so a run stays the same from one time to the next.
void HouseAds::notifyFromWorker(AdKind kind, AdEvent event) {
    std::thread worker([this, kind, event] { notify(kind, event); });
    // The stepping thread waits here, so a handler called this way must not wait for that thread
    // in turn.
    worker.join();
}

// ---------------------------------------------------------------- loading

void HouseAds::init(const std::string& appKey, AdKind kind) {
    if (_off) return;
    if (!Ads::validAppKey(appKey)) {
        // Nothing clears this again: one bad key, whatever its kind, stops later init and show
        // calls and makes isLoaded false for every kind.
        _off = true;
        if (appKey.empty()) Log::info("Ads: no application key is set; advertisements are off");
        else Log::warning("Ads: the application key is malformed (48 lowercase hexadecimal characters expected); "
                          "advertisements are off");
        return;
    }
    Slot& s = slot(kind);
    if (s.initialized) return;
    s.initialized = true;
    // Only flagged here and delivered by the next frameStart, so the handler does not run inside
    // init. Calls for several kinds before that step share one notification.
    if (!_initNotified) _initPending = true;
    startLoad(kind, _config.loadSeconds);
}

void HouseAds::startLoad(AdKind kind, float afterSeconds) {
    Slot& s = slot(kind);
    s.loaded = false;
    s.expireAt = -1;
    // frameStart raises _steps before comparing, so the minimum of 1 ends the load on the next
    // step at the earliest. At step 10 with 1 s, loadAt becomes 70.
    s.loadAt = _steps + std::max(1LL, framesOf(afterSeconds));
}

bool HouseAds::isLoaded(AdKind kind) const { return !_off && slot(kind).loaded; }

void HouseAds::frameStart() {
    ++_steps;
    if (_initPending) {
        _initPending = false;
        // Set before the handler runs, so an init call made inside it does not queue a second
        // notification.
        _initNotified = true;
        Handler h;
        {
            std::lock_guard lock(_handlerMutex);
            h = _onInitialized;
        }
        if (h) h();
    }
    for (AdKind k : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded}) {
        Slot& s = slot(k);
        if (!s.initialized) continue;
        if (s.loadAt >= 0 && _steps >= s.loadAt) {
            // -1 means no load is running, so each load reports its result once.
            s.loadAt = -1;
            if (_config.fill == Fill::Never) {
                notify(k, AdEvent::LoadFailed);
                startLoad(k, _config.retrySeconds);
                continue;
            }
            s.loaded = true;
            s.expireAt = _steps + std::max(1LL, framesOf(_config.expireSeconds));
            notify(k, AdEvent::Loaded);
            // Honours a showBanner call that came before the load had ended.
            if (k == AdKind::Banner && _bannerWanted) refreshBanner();
        }
        bool onScreen = k == AdKind::Banner ? _bannerVisible : false;
        // A banner on screen does not expire, but its deadline stands: if hidden after that, it
        // expires on the next step. With 3600 s, a load that ended at step 70 goes stale at step
        // 216070.
        if (s.loaded && !onScreen && s.expireAt >= 0 && _steps >= s.expireAt) {
            notify(k, AdEvent::Expired);
            startLoad(k, _config.loadSeconds);
        }
    }
}

// ---------------------------------------------------------------- banner

void HouseAds::showBanner(BannerPosition position) {
    if (_off) return;
    _bannerPosition = position;
    _bannerWanted = true;
    Slot& s = slot(AdKind::Banner);
    if (!s.initialized) {
        // Destroyed earlier: load it again, it shows when it is there.
        s.initialized = true;
        startLoad(AdKind::Banner, _config.loadSeconds);
        return;
    }
    if (s.loaded) refreshBanner();
}

void HouseAds::refreshBanner() {
    if (_config.fill == Fill::Fail) {
        // Dropping the request first keeps the reload below from trying to show the banner again
        // by itself.
        _bannerWanted = false;
        notify(AdKind::Banner, AdEvent::ShowFailed);
        startLoad(AdKind::Banner, _config.loadSeconds);
        return;
    }
    ensureOverlay();
    if (!_banner) return;
    auto* rt = _banner->GetComponent<ui::RectTransform>();
    float height = 96;
    // On a canvas 1200 units high this gives max(96, 120) = 120; a screen at least 1800 wide then
    // makes it 180.
    if (_adaptiveBanners) height = std::max(height, ui::Canvas::size().y * 0.1f);
    if (_tabletBanners && ui::Canvas::screenSize().x >= 1800) height *= 1.5f;
    bool top = _bannerPosition == BannerPosition::Top;
    // In y, 0 is the top edge and 1 the bottom. Anchor and pivot share that edge, so the strip
    // grows into the screen, and the zero width delta makes it span the full width.
    rt->setAnchors({0, top ? 0.0f : 1.0f}, {1, top ? 0.0f : 1.0f});
    rt->pivot = {0.5f, top ? 0.0f : 1.0f};
    rt->anchoredPosition = {0, 0};
    rt->sizeDelta = {0, height};
    paintCard(_banner, creative(_shows));
    // Showing a visible banner again moves and repaints it without a second Shown.
    bool wasVisible = _bannerVisible;
    _bannerVisible = true;
    _banner->SetActive(true);
    if (!wasVisible) notify(AdKind::Banner, AdEvent::Shown);
}

void HouseAds::hideBanner() {
    // The slot keeps its advertisement, so until it expires a later showBanner needs no new load.
    _bannerWanted = false;
    _bannerVisible = false;
    if (_banner) _banner->SetActive(false);
}

void HouseAds::destroyBanner() {
    hideBanner();
    Slot& s = slot(AdKind::Banner);
    // frameStart skips an uninitialised slot, so nothing loads until showBanner or init sets it
    // again. The handlers stay.
    s.initialized = false;
    s.loaded = false;
    s.loadAt = -1;
    s.expireAt = -1;
}

// ---------------------------------------------------------------- full-screen cards

void HouseAds::showInterstitial() { showFullScreen(Showing::Interstitial); }
void HouseAds::showRewarded() { showFullScreen(Showing::Rewarded); }

void HouseAds::showFullScreen(Showing which) {
    if (_off) return;
    AdKind kind = which == Showing::Rewarded ? AdKind::Rewarded : AdKind::Interstitial;
    Slot& s = slot(kind);
    if (!s.loaded || covering() || _config.fill == Fill::Fail) {
        notify(kind, AdEvent::ShowFailed);
        // Still loaded with no card up means Fill::Fail refused the show, so the advertisement is
        // dropped and loaded anew. A load already running is left to finish, and an advertisement
        // refused because another card is up stays loaded.
        if (s.loaded && !covering()) startLoad(kind, _config.loadSeconds);
        return;
    }
    showCard(which);
}

void HouseAds::showCard(Showing which) {
    ensureOverlay();
    AdKind kind = which == Showing::Rewarded ? AdKind::Rewarded : AdKind::Interstitial;
    Slot& s = slot(kind);
    // Used up from here on, but the reload waits for closeCard.
    s.loaded = false;
    s.expireAt = -1;
    _showing = which;
    _adFrames = 0;
    _earned = false;
    GameObject* card = which == Showing::Rewarded ? _rewarded : _interstitial;
    if (card) {
        // Takes the card as the first child of the full-screen object, so buildOverlay must add
        // nothing before it.
        paintCard(card->children().front().get(), creative(_shows));
        card->SetActive(true);
    }
    ++_shows;
    if (_interstitialClose) _interstitialClose->gameObject()->SetActive(false);
    // With _adFrames at 0 this resets the bar and countdown before the first held step.
    updateCard();
    // Saved before pausing, so sound that was already paused stays paused after the card closes.
    _soundWasPaused = Audio::paused();
    Audio::setPaused(true);
    notify(kind, AdEvent::Shown);
}

void HouseAds::heldStep() {
    if (!covering()) return;
    ++_adFrames;
    updateCard();
}

void HouseAds::updateCard() {
    if (_showing == Showing::Interstitial) {
        if (_interstitialClose && _adFrames >= framesOf(kInterstitialCloseAfter))
            _interstitialClose->gameObject()->SetActive(true);
    } else {
        long long total = std::max(1LL, framesOf(_config.rewardedSeconds));
        float done = std::min(1.0f, float(_adFrames) / float(total));
        if (_progress) _progress->setFillAmount(done);
        if (!_earned && _adFrames >= total) {
            // Set before the notification, so Finished goes out once per card and rewardEarned()
            // is already true in its handler.
            _earned = true;
            if (_countdown) _countdown->setText(Localization::translate("Reward earned!"));
            if (_rewardedCloseLabel) _rewardedCloseLabel->setText(Localization::translate("CLOSE"));
            notifyFromWorker(AdKind::Rewarded, AdEvent::Finished);
        } else if (!_earned && _countdown) {
            // Rounds up to whole seconds: of 300 frames, 0 done gives 359 / 60 = 5, 239 done gives
            // 120 / 60 = 2, and 240 to 299 done give 1, so 0 is never shown.
            long long left = (total - _adFrames + 59) / 60;
            std::string text = Localization::translate("Reward in %d s");
            if (size_t at = text.find("%d"); at != std::string::npos) text.replace(at, 2, std::to_string(left));
            _countdown->setText(text);
        }
    }
}

bool HouseAds::closeOffered() const {
    // A rewarded card can be closed from its first frame; closed before the countdown ends, it
    // sends no Finished.
    if (_showing == Showing::Rewarded) return true;
    return _showing == Showing::Interstitial && _interstitialClose && _interstitialClose->gameObject()->activeSelf();
}

bool HouseAds::pressClose() {
    if (!_world || !covering()) return false;
    ui::Button* b = _showing == Showing::Rewarded ? _rewardedClose : _interstitialClose;
    // The button's listener is closeCard, so this takes the same path as a tap.
    return b && b->press();
}

void HouseAds::closeCard() {
    if (!covering()) return;
    AdKind kind = _showing == Showing::Rewarded ? AdKind::Rewarded : AdKind::Interstitial;
    if (_interstitial) _interstitial->SetActive(false);
    if (_rewarded) _rewarded->SetActive(false);
    // Cleared before Closed goes out, so its handler can show the other kind at once if that is
    // loaded. This kind stays unavailable until the reload below ends.
    _showing = Showing::None;
    Audio::setPaused(_soundWasPaused);
    notify(kind, AdEvent::Closed);
    startLoad(kind, _config.loadSeconds);
}

void HouseAds::clickCard() {
    if (covering()) notify(_showing == Showing::Rewarded ? AdKind::Rewarded : AdKind::Interstitial, AdEvent::Clicked);
}

// ---------------------------------------------------------------- the overlay

namespace {
GameObject* Node(World& w, const std::string& name, GameObject* parent) {
    return w.createObject(name, parent ? &parent->transform : nullptr);
}

ui::RectTransform* Place(GameObject* o, Vec2 anchor, Vec2 pos, Vec2 size) {
    auto* rt = o->AddComponent<ui::RectTransform>();
    rt->place(anchor, pos, size);
    return rt;
}

ui::Image* PanelImage(GameObject* o, Color c, bool blocks) {
    auto* img = o->AddComponent<ui::Image>();
    img->setColor(c);
    img->raycastTarget = blocks;
    // Without a panel sprite the image stays a plain coloured rectangle.
    if (auto panel = Resources::sprite("panel")) {
        img->setSprite(panel);
        img->type = ui::Image::Type::Sliced;
    }
    return img;
}

ui::Text* Label(World& w, GameObject* parent, const std::string& name, int size, Color color, Vec2 anchor, Vec2 pos,
                Vec2 box) {
    GameObject* o = Node(w, name, parent);
    Place(o, anchor, pos, box);
    auto* t = o->AddComponent<ui::Text>();
    t->fontSize = size;
    t->color = color;
    t->wrap = true;
    t->outline = Color(0, 0, 0, 0.35f);
    return t;
}

ui::Button* CloseButton(World& w, GameObject* parent, Vec2 anchor, Vec2 pos, ui::Text** label) {
    GameObject* o = Node(w, "CloseButton", parent);
    Place(o, anchor, pos, {250, 96});
    auto* img = PanelImage(o, Color::rgb(0x1b1f24, 0.85f), true);
    auto* b = o->AddComponent<ui::Button>();
    b->targetGraphic = img;
    b->normalColor = Color::rgb(0x1b1f24, 0.85f);
    b->pressedColor = Color::rgb(0x3a424c, 0.9f);
    ui::Text* t = Label(w, o, "Label", 44, Color::white(), {0.5f, 0.5f}, {0, 0}, {250, 96});
    t->setText(Localization::translate("CLOSE"));
    if (label) *label = t;
    return b;
}

// An "AD" tag, as every network marks its advertisements.
void AdTag(World& w, GameObject* parent, Vec2 anchor, Vec2 pos) {
    GameObject* tag = Node(w, "Tag", parent);
    Place(tag, anchor, pos, {90, 52});
    PanelImage(tag, Color::rgb(0xffd23f), false);
    ui::Text* t = Label(w, tag, "Text", 34, Color::rgb(0x1b1f24), {0.5f, 0.5f}, {0, 0}, {90, 52});
    t->setText(Localization::translate("AD"));
    t->outline = Color(0, 0, 0, 0);
}
}  // namespace

void HouseAds::ensureOverlay() {
    if (!_world) return;
    // A root the world no longer finds is built afresh, with all its widgets.
    if (_root && _world->find(kRoot) == _root) return;
    buildOverlay();
}

void HouseAds::buildOverlay() {
    World& w = *_world;
    // Object names matter here: the class's path constants, the root lookup and paintCard's search
    // all depend on them.
    _root = Node(w, "AdCanvas", nullptr);
    w.dontDestroyOnLoad(_root);
    auto* canvas = _root->AddComponent<ui::Canvas>();
    canvas->sortingOrder = 1000;  // over every screen of the game
    _root->AddComponent<ui::RectTransform>()->stretch();

    // Banner: a strip, placed when shown; a tap on it is a click.
    _banner = Node(w, "Banner", _root);
    _banner->AddComponent<ui::RectTransform>();
    {
        auto* img = _banner->AddComponent<ui::Image>();
        img->raycastTarget = true;
        auto* b = _banner->AddComponent<ui::Button>();
        b->targetGraphic = img;
        b->addListener([this] { notify(AdKind::Banner, AdEvent::Clicked); });
        GameObject* icon = Node(w, "Icon", _banner);
        Place(icon, {0, 0.5f}, {150, 0}, {80, 80})->pivot = {0.5f, 0.5f};
        icon->AddComponent<ui::Image>()->raycastTarget = false;
        Label(w, _banner, "Title", 40, Color::white(), {0.5f, 0.5f}, {-120, 0}, {900, 80})->wrap = false;
        Label(w, _banner, "Body", 30, Color::rgb(0xf4f8fb), {0.5f, 0.5f}, {620, 0}, {620, 80});
        AdTag(w, _banner, {0, 0.5f}, {20, 0});
    }
    _banner->SetActive(false);

    auto fullScreen = [&](const std::string& name) {
        GameObject* o = Node(w, name, _root);
        o->AddComponent<ui::RectTransform>()->stretch();
        auto* dim = o->AddComponent<ui::Image>();
        dim->setColor(Color::rgb(0x05080c, 0.92f));
        dim->raycastTarget = true;  // nothing below takes a finger
        GameObject* card = Node(w, "Card", o);
        Place(card, {0.5f, 0.5f}, {0, 0}, {1500, 900});
        auto* img = PanelImage(card, Color::rgb(0x2d6cdf), true);
        auto* b = card->AddComponent<ui::Button>();
        b->targetGraphic = img;
        b->addListener([this] { clickCard(); });
        GameObject* icon = Node(w, "Icon", card);
        Place(icon, {0.5f, 0}, {0, 140}, {240, 240});
        icon->AddComponent<ui::Image>()->raycastTarget = false;
        Label(w, card, "Title", 100, Color::white(), {0.5f, 0}, {0, 330}, {1400, 130});
        Label(w, card, "Body", 52, Color::rgb(0xf4f8fb), {0.5f, 0}, {0, 470}, {1300, 160});
        AdTag(w, card, {0, 0}, {30, 30});
        o->SetActive(false);
        // The outer object is switched on and off; the card is where callers add their own
        // controls.
        return std::pair{o, card};
    };

    auto [inter, interCard] = fullScreen("Interstitial");
    _interstitial = inter;
    _interstitialClose = CloseButton(w, interCard, {1, 0}, {-30, 30}, nullptr);
    _interstitialClose->addListener([this] { closeCard(); });

    auto [rew, rewCard] = fullScreen("Rewarded");
    _rewarded = rew;
    {
        GameObject* back = Node(w, "Progress", rewCard);
        Place(back, {0.5f, 1}, {0, -150}, {1200, 44});
        auto* backImg = back->AddComponent<ui::Image>();
        backImg->setColor(Color::rgb(0x0b1d2b, 0.6f));
        backImg->raycastTarget = false;
        GameObject* fill = Node(w, "Fill", back);
        fill->AddComponent<ui::RectTransform>()->stretch();
        _progress = fill->AddComponent<ui::Image>();
        _progress->setColor(Color::rgb(0xffd23f));
        _progress->type = ui::Image::Type::Filled;
        _progress->fillMethod = ui::Image::FillMethod::Horizontal;
        _progress->raycastTarget = false;
        _countdown = Label(w, rewCard, "Countdown", 48, Color::white(), {0.5f, 1}, {0, -70}, {1200, 70});
    }
    _rewardedClose = CloseButton(w, rewCard, {1, 0}, {-30, 30}, &_rewardedCloseLabel);
    _rewardedClose->addListener([this] { closeCard(); });
}

void HouseAds::paintCard(GameObject* card, const HouseCreative& c) {
    if (!card) return;
    if (auto* img = card->GetComponent<ui::Image>()) img->setColor(c.color);
    if (auto* b = card->GetComponent<ui::Button>()) {
        b->normalColor = c.color;
        b->pressedColor = lerp(c.color, Color::black(), 0.2f);
    }
    // Only direct children with these three names change; the tag, progress bar and close button
    // are passed over.
    for (auto& child : card->children()) {
        if (child->name == "Title") child->GetComponent<ui::Text>()->setText(Localization::translate(c.title));
        else if (child->name == "Body") child->GetComponent<ui::Text>()->setText(Localization::translate(c.body));
        else if (child->name == "Icon") {
            auto* img = child->GetComponent<ui::Image>();
            SpriteRef s = c.sprite.empty() ? nullptr : Resources::sprite(c.sprite);
            img->setSprite(s);
            img->preserveAspect = true;
            // With no sprite the icon is made fully transparent, so no blank white square shows.
            img->setColor(s ? Color::white() : Color(1, 1, 1, 0));
        }
    }
    // Translated again at each show, so the label follows a language change made since the overlay
    // was built.
    if (_rewardedCloseLabel && card->parentObject() == _rewarded)
        _rewardedCloseLabel->setText(Localization::translate("CLOSE"));
}

}  // namespace engine
