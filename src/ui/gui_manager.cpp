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
    registerOperation("PlayCoinParticle", [this] { PlayCoinParticle(); });
    registerOperation("CloseLoadingPanel", [this] { CloseLoadingPanel(); });
    registerOperation("Rate", [this] { Rate(); });
    registerOperation("CloseRateUs", [this] { CloseRateUs(); });
}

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

    bool locked = ModesLocked();
    engine::setActive(unlockLabel, locked);
    engine::setActive(unlockBRLabel, locked);
    if (tournamentBtn) tournamentBtn->interactable = !locked;
    if (brBtn) brBtn->interactable = !locked;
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
    if (UseSkinManager()) engine::setActive(coinInterface, true);
    engine::setActive(InGameMenuPanel, false);
    CheckFirstLogin();
}

void GUiManager::CheckFirstLogin() {
    bool first = Prefs::GetInt("battleCount", 0) == 0;
    for (engine::GameObject* o : objToHide) engine::setActive(o, !first);
    engine::setActive(rateUsOpener, RateUsOffered());
}

void GUiManager::ShowBRResultPopUp() { engine::setActive(battleRoyalePopup, true); }

void GUiManager::HideBRResultPopUp() {
    engine::setActive(battleRoyalePopup, false);
    ShowRoulettePopUp();
}

void GUiManager::AfterEarnCoinWithVideo() {
    engine::setActive(earndCoinPopUp, true);
    if (coinParticleEarndVideo) {
        // Each coin flies from the middle to where the scene placed it.
        const auto& coins = coinParticleEarndVideo->children();
        if (_coinHomes.size() != coins.size()) {
            _coinHomes.clear();
            for (auto& coin : coins) {
                auto* rt = coin->GetComponent<engine::ui::RectTransform>();
                _coinHomes.push_back(rt ? rt->anchoredPosition : engine::Vec2{});
            }
        }
        for (size_t i = 0; i < coins.size(); ++i) {
            engine::GameObject* coin = coins[i].get();
            auto* rt = coin->GetComponent<engine::ui::RectTransform>();
            if (!rt) continue;
            engine::Vec2 target = _coinHomes[i];
            engine::ui::Tween::kill(coin);
            rt->anchoredPosition = {0, 0};
            coin->transform.setLocalScale({0, 0, 1});
            engine::ui::Tween::move(coin, target, 0.6f);
            engine::ui::Tween::scale(coin, {1, 1, 1}, 0.6f);
        }
    }
    Items::setCoinCountPlayerHas(Items::coinCountPlayerHas() + kCoinsForVideo);
}

void GUiManager::SetVideoButton(bool isOpen) { engine::setActive(videoButton, isOpen); }

void GUiManager::CloseEarnedCoinPopUp() { engine::setActive(earndCoinPopUp, false); }

void GUiManager::remapReferences(const engine::CloneMap& m) {
    mainMenuPanel = m.map(mainMenuPanel);
    InGameMenuPanel = m.map(InGameMenuPanel);
    coinInterface = m.map(coinInterface);
    videoButton = m.map(videoButton);
    earndCoinPopUp = m.map(earndCoinPopUp);
    coinParticleEarndVideo = m.map(coinParticleEarndVideo);
    scoreInGameTxt = m.map(scoreInGameTxt);
    maxScoreInGameTxt = m.map(maxScoreInGameTxt);
    higheScoreEndGameTxt = m.map(higheScoreEndGameTxt);
    yourScore = m.map(yourScore);
    coinCountTxt = m.map(coinCountTxt);
    ghostBoosterCountTxtInGame = m.map(ghostBoosterCountTxtInGame);
    growBoosterCountTxtInGame = m.map(growBoosterCountTxtInGame);
    ghostBoosterCountTxtInMain = m.map(ghostBoosterCountTxtInMain);
    growBoosterCountTxtInMain = m.map(growBoosterCountTxtInMain);
    ghostBoosterTimeImage = m.map(ghostBoosterTimeImage);
    growBoosterTimeImage = m.map(growBoosterTimeImage);
    ghostBoosterCountTxtInPopUp = m.map(ghostBoosterCountTxtInPopUp);
    growBoosterCountTxtInpoUp = m.map(growBoosterCountTxtInpoUp);
    ghostBuyBtn = m.map(ghostBuyBtn);
    growBuyBtn = m.map(growBuyBtn);
    for (auto*& o : objToHide) o = m.map(o);
    timer = m.map(timer);
    battleRoyalePopup = m.map(battleRoyalePopup);
    statisticsPopUp = m.map(statisticsPopUp);
    doubleXpPopup = m.map(doubleXpPopup);
    popUpxpLevelReached = m.map(popUpxpLevelReached);
    statisticsContinueBtn = m.map(statisticsContinueBtn);
    eatenMass = m.map(eatenMass);
    eatenEnemy = m.map(eatenEnemy);
    survivalTime = m.map(survivalTime);
    earnedXPTxtOnDoublePopup = m.map(earnedXPTxtOnDoublePopup);
    yesDoubleXpTxt = m.map(yesDoubleXpTxt);
    noDoubleXpTxt = m.map(noDoubleXpTxt);
    currentInterXpText = m.map(currentInterXpText);
    nextXpLevelText = m.map(nextXpLevelText);
    currentXpLevelText = m.map(currentXpLevelText);
    currentInterXpProgresImage = m.map(currentInterXpProgresImage);
    xpLevelStarImage = m.map(xpLevelStarImage);
    nextSkinGos = m.map(nextSkinGos);
    closeBtnLevelReached = m.map(closeBtnLevelReached);
    earnedSkinImage = m.map(earnedSkinImage);
    newxtXpSkinImage = m.map(newxtXpSkinImage);
    reachedXpLevelText = m.map(reachedXpLevelText);
    rewordForNewXpLevelText = m.map(rewordForNewXpLevelText);
    nextXPSkinText = m.map(nextXPSkinText);
    for (auto*& img : newSkinProgresImages) img = m.map(img);
    coinParticleNewXpLevel = m.map(coinParticleNewXpLevel);
    tournamentBtn = m.map(tournamentBtn);
    roulettePopup = m.map(roulettePopup);
    UnlockSnake = m.map(UnlockSnake);
    locationProgressPopup = m.map(locationProgressPopup);
    brBtn = m.map(brBtn);
    StoreReviewPrompt = m.map(StoreReviewPrompt);
    unlockLabel = m.map(unlockLabel);
    unlockBRLabel = m.map(unlockBRLabel);
    loadingPanel = m.map(loadingPanel);
    rateUsPopup = m.map(rateUsPopup);
    rateUsOpener = m.map(rateUsOpener);
    for (auto*& o : stars) o = m.map(o);
    earnedXpAnimGo = m.map(earnedXpAnimGo);
    earnedXpAnimText = m.map(earnedXpAnimText);
    for (engine::ui::Image** i : {&skinButtonKafa, &skinButtonBoynuz1, &skinButtonBoynuz2, &skinButtonKuyruk}) *i = m.map(*i);
    for (auto*& i : skinButtonGovde) i = m.map(i);
    pauseMenu = m.map(pauseMenu);
    quitBtn = m.map(quitBtn);
    for (engine::ui::Toggle** t : {&soundToggle, &musicToggle, &vibroToggle}) *t = m.map(*t);
}
