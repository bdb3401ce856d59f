#include "progression/terrain_manager.h"

#include <array>
#include <memory>
#include <string>

#include "art/terrain_painter.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/media/sprite_renderer.h"
#include "match/game_manager.h"
#include "progression/params.h"
#include "progression/prefs.h"

namespace {

constexpr float kTileWorldSize = 10.0f;
constexpr float kEdgeWidth = 0.8f;
constexpr float kOutsideReach = 120.0f;  // beyond the widest camera view
constexpr int kOutsideOrder = TerrainManager::kSortingOrder - 1;
constexpr int kEdgeOrder = TerrainManager::kSortingOrder + 1;

const char* const kLandNames[art::kClassicLandCount] = {"Fields", "Desert", "SnowForest", "Wasteland", "Rocks", "Ice"};

engine::Color toColor(engine::Rgba8 c) {
    return {float(c.r) / 255.f, float(c.g) / 255.f, float(c.b) / 255.f, float(c.a) / 255.f};
}

engine::SpriteRef tileSprite(const std::string& name, engine::Image image) {
    return engine::Sprite::make("terrain_" + name, std::move(image), float(art::kTerrainTileSize) / kTileWorldSize);
}

// Each tile is painted the first time a land needs it, then kept for the whole process:
// most sessions never see most lands.
const engine::SpriteRef& classicTile(int land) {
    static std::array<engine::SpriteRef, art::kClassicLandCount> tiles;
    engine::SpriteRef& tile = tiles[size_t(land)];
    if (!tile) tile = tileSprite(kLandNames[land], art::paintTerrainTile(land));
    return tile;
}

// A 1 x 1 world-unit white square, tinted and stretched for the edge and the outside.
engine::SpriteRef solidSprite() {
    static const engine::SpriteRef s = engine::Sprite::make("terrain_solid", engine::Image(4, 4, {255, 255, 255, 255}), 4.0f);
    return s;
}

void addRect(engine::GameObject* land, const char* name, float x0, float y0, float x1, float y1, engine::Color color,
             int order) {
    engine::GameObject* o = engine::World::get().createObject(name, &land->transform);
    o->transform.setLocalPosition({(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, 0});
    o->transform.setLocalScale({x1 - x0, y1 - y0, 1});
    auto* sr = o->AddComponent<engine::SpriteRenderer>();
    sr->sprite = solidSprite();
    sr->color = color;
    sr->sortingOrder = order;
}

engine::GameObject* buildLand(const std::string& name, const engine::SpriteRef& tile, float size, art::ArenaColors colors,
                              engine::Transform* parent) {
    engine::GameObject* land = engine::World::get().createObject(name, parent);
    land->transform.setLocalPosition({0, 0, 0});
    int n = int(size / kTileWorldSize + 0.999f);
    for (int iy = 0; iy < n; ++iy) {
        for (int ix = 0; ix < n; ++ix) {
            engine::GameObject* t = engine::World::get().createObject("Tile", &land->transform);
            t->transform.setLocalPosition({(float(ix) + 0.5f) * kTileWorldSize, (float(iy) + 0.5f) * kTileWorldSize, 0});
            auto* sr = t->AddComponent<engine::SpriteRenderer>();
            sr->sprite = tile;
            sr->sortingOrder = TerrainManager::kSortingOrder;
        }
    }
    // The edge: a frame just outside the bounds, so that nothing inside is covered.
    engine::Color edge = toColor(colors.edge);
    float e = kEdgeWidth;
    addRect(land, "EdgeBottom", -e, -e, size + e, 0, edge, kEdgeOrder);
    addRect(land, "EdgeTop", -e, size, size + e, size + e, edge, kEdgeOrder);
    addRect(land, "EdgeLeft", -e, 0, 0, size, edge, kEdgeOrder);
    addRect(land, "EdgeRight", size, 0, size + e, size, edge, kEdgeOrder);
    engine::Color out = toColor(colors.outside);
    float r = kOutsideReach;
    addRect(land, "OutsideBottom", -e - r, -e - r, size + e + r, -e, out, kOutsideOrder);
    addRect(land, "OutsideTop", -e - r, size + e, size + e + r, size + e + r, out, kOutsideOrder);
    addRect(land, "OutsideLeft", -e - r, -e, -e, size + e, out, kOutsideOrder);
    addRect(land, "OutsideRight", size + e, -e, size + e + r, size + e, out, kOutsideOrder);
    return land;
}

}  // namespace

engine::GameObject* TerrainManager::BuildLand(int land, engine::Transform* parent) {
    if (land < 0 || land >= art::kClassicLandCount) return nullptr;
    return buildLand(std::string("Land_") + kLandNames[land], classicTile(land), 100.0f, art::arenaColors(land),
                     parent);
}

engine::GameObject* TerrainManager::BuildBossLand(engine::Transform* parent) {
    static const engine::SpriteRef tile = tileSprite("Boss", art::paintBossTerrainTile());
    return buildLand("Land_Boss", tile, 40.0f, art::bossArenaColors(), parent);
}

engine::GameObject* TerrainManager::BuildBattleRoyaleLand(engine::Transform* parent) {
    static const engine::SpriteRef tile = tileSprite("BattleRoyale", art::paintBattleRoyaleTerrainTile());
    return buildLand("Land_BattleRoyale", tile, 150.0f, art::battleRoyaleArenaColors(), parent);
}

void TerrainManager::Awake() {
    // Lands the scene did not supply are built on first show, so a scene load stays cheap.
    if (classicLands.empty()) {
        _buildMissing = true;
        classicLands.assign(size_t(art::kClassicLandCount), nullptr);
        bossLands.assign(1, nullptr);
        brLands.assign(1, nullptr);
        // Before the fifth finished match the first land is the one shown.
        Show(classicLands, 0);
    }
}

void TerrainManager::Show(std::vector<engine::GameObject*>& list, int index) {
    if (index < 0 || index >= int(list.size())) return;
    engine::GameObject*& land = list[size_t(index)];
    if (!land && _buildMissing) {
        engine::Transform* parent = &gameObject()->transform;
        if (&list == &classicLands) land = BuildLand(index, parent);
        else if (&list == &bossLands) land = BuildBossLand(parent);
        else land = BuildBattleRoyaleLand(parent);
    }
    engine::setActive(land, true);
}

void TerrainManager::Start() { SetTerrain(); }

void TerrainManager::remapReferences(const engine::CloneMap& map) {
    for (auto* list : {&classicLands, &bossLands, &brLands})
        for (engine::GameObject*& o : *list) o = map.map(o);
}

void TerrainManager::HideAll() {
    for (engine::GameObject* o : classicLands) engine::setActive(o, false);
}

void TerrainManager::ShowOnlyClassic(int index) {
    HideAll();
    for (engine::GameObject* o : bossLands) engine::setActive(o, false);
    for (engine::GameObject* o : brLands) engine::setActive(o, false);
    Show(classicLands, index);
}

void TerrainManager::SetTerrain() {
    GameMode mode = GameManager::instance ? GameManager::instance->_GameMode : GameMode::FastGame;
    // The finished-match count sets the matches per location step whatever the mode: a match
    // that ends in the boss battle or the battle royale steps the location as any other.
    Params::battleCount = Prefs::GetInt("battleCount", 0);
    Params::countToNextLevel = Prefs::GetInt("countToNextLevel", 5);
    const int b = Params::battleCount;
    const int land = b < 5 || b >= 50 ? -1 : b < 10 ? 1 : b < 20 ? 2 : b < 30 ? 3 : b < 40 ? 4 : 5;
    if (land > 0) {
        Params::countToNextLevel = land == 1 ? 5 : 10;
        Prefs::SetInt("countToNextLevel", Params::countToNextLevel);
    }
    if (mode == GameMode::BattleRoyale) {
        HideAll();
        Show(brLands, 0);
        return;
    }
    if (mode == GameMode::Boss) {
        HideAll();
        Show(bossLands, 0);
        return;
    }
    if (b < 5) return;
    if (b >= 50) {
        ShowOnlyClassic(engine::Random::game().range(0, 6));
        return;
    }
    ShowOnlyClassic(land);
}

int TerrainManager::ShownClassicLand() const {
    for (size_t i = 0; i < classicLands.size(); ++i)
        if (classicLands[i] && classicLands[i]->activeSelf()) return int(i);
    return -1;
}
