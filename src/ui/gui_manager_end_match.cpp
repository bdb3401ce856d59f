// The experience popups at the end of a match.
#include <string>

#include "engine/media/particles.h"
#include "engine/ui/widgets.h"
#include "progression/items.h"
#include "progression/params.h"
#include "progression/prefs.h"
#include "progression/skin_manager.h"
#include "progression/unlock_snake_controller.h"
#include "ui/audio_manager.h"
#include "ui/gui_manager.h"

namespace {
constexpr int kLevelReward = 50;

void Say(engine::ui::Text* t, const std::string& s) {
    if (t) t->setText(s);
}

// Null without a skin manager; callers treat that as an empty list.
const std::vector<Skin>* VeteranSkins() { return SkinManager::instance ? &SkinManager::instance->skinsVeteran : nullptr; }
}  // namespace

void GUiManager::SetDoubleXpPopUp(bool open, int earnedXP) {
    // Runs before the early return below, so the counter is reloaded on closing as well.
    Params::unlockAdsSkinCounter = Prefs::GetInt("adsSkinCounter", 0);
    // Opening and closing alike: the first call that finds the third match opens the offer.
    if (UnlockSnakeController::instance) UnlockSnakeController::instance->ShowOfferIfDue();
    engine::setActive(doubleXpPopup, open);
    if (!open) return;
    Say(earnedXPTxtOnDoublePopup, "+" + std::to_string(earnedXP) + " XP");
    // The choice in numbers: 30 earned shows +60 for accepting and +30 for declining.
    Say(yesDoubleXpTxt, "+" + std::to_string(2 * earnedXP));
    Say(noDoubleXpTxt, "+" + std::to_string(earnedXP));
}

void GUiManager::ShowXpLevelReachedPopUp(int reachedXpLevel, bool withNewSkin) {
    const int L = reachedXpLevel;
    engine::setActive(xpLevelStarImage, !withNewSkin);
    if (earnedSkinImage) engine::setActive(earnedSkinImage->gameObject(), withNewSkin);
    Say(reachedXpLevelText, std::to_string(L));
    Say(rewordForNewXpLevelText, std::to_string(kLevelReward));
    // The coins are paid by this display call itself, so it must run once per level reached; a
    // second call pays another 50.
    Items::setCoinCountPlayerHas(Items::coinCountPlayerHas() + kLevelReward);
    // Integer division finds the next multiple of 5: level 7 gives 10, and level 10 gives 15.
    Say(nextXPSkinText, std::to_string(L / 5 * 5 + 5));
    // Lights one image per level since the last multiple of 5: level 7 lights two, level 10 none.
    for (size_t i = 0; i < newSkinProgresImages.size(); ++i)
        if (newSkinProgresImages[i])
            newSkinProgresImages[i]->setColor(int(i) < L % 5 ? newSkinProgresActiveColor : newSkinProgresPassiveColor);

    const std::vector<Skin>* veteran = VeteranSkins();
    const int count = veteran ? int(veteran->size()) : 0;
    // Skins are indexed by fives, so level 7 shows index 1 as the next one. Both the stored level
    // and the reached one must lie within the list.
    if (newxtXpSkinImage && Items::currentXpLevel() / 5 < count && L / 5 < count)
        newxtXpSkinImage->setSprite((*veteran)[size_t(L / 5)].Kafa);
    // The skin just earned is one index lower: level 5 gives index 0. The lower bound keeps levels
    // 1 to 4 from producing index -1.
    if (withNewSkin && earnedSkinImage && L / 5 >= 1 && L / 5 <= count)
        earnedSkinImage->setSprite((*veteran)[size_t(L / 5 - 1)].Kafa);
    // No veteran skin is left to come.
    if (L / 5 >= count) engine::setActive(nextSkinGos, false);

    // The popup opens without its close control; PlayCoinParticle brings it back a second later,
    // so that call must not be dropped.
    engine::setActive(closeBtnLevelReached, false);
    engine::setActive(popUpxpLevelReached, true);
    if (AudioManager::instance) AudioManager::instance->Play("newLevel");
    Invoke("PlayCoinParticle", 1.0f);
}

void GUiManager::PlayCoinParticle() {
    // The burst is optional, but the close control is shown either way, or the popup could not be
    // closed with it.
    if (coinParticleNewXpLevel) coinParticleNewXpLevel->Play();
    engine::setActive(closeBtnLevelReached, true);
}
