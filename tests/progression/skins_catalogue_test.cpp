/*
 * Checks the skin lists, how a stored selection becomes the worn skin at start-up, and the random
 * draws. Tests of the selection write the stored number and family first and then call Make, whose
 * world step runs the manager's start-up code. The outcome is compared with the lists through
 * shared sprites. Where several managers are needed in one test, each is destroyed before the next
 * is made. Stored numbers start at 1, while the lists and the sprite lookups count from 0. The
 * colour test needs no manager and reads the catalogue text directly.
 */
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "art/skin_catalogue.h"
#include "engine/media/resources.h"
#include "progression/items.h"
#include "progression/params.h"
#include "progression/skin_manager.h"
#include "profile_fixture.h"

using progression_test::ProfileFixture;

namespace {

struct SkinsFixture : ProfileFixture {
    // The flag has to be set between adding the component and the step, because start-up already
    // acts on it. A selection must likewise be stored before this call.
    SkinManager* Make(bool useSkinManager = true) {
        engine::GameObject* go = world->createObject("SkinManager");
        auto* m = go->AddComponent<SkinManager>();
        m->useSkinManager = useSkinManager;
        world->step();  // Start
        return m;
    }
};

// Compares sprite references and not pixels, which works because a repainted manager hands out the
// same sprites again.
bool SameLook(const Skin& a, const Skin& b) { return a.Kafa == b.Kafa && a.Govde == b.Govde; }

}  // namespace

using SkinsLists = SkinsFixture;

TEST_F(SkinsLists, FamiliesHaveTheirSizesAndEverySkinItsFourSprites) {
    SkinManager* m = Make();
    EXPECT_EQ(SkinManager::instance, m);
    EXPECT_EQ(m->skins.size(), 15u);
    EXPECT_EQ(m->skinsVeteran.size(), 20u);
    EXPECT_EQ(m->skinsUnique.size(), 6u);
    EXPECT_EQ(m->skinsAds.size(), 8u);

    // Collects each head by address, so two skins sharing one sprite count once.
    std::set<const engine::Sprite*> heads;
    auto check = [&](const Skin& s, SkinType type, int number) {
        std::string where = std::string(toString(type)) + " " + std::to_string(number);
        // A failed ASSERT leaves only this lambda. The loops below go on to the next skin, and the
        // incomplete one is missing from the head count.
        ASSERT_TRUE(s.Kafa && s.Govde && s.Boynuz && s.Kuyruk) << where;
        // 64 pixels per world unit: a body part at scale 1 is about one unit wide.
        EXPECT_NEAR(s.Govde->worldSize().x, 1.0f, 0.01f) << where;
        EXPECT_NEAR(s.Kafa->worldSize().x, 1.0f, 0.01f) << where;
        EXPECT_LT(s.Boynuz->worldSize().x, s.Kafa->worldSize().x) << where;
        EXPECT_EQ(s.number, number) << where;
        EXPECT_EQ(s.type, type) << where;
        heads.insert(s.Kafa.get());
    };
    for (size_t i = 0; i < m->skins.size(); ++i) check(m->skins[i], SkinType::premium, int(i) + 1);
    for (size_t i = 0; i < m->skinsVeteran.size(); ++i) check(m->skinsVeteran[i], SkinType::veteran, int(i) + 1);
    for (size_t i = 0; i < m->skinsUnique.size(); ++i) check(m->skinsUnique[i], SkinType::unique, int(i) + 1);
    for (size_t i = 0; i < m->skinsAds.size(); ++i) check(m->skinsAds[i], SkinType::ads, int(i) + 1);
    ASSERT_TRUE(m->defaultSkin.Kafa && m->defaultSkin.Kuyruk);
    EXPECT_TRUE(m->defaultSkin.isDefault());
    heads.insert(m->defaultSkin.Kafa.get());
    // 15 + 20 + 6 + 8 list skins and the default make 50 different heads. One shared sprite would
    // bring the set down to 49.
    EXPECT_EQ(heads.size(), 15u + 20u + 6u + 8u + 1u);
}

TEST_F(SkinsLists, FamilyFlagsAndTournamentSkins) {
    SkinManager* m = Make();
    for (const Skin& s : m->skins) EXPECT_TRUE(s.isPremium);
    for (const Skin& s : m->skinsAds) EXPECT_TRUE(s.isAds);
    for (size_t i = 0; i < m->skinsUnique.size(); ++i) {
        int n = int(i) + 1;
        // Exactly the unique skins 2, 3 and 5 are tournament prizes; the flag must be false on 1,
        // 4 and 6.
        EXPECT_EQ(m->skinsUnique[i].isTournament, n == 2 || n == 3 || n == 5) << "unique " << n;
    }
}

