#include "art/zone_painter.h"
#include "engine/core/world.h"
#include "engine/media/resources.h"
#include "engine/media/sprite_renderer.h"
#include "match/br_zone_controller.h"
#include "match/game_manager.h"
#include "scenes/battle_royale_screens.h"
#include "scenes/ui_kit.h"

using namespace engine;

namespace {

constexpr float kArena = 150;
constexpr float kThickness = 1.5f;  // world units, the wall texture's height
constexpr float kSegment = 8.0f;    // world units, the wall texture's length
constexpr float kAlong = 130;       // each side of the wall's centre: past the arena and the widest view
constexpr float kFogReach = 150;    // how far the dimmed outside reaches behind a wall
constexpr int kOrder = 3;           // over pellets (2), under every snake (4 and up)

SpriteRef WallSprite() {
    if (!Resources::hasSprite("zone_wall"))
        Resources::addSprite("zone_wall", Sprite::make("zone_wall", art::paintZoneWall(), 64));
    return Resources::sprite("zone_wall");
}

SpriteRef FogSprite() {
    if (!Resources::hasSprite("zone_fog"))
        Resources::addSprite("zone_fog", Sprite::make("zone_fog", Image(4, 4, {255, 255, 255, 255}), 4));
    return Resources::sprite("zone_fog");
}

// A wall along local x whose arena side (the texture's glowing rim) is local y = 0.
GameObject* Wall(World& w, GameObject* zone, const char* name, Vec3 position, float rotation) {
    GameObject* wall = kit::Node(w, name, zone);
    wall->transform.setPosition(position);
    wall->transform.setRotation(rotation);
    GameObject* fog = kit::Node(w, "Outside", wall);
    fog->transform.setLocalPosition({0, kThickness + kFogReach * 0.5f, 0});
    fog->transform.setLocalScale({2 * kAlong, kFogReach, 1});
    auto* fr = fog->AddComponent<SpriteRenderer>();
    fr->sprite = FogSprite();
    fr->color = Color::rgb(0x1a0814, 0.62f);
    fr->sortingOrder = kOrder;
    for (float x = -kAlong + kSegment * 0.5f; x < kAlong; x += kSegment) {
        GameObject* seg = kit::Node(w, "Stones", wall);
        seg->transform.setLocalPosition({x, kThickness * 0.5f, 0});
        auto* sr = seg->AddComponent<SpriteRenderer>();
        sr->sprite = WallSprite();
        sr->sortingOrder = kOrder;
    }
    return wall;
}

}  // namespace

void buildBattleRoyaleZone(World& w, GameManager* gm) {
    GameObject* zone = kit::Node(w, "BRZone", nullptr);
    auto* zc = zone->AddComponent<BRZoneController>();
    // The walls start on the arena's top and right edges, so that they move with the bound.
    zc->topWall = &Wall(w, zone, "TopWall", {kArena * 0.5f, kArena, 0}, 0)->transform;
    // Turned a quarter clockwise: the rim faces left, into the arena.
    zc->rightWall = &Wall(w, zone, "RightWall", {kArena, kArena * 0.5f, 0}, -90)->transform;
    gm->zoneController = zc;
    zone->SetActive(false);
}
