/*
 * Turns the current state of the match into one ordered JSON object, reading singletons and static
 * fields. dumpGame builds the top level and calls the helpers above it for the snakes, walls,
 * tournament, experience, screens and pause, then adds the sections other modules build. Keys come
 * out in the order they are assigned, so moving a line changes the output. Managers may be absent;
 * their values then become null, zero, false or empty while the keys stay in place.
 */
#include "match/match_dump.h"

#include <cmath>

#include "arena/collision_system.h"
#include "arena/player.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "match/battle_timer.h"
#include "match/br_zone_controller.h"
#include "match/game_manager.h"
#include "match/leaderboard_manager.h"
#include "match/tournament_manager.h"
#include "progression/items.h"
#include "progression/params.h"
#include "progression/skin_manager.h"
#include "progression/unlock_snake_controller.h"
#include "progression/xp_manager.h"
#include "scenes/ui_kit.h"
#include "ui/gui_manager.h"
#include "ui/economy_dump.h"
#include "ui/menu_dump.h"

namespace {

// Four decimals: enough to see motion, and the same seed always prints the same digits.
double Rounded(float v) { return std::round(double(v) * 10000.0) / 10000.0; }

// A null skin and a default one both give the plain string "default"; other skins give an object,
// so a reader must accept either type.
nlohmann::ordered_json SkinOf(const Player& p) {
    if (!p.skin || p.skin->isDefault()) return "default";
    nlohmann::ordered_json s;
    s["family"] = toString(p.skin->type);
    s["number"] = p.skin->number;
    return s;
}

nlohmann::ordered_json SnakeOf(const Player& p) {
    nlohmann::ordered_json s;
    s["id"] = p.playerID;
    s["name"] = p.name;
    s["player"] = p.IsPlayer();
    s["dead"] = p.isDead;
    s["length"] = Rounded(p.length);
    s["score"] = p.score;
    s["maxScore"] = p.maxScore;
    s["bodySize"] = Rounded(p.bodySize);
    s["parts"] = p.partCount();
    // The key is written in both cases, so a snake without a head shows null instead of a missing
    // entry.
    if (p.head) {
        engine::Vec3 h = p.head->Position();
        s["head"] = {Rounded(h.x), Rounded(h.y)};
    } else {
        s["head"] = nullptr;
    }
    s["speedScale"] = Rounded(p.speedScale);
    s["ghost"] = p.isUsingGhostBooster;
    s["doubleGrow"] = p.isUsingDoubleGrowBooster;
    s["onAttack"] = p.isOnAttack;
    s["skin"] = SkinOf(p);
    return s;
}

// Panels and popups showing, the one drawn on top first.
nlohmann::ordered_json Screens() {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // With no world there is nothing to search, so the list stays an empty array rather than null.
    if (!engine::World::exists()) return list;
    std::vector<engine::GameObject*> shown = engine::World::get().findGameObjectsWithTag(kit::kScreenTag);
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) list.push_back((*it)->name);
    return list;
}

nlohmann::ordered_json WallOf(const engine::Transform* wall) {
    if (!wall) return nullptr;
    engine::Vec3 p = wall->position();
    // Two numbers in braces become a JSON array, [x, y]; z is left out.
    return {Rounded(p.x), Rounded(p.y)};
}

nlohmann::ordered_json BattleRoyaleOf(const GameManager* gm) {
    nlohmann::ordered_json br;
    // Both branches are wrapped in ordered_json because the conditional operator needs one common
    // type for a number and null.
    br["playersLeft"] = gm ? nlohmann::ordered_json(gm->playersBRLeftCount) : nlohmann::ordered_json(nullptr);
    br["brPlace"] = Params::brPlace;
    br["brFrags"] = Params::brFrags;
    br["brTotalReward"] = Params::brTotalReward;
    br["maxSizeBR"] = Rounded(Params::maxSizeBR);
    br["isZoneMove"] = Params::isZoneMove;
    // Without a GameManager or a zone controller both walls print as null, while the static Params
    // values above are still reported.
    const BRZoneController* zone = gm ? gm->zoneController : nullptr;
    br["topWall"] = WallOf(zone ? zone->topWall : nullptr);
    br["rightWall"] = WallOf(zone ? zone->rightWall : nullptr);
    return br;
}

