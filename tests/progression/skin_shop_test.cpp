// The skin shop in the real main scene: card states, buying, wearing, cancelling and the
// selection coming back when the scene is loaded again.
#include <string>
#include <vector>

#include "../match/match_fixture.h"
#include "engine/core/settings.h"
#include "engine/device/open_url.h"
#include "engine/ui/widgets.h"
#include "match/match_dump.h"
#include "progression/skin_grid_item.h"
#include "progression/skin_manager.h"
#include "ui/gui_manager.h"

using match_test::MatchWorld;

namespace {

constexpr const char* kShop = "Canvas/SkinShop";

// Each test gets its own match world. The helpers look up the manager and the cards on every call,
// so they follow the current scene. A card reference taken before reload() belongs to the earlier
// scene and has to be fetched again.
struct SkinShop : ::testing::Test {
    // One match behind the player: the menu's skin button shows from then on.
    std::unique_ptr<MatchWorld> m = std::make_unique<MatchWorld>(20240611, [] { Prefs::SetInt("battleCount", 1); });

    // Lets the scene's start-up code run before a test looks at the cards.
    void SetUp() override { m->step(2); }
    SkinManager& skins() const { return *SkinManager::instance; }
    // Card numbers start at 1, while the skin lists start at 0: premium card 3 belongs to
    // skins[2].
    SkinGridItem& card(SkinType t, int id) const {
        SkinGridItem* c = skins().CardOf(int(t), id);
        EXPECT_NE(c, nullptr) << toString(t) << " " << id;
        return *c;
    }
    std::string state(SkinType t, int id) const { return card(t, id).State(); }
    // A finger on a card's control: the shop opened from the menu, the family's tab chosen.
    bool tap(SkinType t, engine::GameObject* control) {
        // Indexed by the SkinType value, so the order must stay premium, veteran, unique, ads.
        static const char* tabs[] = {"PremiumTab", "VeteranTab", "UniqueTab", "AdsTab"};
        // The menu button is pressed only while the shop is closed, which allows several taps in a
        // row. The result is false as soon as one step fails, including a null control or one
        // without a Button.
        if (!m->shown(kShop) && !m->press("Canvas/MainMenu/SkinButton")) return false;
        if (!m->press(std::string(kShop) + "/" + tabs[int(t)])) return false;
        auto* b = control ? control->GetComponent<engine::ui::Button>() : nullptr;
        return b && b->press();
    }
    // What a later start-up (or the next match's scene) shows.
    void reload() {
        // The stored profile stays as it is while the scene is built again, so whatever a card
        // shows afterwards was read back from storage.
        m->world->loadSceneNow("main");
        m->step(2);
    }
    const engine::Sprite* buttonHead() const {
        return GameManager::instance->guiManager->skinButtonKafa->sprite.get();
    }
};

// Keeps the order of the cards, so entry i is the state of skin number i + 1.
std::vector<std::string> States(const SkinManager& s, SkinType t) {
    std::vector<std::string> out;
    for (const SkinGridItem* c : *s.CardsOf(int(t))) out.push_back(c->State());
    return out;
}

}  // namespace

TEST_F(SkinShop, FreshProfileShowsEveryFamilyLockedButTheFreeUniqueSkins) {
    EXPECT_EQ(skins().premiumSkinItems.size(), skins().skins.size());
    EXPECT_EQ(skins().veteranSkinItems.size(), skins().skinsVeteran.size());
    for (const std::string& s : States(skins(), SkinType::premium)) EXPECT_EQ(s, "buy");
    for (const std::string& s : States(skins(), SkinType::veteran)) EXPECT_EQ(s, "locked");
    for (const std::string& s : States(skins(), SkinType::ads)) EXPECT_EQ(s, "locked");
    // Unique skins are owned from the start unless they are tournament prizes, so the expected
    // state is taken from each skin's own flag.
    std::vector<std::string> unique = States(skins(), SkinType::unique);
    for (size_t i = 0; i < unique.size(); ++i)
        EXPECT_EQ(unique[i], skins().skinsUnique[i].isTournament ? "locked" : "owned") << "unique " << i + 1;
    EXPECT_TRUE(skins().selectedSkin.isDefault());
    EXPECT_EQ(buttonHead(), skins().defaultSkin.Kafa.get());
    // Prices come from the price list; veteran cards carry the fixed price and show the level.
    EXPECT_EQ(card(SkinType::premium, 1).cost, skins().costs[0]);
    EXPECT_EQ(card(SkinType::veteran, 3).cost, 10000);
    EXPECT_EQ(card(SkinType::veteran, 3).levelTxt->text(), "Level 15");
}

