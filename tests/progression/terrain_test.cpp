/*
 * Drives land selection and land building in a live world: a game mode and a stored match count go
 * in, and the active land objects, Params and the stored preferences are read back. Both test
 * names are aliases of one fixture, which links a match driver to a terrain object before a test
 * body runs. The selection tests set count or mode first and then call SetTerrain, because the
 * choice is made inside that call. The building tests look at the renderers under a land instead:
 * position, scale, sorting order and sprite pixels.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/media/sprite_renderer.h"
#include "match/game_manager.h"
#include "progression/params.h"
#include "progression/prefs.h"
#include "progression/terrain_manager.h"
#include "profile_fixture.h"

using progression_test::ProfileFixture;

namespace {

struct TerrainFixture : ProfileFixture {
    GameManager* gm = nullptr;
    TerrainManager* terrain = nullptr;

    void SetUp() override {
        ProfileFixture::SetUp();
        gm = world->createObject("GameManager")->AddComponent<GameManager>();
        terrain = world->createObject("Terrain")->AddComponent<TerrainManager>();
        gm->TerrainManager = terrain;
    }

    // A null land counts as inactive, so an empty slot lowers the count of active lands instead of
    // crashing the test.
    bool Active(engine::GameObject* o) const { return o && o->activeSelf(); }
    int ActiveClassicCount() const {
        return int(std::count_if(terrain->classicLands.begin(), terrain->classicLands.end(),
                                 [this](engine::GameObject* o) { return Active(o); }));
    }
};

struct Bounds {
    // The box starts inside out, so the first matching renderer sets all four edges. With no match
    // it stays that way, and a minX of 1e9 then fails the check against 0.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
};

// The world rectangle covered by the renderers of a land with the given sorting order.
Bounds Covered(engine::GameObject* land, int order) {
    Bounds b;
    std::vector<engine::SpriteRenderer*> renderers;
    land->GetComponentsInChildren(renderers);
    for (auto* r : renderers) {
        // Other orders are skipped because the edge, at kSortingOrder + 1, would widen the box and
        // hide a gap in the tiles.
        if (r->sortingOrder != order || !r->sprite) continue;
        engine::Vec3 p = r->gameObject()->transform.position();
        engine::Vec3 s = r->gameObject()->transform.lossyScale();
        engine::Vec2 size = r->sprite->worldSize();
        // Half extents around the centre, without rotation: a sprite 10 wide at scale 2 centred on
        // x = 5 covers -5 to 15.
        float hx = size.x * s.x * 0.5f, hy = size.y * s.y * 0.5f;
        b.minX = std::min(b.minX, p.x - hx);
        b.maxX = std::max(b.maxX, p.x + hx);
        b.minY = std::min(b.minY, p.y - hy);
        b.maxY = std::max(b.maxY, p.y + hy);
    }
    return b;
}

}  // namespace

using TerrainChoice = TerrainFixture;

TEST_F(TerrainChoice, FinishedMatchesPickTheLand) {
    struct Case {
        int battles;
        int land;
        int countToNextLevel;
    };
    // Each land has two rows, its first and last match count. Lands 0 and 1 last five matches each
    // and lands 2 to 5 ten each, so an off-by-one at a border breaks a row.
    const Case cases[] = {{0, 0, 5},   {4, 0, 5},   {5, 1, 5},   {9, 1, 5},   {10, 2, 10}, {19, 2, 10},
                          {20, 3, 10}, {29, 3, 10}, {30, 4, 10}, {39, 4, 10}, {40, 5, 10}, {49, 5, 10}};
    for (const Case& c : cases) {
        Prefs::SetInt("battleCount", c.battles);
        terrain->SetTerrain();
        EXPECT_EQ(Params::battleCount, c.battles);
        EXPECT_EQ(terrain->ShownClassicLand(), c.land) << c.battles;
        // All cases share one terrain object, so this also proves that the land of the previous
        // case was switched off.
        EXPECT_EQ(ActiveClassicCount(), 1) << c.battles;
        EXPECT_EQ(Params::countToNextLevel, c.countToNextLevel) << c.battles;
        // Below five matches no key is stored, so the default of 5 is what answers for the first
        // rows.
        EXPECT_EQ(Prefs::GetInt("countToNextLevel", 5), c.countToNextLevel) << c.battles;
    }
}

TEST_F(TerrainChoice, BelowFiveMatchesNothingChanges) {
    world->step();  // Start picks the land
    EXPECT_EQ(terrain->ShownClassicLand(), 0);
    EXPECT_FALSE(Prefs::HasKey("countToNextLevel"));
    // 7 is neither of the steps the selection sets itself (5 or 10), so finding it in Params and
    // in the store shows that it was read in and not overwritten.
    Prefs::SetInt("countToNextLevel", 7);
    Prefs::SetInt("battleCount", 3);
    terrain->SetTerrain();
    EXPECT_EQ(Params::countToNextLevel, 7);
    EXPECT_EQ(Prefs::GetInt("countToNextLevel", 0), 7);
    EXPECT_EQ(terrain->ShownClassicLand(), 0);
}

TEST_F(TerrainChoice, FiftyOrMoreMatchesPicksAnyClassicLandAnew) {
    Prefs::SetInt("battleCount", 50);
    Prefs::SetInt("countToNextLevel", 10);
    std::set<int> seen;
    // If the six lands are equally likely, the chance that 200 draws miss one is far below one in
    // a billion, so the size check below is stable.
    for (int i = 0; i < 200; ++i) {
        terrain->SetTerrain();
        ASSERT_EQ(ActiveClassicCount(), 1);
        seen.insert(terrain->ShownClassicLand());
    }
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(Prefs::GetInt("countToNextLevel", 0), 10);
}

TEST_F(TerrainChoice, RandomLandFollowsTheGameSeed) {
    Prefs::SetInt("battleCount", 73);
    // Reseeds the game generator and records twelve choices. A choice that drew from the looks
    // generator would differ between the two runs with seed 7, since that generator is not
    // reseeded here.
    auto lands = [&](uint64_t seed) {
        engine::Random::game().setSeed(seed);
        std::vector<int> shown;
        for (int i = 0; i < 12; ++i) {
            engine::Random::looks().nextU32();  // effects never change the land
            terrain->SetTerrain();
            shown.push_back(terrain->ShownClassicLand());
        }
        return shown;
    };
    std::vector<int> first = lands(7);
    EXPECT_EQ(lands(7), first);
    EXPECT_NE(lands(8), first);
}

TEST_F(TerrainChoice, BattleRoyaleAndBossShowTheirOwnLand) {
    // In a quick match 12 would give classic land 2, so a classic count of zero shows that the
    // mode outranks the match count.
    Prefs::SetInt("battleCount", 12);
    gm->_GameMode = GameMode::BattleRoyale;
    terrain->SetTerrain();
    EXPECT_EQ(ActiveClassicCount(), 0);
    EXPECT_TRUE(Active(terrain->brLands[0]));
    // The count still sets the matches per location step.
    EXPECT_EQ(Params::battleCount, 12);
    EXPECT_EQ(Params::countToNextLevel, 10);

    gm->_GameMode = GameMode::Boss;
    terrain->SetTerrain();
    EXPECT_EQ(ActiveClassicCount(), 0);
    EXPECT_TRUE(Active(terrain->bossLands[0]));
}

TEST_F(TerrainChoice, QuickMatchAfterBossShowsOnlyTheClassicLand) {
    Prefs::SetInt("battleCount", 12);
    // The boss land is shown first so that the switch back has something to hide; 12 matches then
    // lead to land 2.
    gm->_GameMode = GameMode::Boss;
    terrain->SetTerrain();
    gm->_GameMode = GameMode::FastGame;
    terrain->SetTerrain();
    EXPECT_EQ(terrain->ShownClassicLand(), 2);
    EXPECT_FALSE(Active(terrain->bossLands[0]));
}

using TerrainLands = TerrainFixture;

TEST_F(TerrainLands, TilesCoverTheArenaAndTheEdgeLiesOutside) {
    struct Case {
        GameMode mode;
        float size;
    };
    // The field is a square from 0 to size on both axes, and each mode has its own size. No match
    // count is stored, so the quick match uses classic land 0.
    for (Case c : {Case{GameMode::FastGame, 100}, Case{GameMode::BattleRoyale, 150}, Case{GameMode::Boss, 40}}) {
        gm->_GameMode = c.mode;
        terrain->SetTerrain();
        engine::GameObject* land = c.mode == GameMode::FastGame ? terrain->classicLands[0]
                                   : c.mode == GameMode::Boss   ? terrain->bossLands[0]
                                                                : terrain->brLands[0];
        ASSERT_TRUE(land);
        Bounds tiles = Covered(land, TerrainManager::kSortingOrder);
        EXPECT_LE(tiles.minX, 0.0f);
        EXPECT_LE(tiles.minY, 0.0f);
        EXPECT_GE(tiles.maxX, c.size);
        EXPECT_GE(tiles.maxY, c.size);
        // The tiles may run past the field by less than ten units: for size 100 the right end lies
        // from 100 up to, but not including, 110.
        EXPECT_LT(tiles.maxX, c.size + 10.0f);

        // The edge frames the field without covering any of it.
        std::vector<engine::SpriteRenderer*> renderers;
        land->GetComponentsInChildren(renderers);
        int edges = 0;
        for (auto* r : renderers) {
            EXPECT_LT(r->sortingOrder, -100);
            if (r->sortingOrder != TerrainManager::kSortingOrder + 1) continue;
            ++edges;
            engine::Vec3 p = r->gameObject()->transform.position();
            engine::Vec3 s = r->gameObject()->transform.lossyScale();
            // A strip passes when it lies wholly beyond at least one side. Its scale is taken as
            // its full size, so one centred on x = -1 with width 2 ends at 0 and passes; 0.001
            // absorbs rounding.
            bool outside = p.x + s.x / 2 <= 0.001f || p.x - s.x / 2 >= c.size - 0.001f || p.y + s.y / 2 <= 0.001f ||
                           p.y - s.y / 2 >= c.size - 0.001f;
            EXPECT_TRUE(outside) << r->gameObject()->name;
            EXPECT_GT(r->color.a, 0.9f);
        }
        // Counting the strips keeps the loop above from passing on a land that has no edge at all.
        EXPECT_EQ(edges, 4);
    }
}

TEST_F(TerrainLands, EveryLandLooksDifferent) {
    std::vector<engine::GameObject*> lands;
    for (int i = 0; i < 6; ++i) lands.push_back(TerrainManager::BuildLand(i, nullptr));
    lands.push_back(TerrainManager::BuildBossLand(nullptr));
    lands.push_back(TerrainManager::BuildBattleRoyaleLand(nullptr));
    std::set<std::vector<uint8_t>> looks;
    for (engine::GameObject* land : lands) {
        std::vector<engine::SpriteRenderer*> renderers;
        land->GetComponentsInChildren(renderers);
        ASSERT_FALSE(renderers.empty());
        const engine::Image& img = *renderers.front()->sprite->image;
        std::vector<uint8_t> bytes;
        // One pixel in 97 is enough of a fingerprint. Alpha is left out, so lands that differ only
        // in alpha would count as equal.
        for (size_t i = 0; i < img.pixels.size(); i += 97) {
            bytes.push_back(img.pixels[i].r);
            bytes.push_back(img.pixels[i].g);
            bytes.push_back(img.pixels[i].b);
        }
        looks.insert(bytes);
    }
    // Six classic lands, one boss and one battle royale land; two with equal samples would
    // collapse into one entry.
    EXPECT_EQ(looks.size(), 8u);
    // Index 6 is one past the last classic land and gives null.
    EXPECT_EQ(TerrainManager::BuildLand(6, nullptr), nullptr);
}

// Every scene load builds its lands anew; the tiles they show must not be painted again.
TEST_F(TerrainLands, TilesArePaintedOncePerProcess) {
    auto tileOf = [](engine::GameObject* land) {
        std::vector<engine::SpriteRenderer*> renderers;
        land->GetComponentsInChildren(renderers);
        return renderers.front()->sprite;
    };
    struct Case {
        const char* land;
        engine::GameObject* (*build)();
    };
    const Case cases[] = {
        {"Fields", [] { return TerrainManager::BuildLand(0, nullptr); }},
        {"Ice", [] { return TerrainManager::BuildLand(5, nullptr); }},
        {"boss", [] { return TerrainManager::BuildBossLand(nullptr); }},
        {"battle royale", [] { return TerrainManager::BuildBattleRoyaleLand(nullptr); }},
    };
    for (const Case& c : cases) {
        engine::SpriteRef first = tileOf(c.build());
        ASSERT_TRUE(first) << c.land;
        // The second call builds a separate land, so an equal sprite means the tile was kept from
        // the first build.
        EXPECT_EQ(tileOf(c.build()), first) << c.land;
    }
}

TEST_F(TerrainLands, SceneSuppliedLandsAreUsedAsTheyAre) {
    engine::GameObject* go = world->createObject("Terrain2");
    auto* t = go->AddComponent<TerrainManager>();
    // (Awake already ran with empty lists; a scene sets its lands before Awake.)
    std::vector<engine::GameObject*> mine;
    for (int i = 0; i < 6; ++i) mine.push_back(world->createObject("Mine" + std::to_string(i)));
    t->classicLands = mine;
    Prefs::SetInt("battleCount", 31);
    // 31 matches fall in the range 30 to 39, hence land 4. The supplied objects start without
    // children, so a child under one would mean that tiles had been built into it.
    t->SetTerrain();
    EXPECT_EQ(t->ShownClassicLand(), 4);
    EXPECT_EQ(mine[4]->transform.childCount(), 0);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(mine[size_t(i)]->activeSelf(), i == 4);
}
