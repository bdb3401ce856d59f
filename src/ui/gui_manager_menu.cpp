// The main menu's overlays: the loading panel of every start-up, the rate-us popup and the
// badge that carries a finished match's experience into the menu's experience display.
#include <string>

#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/device/open_url.h"
#include "engine/ui/widgets.h"
#include "progression/params.h"
#include "progression/prefs.h"
#include "progression/xp_manager.h"
#include "ui/gui_manager.h"

namespace {
// Together with the next delay this keeps the popup up for about 0.7 seconds after a tap: Rate
// runs at 0.2, CloseRateUs 0.5 later.
constexpr float kRateDelay = 0.2f;
constexpr float kCloseRateUsDelay = 0.5f;
// The badge lands one world unit of the menu's camera (9 units for half of 1080) below the
// experience display's centre.
constexpr float kBadgeDrop = 1080.0f / 18.0f;
}  // namespace

void GUiManager::StartMenuOverlays() {
    engine::setActive(rateUsPopup, false);
    engine::setActive(earnedXpAnimGo, false);
    engine::setActive(loadingPanel, true);
    Invoke("CloseLoadingPanel", kLoadingPanelSeconds);
    // Until its badge lands, the display shows where the match started from.
    if (Params::earnedXpForBadge > 0 && XpManager::instance)
        XpManager::instance->PrintXpProgressValues(Params::xpLevelBeforeBadge, Params::interXpBeforeBadge);
}

void GUiManager::CloseLoadingPanel() {
    engine::setActive(loadingPanel, false);
    const int earned = Params::earnedXpForBadge;
    // While the menu is not showing, the amount stays in Params, so a later call can still play
    // the badge.
    if (earned <= 0 || !mainMenuPanel || !mainMenuPanel->activeInHierarchy()) return;
    // Cleared before playing, from the copy taken above, so one match's experience is shown by one
    // badge only.
    Params::earnedXpForBadge = 0;
    PlayEarnedXPAnim(std::to_string(earned));
}

// Needs at least one counted battle; a missing key reads as 0, so a fresh profile gets no offer.
bool GUiManager::RateUsOffered() { return Prefs::GetInt("battleCount", 0) > 0 && Prefs::GetInt("rateus", 0) != 1; }

void GUiManager::OpenRateUs() { engine::setActive(rateUsPopup, true); }

void GUiManager::RateUs(int starCount) {
    if (starCount < 1 || starCount > 5) return;
    // One choice per showing: a second tap must not open the store twice.
    if (IsInvoking("Rate") || IsInvoking("CloseRateUs")) return;
    // A choice of 3 lights indexes 0 to 2; the size check covers a list with fewer stars than the
    // choice.
    for (int i = 0; i < starCount && i < int(stars.size()); ++i) engine::setActive(stars[size_t(i)], true);
    Invoke("Rate", kRateDelay);
}

void GUiManager::Rate() {
    const std::string page = engine::Settings::get("store_page_url");
    if (engine::UrlOpener::isOpenable(page))
        engine::UrlOpener::open(page);
    else
        engine::Log::warning(page.empty() ? "Rate us: no store page is set (store_page_url); nothing opened"
                                          : "Rate us: the store page '" + page + "' is not an http or https address; nothing opened");
    // Stored even when no page was opened, so RateUsOffered turns false and CloseRateUs hides the
    // opener.
    Prefs::SetInt("rateus", 1);
    Prefs::Save();
    Invoke("CloseRateUs", kCloseRateUsDelay);
}

void GUiManager::CloseRateUs() {
    engine::setActive(rateUsPopup, false);
    engine::setActive(rateUsOpener, RateUsOffered());
}

void GUiManager::KeepEarnedXpForBadge(int earnedXP, int levelBefore, int interXpBefore) {
    Params::earnedXpForBadge = earnedXP;
    Params::xpLevelBeforeBadge = levelBefore;
    Params::interXpBeforeBadge = interXpBefore;
}

// Each run takes a new number; an older coroutine finds the mismatch after its current wait and
// stops without touching the badge.
void GUiManager::PlayEarnedXPAnim(const std::string& earnedXP) {
    if (!earnedXpAnimGo) return;
    StartCoroutine(EarnedXpBadge(earnedXP, ++_badgeRun));
}

// The text comes by value because the coroutine outlives the temporary string that
// CloseLoadingPanel passes. A full run takes 1.0 + 1.2 + 1.5 = 3.7 seconds.
engine::Sequence GUiManager::EarnedXpBadge(std::string earnedXP, int run) {
    using engine::ui::Tween;
    engine::GameObject* badge = earnedXpAnimGo;
    // Tweens left by an interrupted run would keep changing the position and scale that are reset
    // below.
    engine::ui::Tween::kill(badge);
    if (auto* rt = badge->GetComponent<engine::ui::RectTransform>()) rt->anchoredPosition = {0, 0};
    badge->transform.setLocalScale({0, 0, 1});
    if (earnedXpAnimText) earnedXpAnimText->setText("+ " + earnedXP + " XP");
    badge->SetActive(true);
    Tween::scale(badge, {1, 1, 1}, 0.4f);
    co_await engine::wait(1.0f);
    if (run != _badgeRun) co_return;

    auto* rt = badge->GetComponent<engine::ui::RectTransform>();
    engine::Transform* display = nextXpLevelText ? nextXpLevelText->gameObject()->transform.parent() : nullptr;
    auto* target = display ? display->gameObject()->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (rt && target) {
        // The target is an offset from the centre of the badge's parent: a display centred at
        // (700, 100) in a parent centred at (960, 540) gives (-260, -440), and the drop of 60
        // makes it (-260, -380).
        engine::Vec2 to = target->rect().center() - rt->parentRect().center() + engine::Vec2{0, kBadgeDrop};
        Tween::move(badge, to, 1.0f, Tween::Ease::InOutQuad);
    }
    Tween::scale(badge, {0.6f, 0.6f, 1}, 1.0f, Tween::Ease::InOutQuad);
    co_await engine::wait(1.2f);
    if (run != _badgeRun) co_return;

    // The 1.0 second move has ended 0.2 seconds earlier, so the current values now replace the
    // ones StartMenuOverlays printed.
    if (XpManager::instance) XpManager::instance->PrintXpProgressValues();
    co_await engine::wait(1.5f);
    if (run != _badgeRun) co_return;
    badge->SetActive(false);
}
