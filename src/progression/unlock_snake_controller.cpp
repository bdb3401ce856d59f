#include "progression/unlock_snake_controller.h"

#include <algorithm>
#include <charconv>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/ui/widgets.h"
#include "progression/items.h"
#include "progression/params.h"
#include "progression/prefs.h"
#include "progression/skin_manager.h"
#include "services/ad_network_manager.h"
#include "services/analytics_manager.h"
#include "services/rewarded_placements.h"
#include "ui/audio_manager.h"

namespace {

constexpr const char* kQueueKey = "SavedSkinAdsArray";
constexpr const char* kAllWonKey = "skinUnlockMax";
constexpr const char* kCounterKey = "adsSkinCounter";

std::string Joined(const std::vector<int>& v, const char* sep) {
    std::string s;
    for (size_t i = 0; i < v.size(); ++i) s += (i ? sep : "") + std::to_string(v[i]);
    return s;
}

void Draw(engine::ui::Image* img, const std::vector<engine::SpriteRef>& sprites, int n) {
    if (img && n >= 0 && n < int(sprites.size())) img->setSprite(sprites[size_t(n)]);
}

}  // namespace

void UnlockSnakeController::Awake() { instance = this; }

void UnlockSnakeController::OnDestroy() {
    RewardedPlacements::ClearOwner(kPlacement, this);
    if (instance == this) instance = nullptr;
}

void UnlockSnakeController::Start() {
    if (!heads.empty() || !skins) return;
    heads.assign(1, nullptr);
    bodies.assign(1, nullptr);
    tails.assign(1, nullptr);
    jaws.assign(1, nullptr);
    for (const Skin& s : skins->skinsAds) {
        heads.push_back(s.Kafa);
        bodies.push_back(s.Govde);
        tails.push_back(s.Kuyruk);
        jaws.push_back(s.Boynuz);
    }
}

bool UnlockSnakeController::ShowOfferIfDue() {
    // At least, not exactly: a count that ran past the mark (a run ended between the
    // match's count and this check) must not stop the offers for good.
    if (Prefs::GetInt(kCounterKey, 0) < kMatchesPerOffer || Prefs::HasKey(kAllWonKey)) return false;
    Prefs::SetInt(kCounterKey, 0);
    Params::unlockAdsSkinCounter = 0;
    Prefs::Save();
    engine::setActive(UnlockSnake, true);
    ShowOfferForAds();
    return true;
}

void UnlockSnakeController::ShowOfferForAds() {
    // Paid only while an offer is open: a video watched at another time wins no skin.
    RewardedPlacements::SetOwner(kPlacement, this, [this] { UnlockAdsSkin(); });
    engine::setActive(offerPopup, true);
    engine::setActive(rewardPopup, false);
    ShowSkin();
}

void UnlockSnakeController::ShowSkin() {
    std::vector<int> queue = LoadArrayFromPrefs();
    if (queue.empty()) {
        engine::Log::warning("Массив пуст, нет значений для выбора.");
        return;
    }
    int x = engine::Random::game().range(0, int(queue.size()));
    engine::Log::info("x = " + std::to_string(x));
    _currentSkinId = queue[size_t(x)];
    engine::Log::info("_currentSkinId = " + std::to_string(_currentSkinId));
    const int n = _currentSkinId;
    Draw(head, heads, n);
    for (engine::ui::Image* b : {body1, body2, body3, body4}) Draw(b, bodies, n);
    Draw(tail, tails, n);
    Draw(jaw1, jaws, n);
    Draw(jaw2, jaws, n);
}

void UnlockSnakeController::ShowVideoAd() {
    Params::adsPlacement = kPlacement;
    if (AdNetworkManager::instance) AdNetworkManager::instance->ShowRewarded(kPlacement);
}

