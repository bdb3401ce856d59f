/*
 * Runs the reward screen after a match, from the sweeping arrow to the payout. ResetAll computes
 * the base reward each time the component is enabled, and Update moves the arrow and previews the
 * multiplied amount. StopArrow fixes the amount in Params::rouletteGemsCount and schedules the
 * video, whose reward callback is AddGems; NoThanks pays the base reward instead. Both payouts
 * check and set _finished, so one showing pays once, and both end in Leave, which moves on to the
 * location progress.
 */
#include "progression/roulette_manager.h"

#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "match/game_manager.h"
#include "progression/items.h"
#include "progression/params.h"
#include "progression/prefs.h"
#include "services/ad_network_manager.h"
#include "services/rewarded_placements.h"
#include "ui/audio_manager.h"
#include "ui/gui_manager.h"

namespace {
// Awake registers the reward callback under this number and ShowRewardAd requests the video with
// it, so the two must agree.
constexpr int kPlacement = 5;

void Say(engine::ui::Text* t, const std::string& s) {
    if (t) t->setText(s);
}
}  // namespace

// The zones are not quite contiguous: -40.5, for example, lies between X2Left and X4 and gives
// None.
RouletteManager::Zone RouletteManager::ZoneAt(float x) {
    if (x < -141.0f) return Zone::X3Left;
    if (x >= -140.0f && x <= -41.0f) return Zone::X2Left;
    if (x >= -40.0f && x <= 40.0f) return Zone::X4;
    if (x >= 41.0f && x <= 140.0f) return Zone::X2Right;
    if (x > 141.0f) return Zone::X3Right;
    return Zone::None;
}

// The 0 for None lets Update use the result directly as its condition.
int RouletteManager::MultiplierOf(Zone z) {
    switch (z) {
        case Zone::X3Left:
        case Zone::X3Right: return 3;
        case Zone::X2Left:
        case Zone::X2Right: return 2;
        case Zone::X4: return 4;
        case Zone::None: break;
    }
    return 0;
}

// Each limit belongs to the higher step: 99 gives 10 and 100 gives 11. A score of 1200 with the
// boss defeated gives 18 + 5 = 23.
int RouletteManager::BaseRewardFor(int s, bool bossDefeated) {
    int base = s < 100 ? 10 : s < 300 ? 11 : s < 500 ? 12 : s < 750 ? 14 : s < 1000 ? 15 : s < 1500 ? 18 : 20;
    return base + (bossDefeated ? 5 : 0);
}

// The two registered names are the ones passed to Invoke further down, so they must be renamed
// together.
void RouletteManager::Awake() {
    RewardedPlacements::SetOwner(kPlacement, this, [this] { AddGems(); });
    registerOperation("ShowRewardAd", [this] { ShowRewardAd(); });
    registerOperation("NextScreen", [this] { NextScreen(); });
}

// Without this the placement would keep a callback that captures a destroyed component.
void RouletteManager::OnDestroy() { RewardedPlacements::ClearOwner(kPlacement, this); }

void RouletteManager::OnEnable() { ResetAll(); }

void RouletteManager::remapReferences(const engine::CloneMap& m) {
    m.remap(arrow, x2a_Anim, x2b_Anim, x3a_Anim, x3b_Anim, x4Anim, rewardCount, roulettePanel, rewardPanel,
            rewardCountPanel, rouletteScreen, battleReward);
}

// A missing arrow reads as 0, which ZoneAt places in X4.
float RouletteManager::ArrowX() const {
    auto* rt = arrow ? arrow->GetComponent<engine::ui::RectTransform>() : nullptr;
    return rt ? rt->anchoredPosition.x : 0.0f;
}

void RouletteManager::SetArrowX(float x) {
    if (auto* rt = arrow ? arrow->GetComponent<engine::ui::RectTransform>() : nullptr) rt->anchoredPosition.x = x;
}

engine::GameObject* RouletteManager::HighlightOf(Zone z) const {
    switch (z) {
        case Zone::X3Left: return x3a_Anim;
        case Zone::X2Left: return x2a_Anim;
        case Zone::X4: return x4Anim;
        case Zone::X2Right: return x2b_Anim;
        case Zone::X3Right: return x3b_Anim;
        case Zone::None: break;
    }
    return nullptr;
}

