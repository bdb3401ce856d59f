/*
 * Switches the panels, popups and labels between the main menu, a running match and the end of a
 * match. Awake registers the callbacks that other code reaches by name or slot, and Start puts
 * every menu element into its opening state. SetStartGameUI and SetEndGameUI then swap the
 * in-match display in and out. Stock, coins and level are read from Items at each refresh, so the
 * labels hold no state of their own. The reward for a watched video arrives through
 * AfterEarnCoinWithVideo.
 */
#include "ui/gui_manager.h"

#include <string>

#include "engine/media/particles.h"
#include "engine/ui/widgets.h"
#include "match/game_manager.h"
#include "progression/items.h"
#include "progression/prefs.h"
#include "progression/params.h"
#include "progression/skin_manager.h"
#include "services/store_review_prompt.h"
#include "services/rewarded_placements.h"

namespace {
void Write(engine::ui::Text* t, int value) {
    if (t) t->setText(std::to_string(value));
}
bool UseSkinManager() { return SkinManager::instance && SkinManager::instance->useSkinManager; }
}  // namespace

void GUiManager::Awake() {
    RewardedPlacements::SetOwner(3, this, [this] { AfterEarnCoinWithVideo(); });
    // The names must match the strings used to call them: ShowXpLevelReachedPopUp invokes
    // "PlayCoinParticle" by this text.
    registerOperation("PlayCoinParticle", [this] { PlayCoinParticle(); });
    registerOperation("CloseLoadingPanel", [this] { CloseLoadingPanel(); });
    registerOperation("Rate", [this] { Rate(); });
    registerOperation("CloseRateUs", [this] { CloseRateUs(); });
}

// The callback given in Awake captures this object, so it has to be withdrawn before the object is
// gone.
void GUiManager::OnDestroy() { RewardedPlacements::ClearOwner(3, this); }

void GUiManager::Start() {
    CheckFirstLogin();
    engine::setActive(earndCoinPopUp, false);
    SetBoostersBtn();
    ShowBoosterCounts();
    engine::setActive(battleRoyalePopup, false);
    for (engine::GameObject* p : {statisticsPopUp, doubleXpPopup, popUpxpLevelReached})
        engine::setActive(p, false);
    engine::setActive(roulettePopup, false);
    engine::setActive(UnlockSnake, false);
    StartMenuOverlays();
    Write(higheScoreEndGameTxt, Items::bestScore());
    engine::setActive(mainMenuPanel, true);
    engine::setActive(coinInterface, UseSkinManager());
    Items::setCoinCountPlayerHas(Items::coinCountPlayerHas());
    engine::setActive(InGameMenuPanel, false);

    // The bound is inclusive: levels 1 and 2 keep both modes locked with their labels shown, and
    // level 3 opens them.
    bool locked = ModesLocked();
    engine::setActive(unlockLabel, locked);
    engine::setActive(unlockBRLabel, locked);
    if (tournamentBtn) tournamentBtn->interactable = !locked;
    if (brBtn) brBtn->interactable = !locked;
    // The count must equal one of these values exactly; at 4 or 12 nothing is asked. The coroutine
    // is started on the prompt itself, not on this manager.
    if (StoreReviewPrompt && (Params::battleCount == 3 || Params::battleCount == 11 || Params::battleCount == 20))
        StoreReviewPrompt->StartCoroutine(StoreReviewPrompt->RatingRequestIE());
}

bool GUiManager::ModesLocked() { return Items::currentXpLevel() <= kLockedUpToLevel; }

void GUiManager::SetStartGameUI() {
    Write(ghostBoosterCountTxtInGame, Items::ghostBoosterYouHave());
    Write(growBoosterCountTxtInGame, Items::doubleGrowBoosterYouHave());
    if (ghostBoosterTimeImage) ghostBoosterTimeImage->setFillAmount(1);
    if (growBoosterTimeImage) growBoosterTimeImage->setFillAmount(1);
    engine::setActive(coinInterface, false);
    engine::setActive(mainMenuPanel, false);
    engine::setActive(loadingPanel, false);  // a match started early must not play under it
    engine::setActive(pauseMenu, false);
    engine::setActive(InGameMenuPanel, true);
}

void GUiManager::SetEndGameUI() {
    ShowBoosterCounts();
    // Without the skin manager the coin display is left as it is, which after SetStartGameUI means
    // hidden.
    if (UseSkinManager()) engine::setActive(coinInterface, true);
    engine::setActive(InGameMenuPanel, false);
    CheckFirstLogin();
}

void GUiManager::CheckFirstLogin() {
    // Read from the stored preferences, where a missing key counts as 0 and so as a player without
    // a finished match.
    bool first = Prefs::GetInt("battleCount", 0) == 0;
    for (engine::GameObject* o : objToHide) engine::setActive(o, !first);
    engine::setActive(rateUsOpener, RateUsOffered());
}

