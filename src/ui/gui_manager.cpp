#include "ui/gui_manager.h"

#include <string>

#include "engine/ui/widgets.h"
#include "match/game_manager.h"
#include "progression/items.h"
#include "progression/prefs.h"
#include "progression/params.h"
#include "progression/skin_manager.h"
#include "services/store_review_prompt.h"

namespace {
void Write(engine::ui::Text* t, int value) {
    if (t) t->setText(std::to_string(value));
}
bool UseSkinManager() { return SkinManager::instance && SkinManager::instance->useSkinManager; }
}  // namespace

void GUiManager::Start() {
    CheckFirstLogin();
    Write(ghostBoosterCountTxtInMain, Items::ghostBoosterYouHave());
    Write(growBoosterCountTxtInMain, Items::doubleGrowBoosterYouHave());
    engine::setActive(battleRoyalePopup, false);
    Write(higheScoreEndGameTxt, Items::bestScore());
    engine::setActive(mainMenuPanel, true);
    engine::setActive(coinInterface, UseSkinManager());
    Items::setCoinCountPlayerHas(Items::coinCountPlayerHas());
    engine::setActive(InGameMenuPanel, false);
    if (StoreReviewPrompt && (Params::battleCount == 3 || Params::battleCount == 11 || Params::battleCount == 20))
        StoreReviewPrompt->StartCoroutine(StoreReviewPrompt->RatingRequestIE());
}

void GUiManager::SetStartGameUI() {
    Write(ghostBoosterCountTxtInGame, Items::ghostBoosterYouHave());
    Write(growBoosterCountTxtInGame, Items::doubleGrowBoosterYouHave());
    if (ghostBoosterTimeImage) ghostBoosterTimeImage->setFillAmount(1);
    if (growBoosterTimeImage) growBoosterTimeImage->setFillAmount(1);
    engine::setActive(coinInterface, false);
    engine::setActive(mainMenuPanel, false);
    engine::setActive(InGameMenuPanel, true);
}

void GUiManager::SetEndGameUI() {
    Write(ghostBoosterCountTxtInMain, Items::ghostBoosterYouHave());
    Write(growBoosterCountTxtInMain, Items::doubleGrowBoosterYouHave());
    if (UseSkinManager()) engine::setActive(coinInterface, true);
    engine::setActive(InGameMenuPanel, false);
    CheckFirstLogin();
}

void GUiManager::CheckFirstLogin() {
    bool first = Prefs::GetInt("battleCount", 0) == 0;
    for (engine::GameObject* o : objToHide) engine::setActive(o, !first);
}

void GUiManager::ShowBRResultPopUp() { engine::setActive(battleRoyalePopup, true); }

void GUiManager::HideBRResultPopUp() {
    engine::setActive(battleRoyalePopup, false);
    ShowRoulettePopUp();
}

void GUiManager::ShowRoulettePopUp() {
    // No roulette yet: straight on to what follows it.
    if (GameManager::instance) GameManager::instance->EndOfMatchBridge();
}

void GUiManager::remapReferences(const engine::CloneMap& m) {
    mainMenuPanel = m.map(mainMenuPanel);
    InGameMenuPanel = m.map(InGameMenuPanel);
    coinInterface = m.map(coinInterface);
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
    for (auto*& o : objToHide) o = m.map(o);
    timer = m.map(timer);
    battleRoyalePopup = m.map(battleRoyalePopup);
    brBtn = m.map(brBtn);
    StoreReviewPrompt = m.map(StoreReviewPrompt);
}
