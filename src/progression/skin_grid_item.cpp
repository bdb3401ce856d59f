/*
 * Fills one shop card and carries out what its controls ask for. Fill copies the skin's data,
 * binds the buttons, draws the parts and shows the controls that match the unlocked sets in Items.
 * Wearing, taking off and buying go to SkinManager, while the social links open a page and unlock
 * the skin themselves after a delay. SetAsUse and SetAsCancel switch a card between owned and
 * worn, and State reads the result back from which controls are active, so control visibility is
 * the card's only record of its state.
 */
#include "progression/skin_grid_item.h"

#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/device/open_url.h"
#include "engine/locale/localization.h"
#include "engine/ui/widgets.h"
#include "progression/items.h"
#include "ui/audio_manager.h"

namespace {

// Each family has its own set because numbers repeat between families: premium 3 and ads 3 are
// different skins.
bool Unlocked(SkinType type, int id) {
    switch (type) {
        case SkinType::premium: return Items::SkinSetContains(Items::unlockedPrimativeSkins(), id);
        case SkinType::veteran: return Items::SkinSetContains(Items::unlockedExperienceSkins(), id);
        case SkinType::unique: return Items::SkinSetContains(Items::unlockedUniqueSkins(), id);
        case SkinType::ads: return Items::SkinSetContains(Items::unlockedAdsSkins(), id);
    }
    return false;
}

void Draw(engine::ui::Image* img, const engine::SpriteRef& s) {
    if (img) img->setSprite(s);
}

}  // namespace

void SkinGridItem::BindControls() {
    // Bound here rather than in the template: a card is a copy, and its controls call this copy.
    auto bind = [](engine::GameObject* o, std::function<void()> f) {
        // Assigning replaces the earlier handler, so filling the same card again does not make one
        // press act twice.
        if (auto* b = o ? o->GetComponent<engine::ui::Button>() : nullptr) b->onClick = {std::move(f)};
    };
    bind(useBtn, [this] { Select(); });
    bind(cancelBtn, [this] { Cancel(); });
    bind(buyBtn, [this] { Buy(); });
    bind(youtube, [this] { OpenYoutube(); });
    bind(twitter, [this] { OpenTwitter(); });
    bind(facebook, [this] { OpenFacebook(); });
}

namespace {
// In the order of SocialMedias.
constexpr const char* kSocialKeys[] = {"social_youtube_url", "social_twitter_url", "social_facebook_url"};
}  // namespace

void SkinGridItem::Fill(const Skin& _skin, SkinType _type, int id, int _cost, const std::string& levelNumber) {
    BindControls();
    skin = _skin;
    type = _type;
    skinId = id;
    cost = _cost;
    if (coinTxt) coinTxt->setText(std::to_string(cost));
    if (levelTxt) levelTxt->setText(engine::Localization::translate("Level") + " " + levelNumber);

    // Everything is hidden first, since the code below only switches controls on and a refilled
    // card would keep those of its previous skin.
    for (engine::GameObject* o : {useBtn, cancelBtn, buyBtn, lockedBtn, lockedAdsBtn, adsBtn, lockedTornament, youtube,
                                  facebook, twitter})
        engine::setActive(o, false);
    Draw(kafa, skin.Kafa);
    Draw(boynuz1, skin.Boynuz);
    Draw(boynuz2, skin.Boynuz);
    for (engine::ui::Image* g : {govde1, govde2, govde3, govde4}) Draw(g, skin.Govde);
    Draw(kuyruk, skin.Kuyruk);
    if (panel) panel->setColor(panels[type == SkinType::unique ? 1 : 0]);
    engine::setActive(uniqueText, type == SkinType::unique);
    // The level text was set above for every type, but it is shown on veteran cards alone.
    engine::setActive(levelTxt ? levelTxt->gameObject() : nullptr, type == SkinType::veteran);

    // A unique skin that is not a tournament prize counts as owned without an entry in the set.
    const bool unlocked = Unlocked(type, id) || (type == SkinType::unique && !skin.isTournament);
    if (unlocked) {
        engine::setActive(useBtn, true);
        return;
    }
    switch (type) {
        case SkinType::premium:
            // Stays on for social reward skins too, so the player can choose between paying and
            // following the link.
            engine::setActive(buyBtn, true);
            if (skin.isSocialReward) {
                // Without the studio's page the link could only fail; the skin is then bought.
                engine::GameObject* social[] = {youtube, twitter, facebook};
                // Indexes both social[] and kSocialKeys, so the two arrays and the SocialMedias
                // enum must keep the same order.
                const int i = int(skin.socialMedia);
                if (!engine::Settings::get(kSocialKeys[i]).empty()) engine::setActive(social[i], true);
            }
            break;
        case SkinType::veteran: engine::setActive(lockedBtn, true); break;
        case SkinType::unique: engine::setActive(lockedTornament, true); break;
        case SkinType::ads: engine::setActive(lockedAdsBtn, true); break;
    }
}