nlohmann::ordered_json Tournament(const GameManager* gm) {
    const TournamentManager* tm = gm ? gm->_TournamentManager : nullptr;
    nlohmann::ordered_json t;
    t["isTournament"] = Params::isTournament;
    t["currentTournametRound"] = Params::currentTournametRound;
    // Zero here can mean no TournamentManager as well as no kills; the Params fields do not depend
    // on it.
    t["currentKills"] = tm ? tm->currentKills : 0;
    t["maxKills"] = tm ? tm->maxKills : 0;
    t["isTournamentRevive"] = Params::isTournamentRevive;
    t["playerTournamentWins"] = Params::playerTournamentWins;
    return t;
}

nlohmann::ordered_json Experience() {
    const XpManager* xp = XpManager::instance;
    nlohmann::ordered_json x;
    x["currentXpLevel"] = Items::currentXpLevel();
    x["currentInterXp"] = Items::currentInterXp();
    x["earnedXP"] = xp ? xp->earnedXP : 0;
    // The running match's time while it lasts, then the time the statistics took.
    bool running = xp && GameManager::instance && GameManager::instance->gameState == GameState::InGame;
    // In a running match at time 95 that began at 35, this gives 60; outside one, SurvivalTime()
    // supplies it, and with no XpManager it is 0.
    float t = running ? float(engine::Time::time()) - xp->gameStartTime : xp ? xp->SurvivalTime() : 0.0f;
    x["survivalTime"] = Rounded(t);
    x["kills"] = xp ? xp->KillCount() : 0;
    // Sums two counts, whereas the "eaten" entry of dumpGame is EatableCount() alone.
    x["eatenMass"] = xp ? xp->EatableCount() + xp->EjectedCount() : 0;
    return x;
}

nlohmann::ordered_json Pause(const GameManager* gm) {
    const GUiManager* gui = gm ? gm->guiManager : nullptr;
    nlohmann::ordered_json p;
    p["pauseMenu"] = gui && gui->IsPaused();
    // The button counts as shown only while the game is paused, whatever its own active flag says.
    p["quitBtn"] = gui && gui->IsPaused() && gui->quitBtn && gui->quitBtn->activeSelf();
    p["isQuit"] = Params::isQuit;
    return p;
}

}  // namespace

nlohmann::ordered_json dumpGame() {
    nlohmann::ordered_json g = nlohmann::ordered_json::object();
    GameManager* gm = GameManager::instance;
    g["gameState"] = gm ? nlohmann::ordered_json(toString(gm->gameState)) : nlohmann::ordered_json(nullptr);
    g["mode"] = gm ? nlohmann::ordered_json(toString(gm->_GameMode)) : nlohmann::ordered_json(nullptr);
    g["timer"] = Rounded(BattleTimer::timer);
    g["timerRunning"] = BattleTimer::isStart;
    g["isBossBattle"] = Params::isBossBattle;
    g["enemyCount"] = GameManager::enemyCount;
    g["kills"] = XpManager::instance ? XpManager::instance->KillCount() : 0;
    g["eaten"] = XpManager::instance ? XpManager::instance->EatableCount() : 0;
    CollisionSystem* cs = CollisionSystem::instance;
    g["food"] = cs ? cs->foodCount() : 0;
    g["deadBodies"] = cs ? cs->deadBodyCount() : 0;
    std::string board;
    // Each pointer is tested before the next is followed; if one is null, board stays empty and
    // the key holds an empty string.
    if (gm && gm->leaderboard && gm->leaderboard->leaderList) board = gm->leaderboard->leaderList->text();
    g["leaderboard"] = board;
    g["br"] = BattleRoyaleOf(gm);
    nlohmann::ordered_json snakes = nlohmann::ordered_json::array();
    if (gm)
        for (const Player* p : gm->allPlayers) snakes.push_back(SnakeOf(*p));
    g["snakes"] = snakes;
    g["tournament"] = Tournament(gm);
    g["xp"] = Experience();
    g["screens"] = Screens();
    g["pause"] = Pause(gm);
    g["upgrades"] = dumpUpgrades();
    g["boosters"] = dumpBoosters();
    g["settings"] = dumpSettings();
    g["shop"] = SkinManager::DumpShop();
    g["adsSkins"] = UnlockSnakeController::Dump();
    g["menu"] = dumpMenu();
    return g;
}