TEST_F(SkinShop, BuyingTakesThePriceUnlocksAndWearsTheSkin) {
    Items::setCoinCountPlayerHas(250);
    // Overrides the listed price on this card only, which fixes the sum at 250 - 200 = 50 whatever
    // the price list says.
    card(SkinType::premium, 3).cost = 200;
    const std::string shopCoins = std::string(kShop) + "/Coins/Count";
    ASSERT_TRUE(m->press("Canvas/MainMenu/SkinButton"));
    // The coin label in the shop catches up during a step, so it is read only after one, here and
    // after the purchase.
    m->step();
    EXPECT_EQ(match_test::TextAt(*m, shopCoins), "250");  // the menu's count lies under the shop
    ASSERT_TRUE(tap(SkinType::premium, card(SkinType::premium, 3).buyBtn));
    EXPECT_EQ(Items::coinCountPlayerHas(), 50);
    m->step();
    EXPECT_EQ(match_test::TextAt(*m, shopCoins), "50");
    // The new number is appended with its closing underscore: "_0_" becomes "_0_3_".
    EXPECT_EQ(Items::unlockedPrimativeSkins(), "_0_3_");
    EXPECT_EQ(state(SkinType::premium, 3), "worn");
    EXPECT_EQ(Items::lastSelectedSkinID(), 3);
    EXPECT_EQ(Items::lastSelectedSkinTypeIndex(), 0);
    EXPECT_EQ(buttonHead(), skins().skins[2].Kafa.get());
    // The dump lists cards from 0, so entry 2 is the skin just bought and entry 3 is its
    // neighbour, which must still be for sale.
    nlohmann::ordered_json shop = dumpGame()["shop"];
    EXPECT_EQ(shop["selectedSkin"], (nlohmann::ordered_json{{"family", "premium"}, {"number", 3}}));
    EXPECT_EQ(shop["premium"][2]["state"], "worn");
    EXPECT_EQ(shop["premium"][3]["state"], "buy");
    EXPECT_EQ(shop["coinCountPlayerHas"], 50);
    reload();
    EXPECT_EQ(state(SkinType::premium, 3), "worn");
    EXPECT_EQ(skins().selectedSkin.Kafa, skins().skins[2].Kafa);
}

TEST_F(SkinShop, APurchaseThatCannotBeAffordedChangesNothing) {
    struct Case {
        int coins, cost;
    };
    // One coin short, no coins at all, and a price of 1 << 30 (1073741824) far above the purse.
    for (Case c : {Case{199, 200}, Case{0, 1}, Case{5000, 1 << 30}}) {
        Items::setCoinCountPlayerHas(c.coins);
        SkinGridItem& item = card(SkinType::premium, 4);
        item.cost = c.cost;
        // Called directly and not through the card's button, so the refusal has to come from
        // BuySkin itself.
        skins().BuySkin(item);
        EXPECT_EQ(Items::coinCountPlayerHas(), c.coins);
        EXPECT_EQ(Items::unlockedPrimativeSkins(), "_0_");
        EXPECT_EQ(state(SkinType::premium, 4), "buy");
        EXPECT_EQ(Items::lastSelectedSkinID(), -1);
        EXPECT_TRUE(skins().selectedSkin.isDefault());
    }
    // Only premium skins are sold, however many coins there are.
    Items::setCoinCountPlayerHas(100000);
    skins().BuySkin(card(SkinType::veteran, 1));
    EXPECT_EQ(Items::coinCountPlayerHas(), 100000);
    EXPECT_EQ(state(SkinType::veteran, 1), "locked");
}

TEST_F(SkinShop, WearingMovesTheWornCardAndTheSelectionComesBack) {
    // These calls write to the stored lists. The reload is what turns the cards from locked or for
    // sale into owned ones.
    Items::UnlockPrimativeSkin(3);
    Items::UnlockExperienceSkin(2);
    reload();
    ASSERT_TRUE(tap(SkinType::premium, card(SkinType::premium, 3).useBtn));
    EXPECT_EQ(state(SkinType::premium, 3), "worn");
    ASSERT_TRUE(tap(SkinType::veteran, card(SkinType::veteran, 2).useBtn));
    // Only one card is worn across all families: putting on a veteran skin returns the premium one
    // to owned.
    EXPECT_EQ(state(SkinType::premium, 3), "owned");
    EXPECT_EQ(state(SkinType::veteran, 2), "worn");
    EXPECT_EQ(Items::lastSelectedSkinID(), 2);
    EXPECT_EQ(Items::lastSelectedSkinTypeIndex(), 1);
    reload();
    EXPECT_EQ(state(SkinType::veteran, 2), "worn");
    EXPECT_EQ(state(SkinType::premium, 3), "owned");
    EXPECT_EQ(skins().selectedSkin.Kafa, skins().skinsVeteran[1].Kafa);
    EXPECT_EQ(buttonHead(), skins().skinsVeteran[1].Kafa.get());

    // Taking it off goes back to the default skin, the stored family stays.
    ASSERT_TRUE(tap(SkinType::veteran, card(SkinType::veteran, 2).cancelBtn));
    // Taking a skin off stores -1 as the number but leaves the family at 1, so the -1 alone has to
    // mean the default skin after a reload.
    EXPECT_EQ(state(SkinType::veteran, 2), "owned");
    EXPECT_EQ(Items::lastSelectedSkinID(), -1);
    EXPECT_EQ(Items::lastSelectedSkinTypeIndex(), 1);
    EXPECT_EQ(buttonHead(), skins().defaultSkin.Kafa.get());
    reload();
    EXPECT_TRUE(skins().selectedSkin.isDefault());
    EXPECT_EQ(state(SkinType::veteran, 2), "owned");
}