void RouletteManager::ResetAll() {
    engine::setActive(roulettePanel, true);
    engine::setActive(rewardPanel, false);
    // Kept apart from the payout: BaseRewardFor already includes the 5, so adding this to _reward
    // would count the bonus twice.
    bossReward = Params::isBossDefeat ? 5 : 0;
    GameMode mode = GameManager::instance ? GameManager::instance->_GameMode : GameMode::FastGame;
    // Without a GameManager the mode counts as FastGame. A mode handled by neither branch leaves
    // _reward as it was.
    if (mode == GameMode::FastGame || mode == GameMode::Boss) _reward = BaseRewardFor(Params::playerScore, Params::isBossDefeat);
    else if (mode == GameMode::BattleRoyale) _reward = Params::brTotalReward;
    Say(battleReward, std::to_string(_reward));
    arrowAnim = true;
    for (Zone z : {Zone::X3Left, Zone::X2Left, Zone::X4, Zone::X2Right, Zone::X3Right})
        engine::setActive(HighlightOf(z), false);
    // A call still pending from the previous showing would otherwise open a video or leave the
    // screen during this one.
    CancelInvoke();
    _finished = false;
    _stopped = false;
}

void RouletteManager::Update() {
    if (arrowAnim) {
        // Scaled by frame time, a pass over the 380 units takes about 1.2 seconds at any frame
        // rate. The clamps below keep a long frame from carrying the arrow past the end.
        float x = ArrowX() + _sweepDir * kSweepSpeed * float(engine::Time::deltaTime());
        if (x > kSweepReach) x = kSweepReach, _sweepDir = -1.0f;
        if (x < -kSweepReach) x = -kSweepReach, _sweepDir = 1.0f;
        SetArrowX(x);
    }
    // Between zones the multiplier is 0 and the label keeps its last amount.
    if (int mult = MultiplierOf(CurrentZone())) Say(rewardCount, "+" + std::to_string(_reward * mult));
}

void RouletteManager::StopArrow() {
    // A second press on a stopped arrow would ask for a second video.
    if (_stopped || _finished) return;
    _stopped = true;
    arrowAnim = false;
    const float x = ArrowX();
    char line[64];
    std::snprintf(line, sizeof line, "Roulette arrow stopped at x = %.1f", double(x));
    engine::Log::info(line);
    Zone z = ZoneAt(x);
    if (z == Zone::None) return;
    // The full payout, not an extra on top of the base: 20 in an X3 zone gives 60.
    Params::rouletteGemsCount = _reward * MultiplierOf(z);
    engine::setActive(HighlightOf(z), true);
    // The delay leaves the winning highlight visible for a second, during which NoThanks can still
    // cancel the video by this name.
    Invoke("ShowRewardAd", 1.0f);
}

void RouletteManager::ShowRewardAd() {
    if (_finished) return;  // declined while the video was waiting
    Params::adsPlacement = kPlacement;
    if (AdNetworkManager::instance) AdNetworkManager::instance->ShowRewarded(kPlacement);
}

void RouletteManager::AddGems() {
    if (_finished) return;
    // Set before paying, so a repeated reward callback or a late NoThanks adds nothing.
    _finished = true;
    engine::setActive(roulettePanel, false);
    engine::setActive(rewardPanel, true);
    Say(rewardCountPanel, std::to_string(Params::rouletteGemsCount));
    if (AudioManager::instance) AudioManager::instance->Play("collect");
    Items::setCoinCountPlayerHas(Prefs::SaturatingAdd(Items::coinCountPlayerHas(), Params::rouletteGemsCount));
    Invoke("NextScreen", 2.0f);
}

void RouletteManager::NextScreen() { Leave(); }

void RouletteManager::NoThanks() {
    if (_finished) return;
    _finished = true;
    // Stops a video that is still scheduled. If it was already requested, _finished makes AddGems
    // ignore its reward.
    CancelInvoke("ShowRewardAd");
    Items::setCoinCountPlayerHas(Prefs::SaturatingAdd(Items::coinCountPlayerHas(), _reward));
    Leave();
}

// Without a GameManager or its guiManager the screen is still hidden, but no location progress
// follows.
void RouletteManager::Leave() {
    GUiManager* gui = GameManager::instance ? GameManager::instance->guiManager : nullptr;
    if (gui) gui->ShowLocationProgress();
    engine::setActive(rouletteScreen, false);
}