void GUiManager::ShowBRResultPopUp() { engine::setActive(battleRoyalePopup, true); }

// Closing the result is what leads on to the roulette, so hiding the popup in another way would
// skip that step.
void GUiManager::HideBRResultPopUp() {
    engine::setActive(battleRoyalePopup, false);
    ShowRoulettePopUp();
}

void GUiManager::AfterEarnCoinWithVideo() {
    engine::setActive(earndCoinPopUp, true);
    if (coinParticleEarndVideo) {
        // Each coin flies from the middle to where the scene placed it.
        const auto& coins = coinParticleEarndVideo->children();
        // The homes are recorded before the coins are first moved. A later burst may find them
        // still in flight, so it reuses the recorded places; they are read again only when the
        // number of coins changes.
        if (_coinHomes.size() != coins.size()) {
            _coinHomes.clear();
            for (auto& coin : coins) {
                auto* rt = coin->GetComponent<engine::ui::RectTransform>();
                // A coin without a rectangle still takes a slot, which keeps _coinHomes[i] matched
                // to coins[i].
                _coinHomes.push_back(rt ? rt->anchoredPosition : engine::Vec2{});
            }
        }
        for (size_t i = 0; i < coins.size(); ++i) {
            engine::GameObject* coin = coins[i].get();
            auto* rt = coin->GetComponent<engine::ui::RectTransform>();
            if (!rt) continue;
            engine::Vec2 target = _coinHomes[i];
            // Ends a flight left over from an earlier burst, which would otherwise go on moving
            // the coin against the new one.
            engine::ui::Tween::kill(coin);
            // Start at the middle with no size, then move and grow over the same 0.6 seconds, so
            // the coin reaches full size as it lands.
            rt->anchoredPosition = {0, 0};
            coin->transform.setLocalScale({0, 0, 1});
            engine::ui::Tween::move(coin, target, 0.6f);
            engine::ui::Tween::scale(coin, {1, 1, 1}, 0.6f);
        }
    }
    // Outside the check above, so the coins are paid even when no burst is set: 40 becomes 65.
    Items::setCoinCountPlayerHas(Items::coinCountPlayerHas() + kCoinsForVideo);
}

void GUiManager::SetVideoButton(bool isOpen) { engine::setActive(videoButton, isOpen); }

void GUiManager::CloseEarnedCoinPopUp() { engine::setActive(earndCoinPopUp, false); }

// A new pointer field of this class has to be added here as well, with remapEach for a vector of
// pointers. _coinHomes holds plain positions and needs no remapping.
void GUiManager::remapReferences(const engine::CloneMap& m) {
    m.remap(mainMenuPanel, InGameMenuPanel, coinInterface, videoButton, earndCoinPopUp, coinParticleEarndVideo,
            scoreInGameTxt, maxScoreInGameTxt, higheScoreEndGameTxt, yourScore, coinCountTxt,
            ghostBoosterCountTxtInGame, growBoosterCountTxtInGame, ghostBoosterCountTxtInMain,
            growBoosterCountTxtInMain, ghostBoosterTimeImage, growBoosterTimeImage, ghostBoosterCountTxtInPopUp,
            growBoosterCountTxtInpoUp, ghostBuyBtn, growBuyBtn);
    m.remapEach(objToHide);
    m.remap(timer, battleRoyalePopup, statisticsPopUp, doubleXpPopup, popUpxpLevelReached, statisticsContinueBtn,
            eatenMass, eatenEnemy, survivalTime, earnedXPTxtOnDoublePopup, yesDoubleXpTxt, noDoubleXpTxt,
            currentInterXpText, nextXpLevelText, currentXpLevelText, currentInterXpProgresImage, xpLevelStarImage,
            nextSkinGos, closeBtnLevelReached, earnedSkinImage, newxtXpSkinImage, reachedXpLevelText,
            rewordForNewXpLevelText, nextXPSkinText);
    m.remapEach(newSkinProgresImages);
    m.remap(coinParticleNewXpLevel, tournamentBtn, roulettePopup, UnlockSnake, locationProgressPopup, brBtn,
            StoreReviewPrompt, unlockLabel, unlockBRLabel, loadingPanel, rateUsPopup, rateUsOpener);
    m.remapEach(stars);
    m.remap(earnedXpAnimGo, earnedXpAnimText, skinButtonKafa, skinButtonBoynuz1, skinButtonBoynuz2,
            skinButtonKuyruk);
    m.remapEach(skinButtonGovde);
    m.remap(pauseMenu, quitBtn, soundToggle, musicToggle, vibroToggle);
}