// Premium has 15 skins, so 16 is the first number past the end. At start-up it is replaced by 1,
// and the replacement is also stored.
TEST_F(SkinShop, StoredSelectionsThatDoNotExistAreMended) {
    Items::setLastSelectedSkinTypeIndex(0);
    Items::setLastSelectedSkinID(16);
    reload();
    EXPECT_EQ(Items::lastSelectedSkinID(), 1);
    EXPECT_EQ(state(SkinType::premium, 1), "worn");
    EXPECT_EQ(skins().selectedSkin.Kafa, skins().skins[0].Kafa);

    // Selecting a skin that is not in the lists keeps the current one and stores nothing.
    for (auto [id, type] : {std::pair{0, 1}, std::pair{99, 3}, std::pair{1, 7}}) {
        // The pairs are number 0, below the first veteran skin, number 99, beyond the last ads
        // skin, and family 7, which does not exist. Each is refused before anything is written, so
        // the worn card stays too.
        skins().ChangeMySkin(id, type);
        EXPECT_EQ(Items::lastSelectedSkinID(), 1);
        EXPECT_EQ(Items::lastSelectedSkinTypeIndex(), 0);
        EXPECT_EQ(state(SkinType::premium, 1), "worn");
    }
}

TEST_F(SkinShop, UnlocksEarnedElsewhereSelectTheSkin) {
    // A reward both unlocks the skin and puts it on. The ads reward that follows must therefore
    // take the worn state away from the unique skin.
    skins().GetSkinForTournament(3);
    EXPECT_EQ(Items::unlockedUniqueSkins().find("_3_") != std::string::npos, true);
    EXPECT_EQ(state(SkinType::unique, 3), "worn");
    skins().GetSkinForAds_4();
    EXPECT_TRUE(Items::SkinSetContains(Items::unlockedAdsSkins(), 4));
    EXPECT_EQ(state(SkinType::unique, 3), "owned");
    EXPECT_EQ(state(SkinType::ads, 4), "worn");
    EXPECT_EQ(Items::lastSelectedSkinTypeIndex(), 3);
}

TEST_F(SkinShop, ASocialLinkShowsWithItsPageOpensItAndUnlocksTheSkinLater) {
    // The card is found by its flags and not by a fixed number, so the catalogue may be reordered.
    // The -1 survives if no such skin exists, and the assertion stops the test before it is used
    // as a card number.
    int social = -1;
    for (size_t i = 0; i < skins().skins.size(); ++i)
        if (skins().skins[i].isSocialReward && skins().skins[i].socialMedia == SocialMedias::youtube) social = int(i) + 1;
    ASSERT_GT(social, 0);
    // Without the studio's page there is no link to press: the skin is bought like the others.
    engine::Settings::set("social_youtube_url", "");
    // Whether the link shows is decided while the scene loads, so each change of the address needs
    // a reload to reach the card.
    reload();
    EXPECT_FALSE(card(SkinType::premium, social).youtube->activeSelf());
    EXPECT_EQ(state(SkinType::premium, social), "buy");

    engine::Settings::set("social_youtube_url", "https://video.example/hornsnake");
    reload();
    SkinGridItem& item = card(SkinType::premium, social);
    ASSERT_TRUE(item.youtube->activeSelf());
    EXPECT_FALSE(item.facebook->activeSelf());

    // A page that cannot be opened gives nothing.
    engine::Settings::set("social_youtube_url", "");
    // The address was cleared without a reload, so the link is still there to press but has no
    // page to open. Two seconds are longer than the delay of a successful visit, so a late unlock
    // would be seen.
    ASSERT_TRUE(tap(SkinType::premium, item.youtube));
    m->seconds(2);
    EXPECT_EQ(state(SkinType::premium, social), "buy");

    engine::Settings::set("social_youtube_url", "https://video.example/hornsnake");
    ASSERT_TRUE(tap(SkinType::premium, item.youtube));
    ASSERT_FALSE(engine::UrlOpener::opened().empty());
    EXPECT_EQ(engine::UrlOpener::opened().back(), "https://video.example/hornsnake");
    // Brackets the delay between opening the page and the unlock: still for sale after 1.3
    // seconds, worn after 1.7.
    m->seconds(1.3f);
    EXPECT_EQ(state(SkinType::premium, social), "buy");
    m->seconds(0.4f);
    EXPECT_EQ(state(SkinType::premium, social), "worn");
    EXPECT_TRUE(Items::SkinSetContains(Items::unlockedPrimativeSkins(), social));
    // Settings outlive the test's world, so the address is cleared again for whatever runs next.
    engine::Settings::set("social_youtube_url", "");
}
