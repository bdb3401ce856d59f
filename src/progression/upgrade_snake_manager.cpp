/*
 * Sells four permanent upgrade tracks for coins and keeps their labels and buttons in step with
 * the stored values. Levels and prices live in Params and the coins in Items, so this component
 * holds only references to the widgets. CheckAllUpgrades redraws the whole screen. A purchase
 * through Upgrade checks CanBuy, writes the new values, redraws its own track, then refreshes
 * every button, because the coins spent may put other tracks out of reach.
 */
#include "progression/upgrade_snake_manager.h"

#include <string>

#include "engine/locale/localization.h"
#include "engine/ui/widgets.h"
#include "progression/items.h"
#include "progression/params.h"
#include "ui/audio_manager.h"
#include "ui/ui_burst.h"
#include "ui/vibration_manager.h"

// Tracks count from 1 and the array from 0, hence the shift by one. A track outside 1 to 4 gives
// null, as does a label that was not set, so callers test the result.
engine::ui::Text* UpgradeSnakeManager::LevelLabel(int track) const {
    const std::array<engine::ui::Text*, kTracks> labels{upgradeLevel_1, upgradeLevel_2, upgradeLevel_3,
                                                        upgradeLevel_4};
    return track >= 1 && track <= kTracks ? labels[track - 1] : nullptr;
}

engine::ui::Text* UpgradeSnakeManager::PriceLabel(int track) const {
    const std::array<engine::ui::Text*, kTracks> labels{upgradePrice_1, upgradePrice_2, upgradePrice_3,
                                                        upgradePrice_4};
    return track >= 1 && track <= kTracks ? labels[track - 1] : nullptr;
}

engine::ui::Button* UpgradeSnakeManager::ButtonOf(int track) const {
    return track >= 1 && size_t(track) <= upgradeButtons.size() ? upgradeButtons[track - 1] : nullptr;
}

bool UpgradeSnakeManager::CanBuy(int track) {
    if (track < 1 || track > kTracks) return false;
    return Params::currentLevelUpgrade(track) < kMaxLevel &&
           Items::coinCountPlayerHas() >= Params::currentPriceUpgrade(track);
}

// Only switches a button off, at the top level. Switching one on again is left to
// CheckButtonStatus, which callers run afterwards.
void UpgradeSnakeManager::ShowTrack(int track) {
    int level = Params::currentLevelUpgrade(track);
    if (engine::ui::Text* t = LevelLabel(track))
        t->setText(engine::Localization::translate("Level") + " " + std::to_string(level));
    if (engine::ui::Text* t = PriceLabel(track))
        t->setText(level >= kMaxLevel ? std::string("MAX") : std::to_string(Params::currentPriceUpgrade(track)));
    if (level >= kMaxLevel)
        if (engine::ui::Button* b = ButtonOf(track)) b->interactable = false;
}

void UpgradeSnakeManager::CheckAllUpgrades() {
    for (int track = 1; track <= kTracks; ++track) ShowTrack(track);
    CheckButtonStatus();
}

void UpgradeSnakeManager::CheckButtonStatus() {
    if (coinsLabel) coinsLabel->setText(std::to_string(Items::coinCountPlayerHas()));
    for (int track = 1; track <= kTracks; ++track)
        if (engine::ui::Button* b = ButtonOf(track)) b->interactable = CanBuy(track);
}

bool UpgradeSnakeManager::Upgrade(int track) {
    if (!CanBuy(track)) return false;
    // Read once before the writes: the same figure is taken from the coins and is the base of the
    // next price. A level bought at 40 makes the following one cost 50.
    int price = Params::currentPriceUpgrade(track);
    Items::setCoinCountPlayerHas(Items::coinCountPlayerHas() - price);
    Params::setCurrentLevelUpgrade(track, Params::currentLevelUpgrade(track) + 1);
    Params::setCurrentPriceUpgrade(track, price + 10);
    ShowTrack(track);
    // The list of bursts may be shorter than the tracks or hold nulls; the purchase stands without
    // its effect.
    if (size_t(track) <= fx.size() && fx[track - 1]) fx[track - 1]->Play();
    if (VibrationManager::instance) VibrationManager::instance->VibroLight();
    if (AudioManager::instance) AudioManager::instance->Play("upgrade");
    CheckButtonStatus();
    return true;
}

void UpgradeSnakeManager::remapReferences(const engine::CloneMap& m) {
    m.remap(upgradeLevel_1, upgradeLevel_2, upgradeLevel_3, upgradeLevel_4, upgradePrice_1, upgradePrice_2,
            upgradePrice_3, upgradePrice_4);
    m.remapEach(upgradeButtons);
    m.remapEach(fx);
    m.remap(coinsLabel);
}