// Two skins painted in the same pattern must not be told apart by a shade alone: the shop
// would show the player two cards of what looks like one skin.
TEST(SkinsCatalogue, SkinsSharingAPatternDifferClearlyInColour) {
    std::optional<std::string> text = engine::Resources::loadText("skins");
    ASSERT_TRUE(text);
    const std::vector<art::SkinLook> looks = art::parseSkinCatalogue(*text);
    // Straight-line distance between two colours in 8-bit red, green and blue. Channels that
    // differ by 30, 40 and 0 are 50 apart.
    auto distance = [](art::Color a, art::Color b) {
        engine::Rgba8 x = art::toRgba8(a), y = art::toRgba8(b);
        double dr = double(x.r) - y.r, dg = double(x.g) - y.g, db = double(x.b) - y.b;
        return std::sqrt(dr * dr + dg * dg + db * db);
    };
    for (size_t i = 0; i < looks.size(); ++i) {
        // Starting at i + 1 compares each pair once and never a skin with itself.
        for (size_t j = i + 1; j < looks.size(); ++j) {
            const art::SkinLook& a = looks[i];
            const art::SkinLook& b = looks[j];
            if (a.pattern != b.pattern) continue;
            // The two distances are added, so one colour may be the same if the other differs
            // enough. Distances of 60 and 40 fail with 100, while 0 and 120 pass.
            EXPECT_GT(distance(a.base, b.base) + distance(a.second, b.second), 110.0)
                << a.name << " and " << b.name << " look alike";
        }
    }
}

TEST_F(SkinsLists, SpritesArePaintedOncePerProcess) {
    SkinManager* first = Make();
    // This reference is kept while the first manager is destroyed. Finding it again in the second
    // one means the sprite was reused and not painted anew.
    engine::SpriteRef head = first->skins[3].Kafa;
    world->destroyImmediate(first->gameObject());
    SkinManager* second = Make();
    EXPECT_EQ(second->skins[3].Kafa, head);
}

// The index here counts from 0, unlike the stored numbers, so 2 means skin number 3. Index 15 is
// one past the last premium skin and -1 is below the first; both give null.
TEST_F(SkinsLists, SpriteLookupByIndexUsesPremiumOrVeteran) {
    SkinManager* m = Make();
    EXPECT_EQ(m->GetKafa(2, SkinType::premium), m->skins[2].Kafa);
    EXPECT_EQ(m->GetGovde(2, SkinType::veteran), m->skinsVeteran[2].Govde);
    // Every other family reads the veteran list.
    EXPECT_EQ(m->GetBoynuz(0, SkinType::ads), m->skinsVeteran[0].Boynuz);
    EXPECT_EQ(m->GetKuyruk(5, SkinType::unique), m->skinsVeteran[5].Kuyruk);
    EXPECT_EQ(m->GetKafa(15, SkinType::premium), nullptr);
    EXPECT_EQ(m->GetKafa(-1, SkinType::veteran), nullptr);
}

using SkinsSelection = SkinsFixture;

TEST_F(SkinsSelection, StoredSelectionIsWornAtStartUp) {
    struct Case {
        int id;
        int type;
        SkinType family;  // ignored when expectDefault
        int number;
        bool expectDefault;
    };
    // Covers the last number of each family (15, 20 and 8, with 5 of 6 for unique). A stored -1
    // means the default skin whatever family stands beside it.
    const Case cases[] = {
        {-1, 0, SkinType::premium, 0, true},  {3, 0, SkinType::premium, 3, false},
        {15, 0, SkinType::premium, 15, false}, {2, 1, SkinType::veteran, 2, false},
        {20, 1, SkinType::veteran, 20, false}, {5, 2, SkinType::unique, 5, false},
        {8, 3, SkinType::ads, 8, false},       {-1, 3, SkinType::ads, 0, true},
    };
    for (const Case& c : cases) {
        Items::setLastSelectedSkinID(c.id);
        Items::setLastSelectedSkinTypeIndex(c.type);
        SkinManager* m = Make();
        if (c.expectDefault) {
            EXPECT_TRUE(SameLook(m->selectedSkin, m->defaultSkin)) << c.id << "/" << c.type;
        } else {
            EXPECT_EQ(m->selectedSkin.type, c.family) << c.id << "/" << c.type;
            EXPECT_EQ(m->selectedSkin.number, c.number) << c.id << "/" << c.type;
            // Turns the number back into a list index: veteran 20 is entry 19.
            EXPECT_TRUE(SameLook(m->selectedSkin, m->ListOf(c.type)->at(size_t(c.number - 1))));
        }
        world->destroyImmediate(m->gameObject());
    }
}

TEST_F(SkinsSelection, FreshProfileWearsTheDefaultSkin) {
    SkinManager* m = Make();
    EXPECT_TRUE(m->selectedSkin.isDefault());
    EXPECT_TRUE(SameLook(m->selectedSkin, m->defaultSkin));
}

// Only a premium number past the end is mended this way. Veteran 21, by contrast, gives the
// default skin and stays stored as it is.
TEST_F(SkinsSelection, PremiumNumberAboveFifteenFallsBackToOneAndIsStored) {
    Items::setLastSelectedSkinID(16);
    Items::setLastSelectedSkinTypeIndex(0);
    SkinManager* m = Make();
    EXPECT_EQ(m->selectedSkin.type, SkinType::premium);
    EXPECT_EQ(m->selectedSkin.number, 1);
    EXPECT_EQ(Items::lastSelectedSkinID(), 1);
}