// Counterpart of SetAsCancel: each shows one control and hides the other nine. A new control has
// to be added to both lists and to the one in Fill, or it stays visible after a switch.
void SkinGridItem::SetAsUse() {
    engine::setActive(useBtn, true);
    for (engine::GameObject* o : {cancelBtn, buyBtn, lockedBtn, lockedAdsBtn, adsBtn, lockedTornament, youtube,
                                  facebook, twitter})
        engine::setActive(o, false);
}

void SkinGridItem::SetAsCancel() {
    engine::setActive(cancelBtn, true);
    for (engine::GameObject* o : {useBtn, buyBtn, lockedBtn, lockedAdsBtn, adsBtn, lockedTornament, youtube, facebook,
                                  twitter})
        engine::setActive(o, false);
}

void SkinGridItem::Select() {
    // The type goes along because skinId is unique only within its family.
    if (SkinManager::instance) SkinManager::instance->ChangeMySkin(skinId, int(type));
    if (AudioManager::instance) AudioManager::instance->PlayButtonClick();
}

void SkinGridItem::Cancel() {
    if (SkinManager::instance) SkinManager::instance->CancelMySkin();
}

void SkinGridItem::Buy() {
    if (SkinManager::instance) SkinManager::instance->BuySkin(*this);
}

void SkinGridItem::OpenYoutube() { OpenSocial(kSocialKeys[int(SocialMedias::youtube)]); }
void SkinGridItem::OpenFacebook() { OpenSocial(kSocialKeys[int(SocialMedias::facebook)]); }
void SkinGridItem::OpenTwitter() { OpenSocial(kSocialKeys[int(SocialMedias::twitter)]); }

// A successful open starts a 1.5 second wait before the unlock; whether the player did anything on
// the page is not checked.
void SkinGridItem::OpenSocial(const char* settingKey) {
    // Nothing is given for a page that was never opened.
    if (!engine::UrlOpener::open(engine::Settings::get(settingKey))) {
        engine::Log::warning(std::string("Social link ") + settingKey + " could not be opened; the skin stays locked");
        return;
    }
    Invoke("UnlockSocialMedia", 1.5f, [this] { UnlockSocialMedia(); });
}

// Writes to the premium set whatever the card's type, which fits because Fill shows the social
// controls on premium cards alone. The unlock is stored first and then the skin is put on, so it
// is kept even without a SkinManager.
void SkinGridItem::UnlockSocialMedia() {
    Items::UnlockPrimativeSkin(skinId);
    if (SkinManager::instance) SkinManager::instance->ChangeMySkin(skinId, int(type));
}

// The order of the tests decides when several controls are active. A social reward skin still for
// sale reports "buy", and missing controls count as hidden, so a card without any reports
// "locked".
const char* SkinGridItem::State() const {
    auto shown = [](const engine::GameObject* o) { return o && o->activeSelf(); };
    if (shown(cancelBtn)) return "worn";
    if (shown(useBtn)) return "owned";
    if (shown(buyBtn)) return "buy";
    return "locked";
}

// A new widget pointer must be added here as well, or a copied card would go on changing the
// widget of the card it was copied from.
void SkinGridItem::remapReferences(const engine::CloneMap& m) {
    m.remap(coinTxt, levelTxt);
    m.remap(useBtn, cancelBtn, buyBtn, adsBtn, lockedBtn, lockedAdsBtn, lockedTornament, youtube, facebook, twitter,
            uniqueText);
    for (engine::ui::Image** i : {&kafa, &boynuz1, &boynuz2, &govde1, &govde2, &govde3, &govde4, &kuyruk, &panel})
        *i = m.map(*i);
}