void UnlockSnakeController::UnlockAdsSkin() {
    const int n = _currentSkinId;
    if (n < 1 || n > kAdSkins) {
        engine::Log::warning("Ad skin reward without an offer on show: nothing is unlocked");
        return;
    }
    Items::UnlockAdsSkin(n);
    if (SkinManager::instance) SkinManager::instance->ChangeMySkin(n, int(SkinType::ads));
    std::vector<int> queue = LoadArrayFromPrefs();
    if (queue.empty()) {
        engine::Log::warning("Массив пуст, нечего удалять.");
        return;
    }
    queue.erase(std::remove(queue.begin(), queue.end(), n), queue.end());
    SaveArrayToPrefs(queue);
    ShowReward();
}

void UnlockSnakeController::ShowReward() {
    engine::setActive(offerPopup, false);
    engine::setActive(rewardPopup, true);
    if (AudioManager::instance) AudioManager::instance->Play("upgrade");
    SentEventToAnalytics();
}

std::vector<int> UnlockSnakeController::LoadArrayFromPrefs() const {
    const std::string saved = Prefs::GetString(kQueueKey, "");
    if (saved.empty()) {
        engine::Log::info("Load 0");
        return numbers;
    }
    std::vector<int> out;
    size_t start = 0;
    while (start <= saved.size()) {
        size_t end = saved.find(',', start);
        if (end == std::string::npos) end = saved.size();
        int v = 0;
        const char* b = saved.data() + start;
        const char* e = saved.data() + end;
        while (b < e && (*b == ' ' || *b == '\t')) ++b;
        while (e > b && (e[-1] == ' ' || e[-1] == '\t')) --e;
        auto [p, ec] = std::from_chars(b, e, v);
        if (ec == std::errc() && p == e) out.push_back(v);
        start = end + 1;
    }
    engine::Log::info("Load: " + Joined(out, ", "));
    return out;
}

void UnlockSnakeController::SaveArrayToPrefs(const std::vector<int>& array) const {
    Prefs::SetString(kQueueKey, Joined(array, ","));
    if (array.empty()) {
        Prefs::SetInt(kAllWonKey, 1);
        engine::Log::info("skinUnlockMax");
    }
    Prefs::Save();
}

const char* UnlockSnakeController::EventName(int number) {
    static const char* const names[] = {nullptr,
                                        "[SKIN] Ads Green",
                                        "[SKIN] Ads Sprunki",
                                        "[SKIN] Ads Samurai",
                                        "[SKIN] Ads Adidas",
                                        "[SKIN] Ads Pixel",
                                        "[SKIN] Ads Sprunki Purple",
                                        "[SKIN] Ads Pepe",
                                        "[SKIN] Ads Hippo"};
    return number >= 1 && number <= kAdSkins ? names[number] : nullptr;
}

void UnlockSnakeController::SentEventToAnalytics() const {
    const char* name = EventName(_currentSkinId);
    if (name && AnalyticsManager::instance) AnalyticsManager::instance->SendAdsRewardedEvent(name);
}

void UnlockSnakeController::Close() {
    engine::setActive(UnlockSnake, false);
    RewardedPlacements::ClearOwner(kPlacement, this);
}

nlohmann::ordered_json UnlockSnakeController::Dump() {
    nlohmann::ordered_json j;
    const UnlockSnakeController* c = instance;
    j["adsSkinCounter"] = Prefs::GetInt(kCounterKey, 0);
    j["skinUnlockMax"] = Prefs::HasKey(kAllWonKey);
    j["SavedSkinAdsArray"] = Prefs::GetString(kQueueKey, "");
    j["offerShown"] = c && c->offerPopup && c->offerPopup->activeInHierarchy();
    j["rewardShown"] = c && c->rewardPopup && c->rewardPopup->activeInHierarchy();
    j["_currentSkinId"] = c ? c->_currentSkinId : 0;
    return j;
}

void UnlockSnakeController::remapReferences(const engine::CloneMap& m) {
    m.remap(UnlockSnake, Countertext, offerPopup, rewardPopup);
    for (engine::ui::Image** i : {&head, &body1, &body2, &body3, &body4, &tail, &jaw1, &jaw2}) *i = m.map(*i);
}