TEST_F(SkinsSelection, BadStoredValueWearsTheDefaultSkin) {
    struct Case {
        int id;
        int type;
    };
    // 21, 7 and 9 are each one past the end of their family, 0 and -5 lie below the first number,
    // and families 4, -1 and 99 do not exist. -5 is not treated like -1: it also leads to the
    // default skin, but with a log message.
    const Case cases[] = {{21, 1}, {7, 2}, {9, 3}, {0, 0}, {-5, 1}, {3, 4}, {3, -1}, {1, 99}};
    for (const Case& c : cases) {
        Items::setLastSelectedSkinID(c.id);
        Items::setLastSelectedSkinTypeIndex(c.type);
        // Cleared for each case, so a message from the previous one cannot satisfy the check.
        engine::Log::clear();
        SkinManager* m = Make();
        EXPECT_TRUE(m->selectedSkin.isDefault()) << c.id << "/" << c.type;
        EXPECT_TRUE(engine::Log::contains("wearing the default skin")) << c.id << "/" << c.type;
        // The stored value is left for the player to change.
        EXPECT_EQ(Items::lastSelectedSkinID(), c.id);
        world->destroyImmediate(m->gameObject());
    }
}

TEST_F(SkinsSelection, WithoutTheSkinManagerThePlayerWearsARandomSkin) {
    Items::setLastSelectedSkinID(3);
    Items::setLastSelectedSkinTypeIndex(0);
    int notPremium3 = 0;
    for (int i = 0; i < 20; ++i) {
        SkinManager* m = Make(false);
        if (!(m->selectedSkin.type == SkinType::premium && m->selectedSkin.number == 3)) ++notPremium3;
        world->destroyImmediate(m->gameObject());
    }
    // A random draw may hit premium 3 by itself, so a few matches are allowed. Wearing the stored
    // skin every time would leave the count at 0.
    EXPECT_GT(notPremium3, 10);
}

using SkinsRandom = SkinsFixture;

// The four shares add up to 1, so unique skins are left with none. At 20000 draws the spread of a
// share is below 0.004, which makes the tolerance of 0.015 wide enough for chance but tight enough
// to notice a changed share.
TEST_F(SkinsRandom, BotsDrawFamiliesInTheGivenShares) {
    SkinManager* m = Make();
    const int draws = 20000;
    std::map<std::string, int> counts;
    std::set<int> premiumNumbers;
    for (int i = 0; i < draws; ++i) {
        const Skin& s = m->GetRandomSkin();
        // The default skin is counted under its own name before its type is looked at, so it does
        // not swell one of the families.
        counts[s.isDefault() ? "default" : toString(s.type)] += 1;
        if (!s.isDefault() && s.type == SkinType::premium) premiumNumbers.insert(s.number);
    }
    EXPECT_NEAR(counts["ads"] / double(draws), 0.15, 0.015);
    EXPECT_NEAR(counts["default"] / double(draws), 0.25, 0.015);
    EXPECT_NEAR(counts["premium"] / double(draws), 0.40, 0.015);
    EXPECT_NEAR(counts["veteran"] / double(draws), 0.20, 0.015);
    EXPECT_EQ(counts["unique"], 0);
    // About 8000 draws are premium, so a number that never turns up points to a draw that skips
    // part of the list.
    EXPECT_EQ(premiumNumbers.size(), 15u);
}

TEST_F(SkinsRandom, BossBattleDrawsOnlyPremiumSkins) {
    SkinManager* m = Make();
    // Set after start-up and before the draws, so the flag has to be read at the time of each
    // draw. It rules out the default skin as well as the other families.
    Params::isBossBattle = true;
    std::set<int> numbers;
    for (int i = 0; i < 2000; ++i) {
        const Skin& s = m->GetRandomSkin();
        ASSERT_FALSE(s.isDefault());
        ASSERT_EQ(s.type, SkinType::premium);
        numbers.insert(s.number);
    }
    EXPECT_EQ(numbers.size(), 15u);
}

TEST_F(SkinsRandom, SameSeedSameSkins) {
    SkinManager* m = Make();
    auto sequence = [&] {
        // Seeding inside the lambda starts the game's generator afresh on each call. Without it
        // the second sequence would continue where the first one ended.
        engine::Random::game().setSeed(99);
        std::string s;
        for (int i = 0; i < 50; ++i) {
            const Skin& k = m->GetRandomSkin();
            // Writes family and number together, such as "1:4 " for veteran 4, so equal numbers
            // from different families do not pass as the same skin.
            s += std::to_string(int(k.type)) + ":" + std::to_string(k.number) + " ";
        }
        return s;
    };
    EXPECT_EQ(sequence(), sequence());
}
