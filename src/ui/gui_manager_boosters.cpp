// GUiManager: the booster stock, its buying and its spending.
#include <string>

#include "arena/player.h"
#include "engine/ui/widgets.h"
#include "match/game_manager.h"
#include "progression/items.h"
#include "ui/audio_manager.h"
#include "ui/gui_manager.h"

namespace {

// What differs between the two boosters, as function pointers into Items, so that one Buy serves
// both.
struct BoosterKind {
    int (*stock)();
    void (*setStock)(int);
    int price;
};

const BoosterKind kGhost{Items::ghostBoosterYouHave, Items::setGhostBoosterYouHave, GUiManager::kGhostBoosterPrice};
const BoosterKind kGrow{Items::doubleGrowBoosterYouHave, Items::setDoubleGrowBoosterYouHave,
                        GUiManager::kDoubleGrowBoosterPrice};

void Write(engine::ui::Text* t, int value) {
    if (t) t->setText(std::to_string(value));
}

// Checks the price before changing anything: 120 coins at a price of 100 leave 20 and one more
// booster, while 99 coins change nothing and return false. The stock limit is applied by
// SetBoostersBtn, which hides the buy buttons.
bool Buy(const BoosterKind& k) {
    int coins = Items::coinCountPlayerHas();
    if (coins < k.price) return false;
    Items::setCoinCountPlayerHas(coins - k.price);
    k.setStock(k.stock() + 1);
    return true;
}

// The player's snake while the match runs and it lives; null otherwise.
Player* LivePlayer() {
    GameManager* gm = GameManager::instance;
    if (!gm || gm->gameState != GameState::InGame) return nullptr;
    Player* p = gm->myPlayer;
    return p && !p->isDead ? p : nullptr;
}

}  // namespace

// Refreshes the menu and popup labels only; the in-match ones are written by SetStartGameUI and
// after each use.
void GUiManager::ShowBoosterCounts() {
    Write(ghostBoosterCountTxtInMain, Items::ghostBoosterYouHave());
    Write(growBoosterCountTxtInMain, Items::doubleGrowBoosterYouHave());
    Write(ghostBoosterCountTxtInPopUp, Items::ghostBoosterYouHave());
    Write(growBoosterCountTxtInpoUp, Items::doubleGrowBoosterYouHave());
}

void GUiManager::SetBoostersBtn() {
    // A stock of 2 still shows the button, 3 hides it.
    engine::setActive(ghostBuyBtn, Items::ghostBoosterYouHave() < kBoosterBuyLimit);
    engine::setActive(growBuyBtn, Items::doubleGrowBoosterYouHave() < kBoosterBuyLimit);
}

void GUiManager::BuyGhostBooster() {
    // Too few coins end the call without a sound or a refresh. After a purchase the buttons are
    // checked again, since this one may have reached the limit.
    if (!Buy(kGhost)) return;
    ShowBoosterCounts();
    SetBoostersBtn();
    if (AudioManager::instance) AudioManager::instance->Play("upgrade");
}

void GUiManager::BuyDoubleGrowBooster() {
    if (!Buy(kGrow)) return;
    ShowBoosterCounts();
    SetBoostersBtn();
    if (AudioManager::instance) AudioManager::instance->Play("upgrade");
}

// The stock is reduced only after the booster has been started, so a refused call costs nothing.
// It is refused with no stock, outside a running match, for a dead snake, or while the same
// booster is still active.
void GUiManager::UseGhostBooster() {
    if (Items::ghostBoosterYouHave() <= 0) return;
    Player* p = LivePlayer();
    if (!p || p->isUsingGhostBooster) return;
    p->UseGhostBooster();
    Items::setGhostBoosterYouHave(Items::ghostBoosterYouHave() - 1);
    Write(ghostBoosterCountTxtInGame, Items::ghostBoosterYouHave());
}

// Follows the same rules as UseGhostBooster but checks only its own flag, so both boosters can run
// at once.
void GUiManager::UseDoubleGrowBooster() {
    if (Items::doubleGrowBoosterYouHave() <= 0) return;
    Player* p = LivePlayer();
    if (!p || p->isUsingDoubleGrowBooster) return;
    p->UseDoubleGrowBooster();
    Items::setDoubleGrowBoosterYouHave(Items::doubleGrowBoosterYouHave() - 1);
    Write(growBoosterCountTxtInGame, Items::doubleGrowBoosterYouHave());
}
