/*
 * Builds a record of each match by watching the game from outside, frame by frame. observe()
 * compares the scene-load count, the game state and the names of the tagged screens with what it
 * kept from its last call, and moves the newest record on from started to ended to reloaded.
 * noteScreens() copies a screen's figures as it comes up, while the driver's press methods add
 * what the screens don't tell. dump() turns the records into JSON. Since changes are found by
 * comparison, a skipped call can miss a screen or a start.
 */
#include "match/auto_driver_log.h"

#include <algorithm>

#include "engine/core/world.h"
#include "match/game_manager.h"
#include "progression/items.h"
#include "progression/params.h"
#include "progression/roulette_manager.h"
#include "progression/unlock_snake_controller.h"
#include "progression/xp_manager.h"
#include "scenes/ui_kit.h"
#include "services/ad_network_manager.h"
#include "ui/gui_manager.h"

namespace {

bool Shown(const engine::GameObject* o) { return o && o->activeInHierarchy(); }

int InterstitialsShown() {
    return AdNetworkManager::instance ? AdNetworkManager::instance->interstitialsShown() : 0;
}

RouletteManager* Roulette() {
    GameManager* gm = GameManager::instance;
    GUiManager* gui = gm ? gm->guiManager : nullptr;
    return gui && gui->roulettePopup ? gui->roulettePopup->GetComponent<RouletteManager>() : nullptr;
}

std::vector<std::string> ScreensNow() {
    std::vector<std::string> now;
    for (const engine::GameObject* o : engine::World::get().findGameObjectsWithTag(kit::kScreenTag))
        now.push_back(o->name);
    return now;
}

bool Contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

}  // namespace

// The newest record, or null before the first match. It points into a vector, so it holds only
// until the next match is added.
MatchLog::Match* MatchLog::current() { return _matches.empty() ? nullptr : &_matches.back(); }

int MatchLog::finished() const {
    return int(std::count_if(_matches.begin(), _matches.end(), [](const Match& m) { return m.reloaded; }));
}

void MatchLog::rouletteStopped() {
    Match* m = current();
    if (RouletteManager* r = Roulette(); m && r) m->rouletteStop = r->ArrowX();
}

void MatchLog::rouletteDeclined() {
    if (Match* m = current()) m->rouletteDeclined = true;
}

// Has to be noted before the popup is seen to be gone, because noteScreens() reads the flag at
// that moment.
void MatchLog::doubleXpDeclined() {
    if (Match* m = current()) m->doubleXpDeclinePressed = true;
}

void MatchLog::adSkinWatchPressed() {
    if (Match* m = current()) m->adSkinWatchPressed = true;
}

void MatchLog::noteScreens(Match& m, const std::vector<std::string>& now) {
    XpManager* xp = XpManager::instance;
    for (const std::string& name : now) {
        // Compared with the last call only: a screen that closes and comes back is listed again
        // and its figures are read again.
        if (Contains(_screensBefore, name)) continue;
        m.screens.push_back(name);
        // What each screen shows, read as it comes up.
        if (name == "StatisticsPopUp" && xp) {
            m.survivalTime = xp->SurvivalTime();
            m.kills = xp->KillCount();
            m.eatenMass = xp->EatableCount() + xp->EjectedCount();
        } else if (name == "DoubleXpPopup" && xp) {
            m.earnedXP = xp->earnedXP;
        } else if (name == "UnlockSnake" && UnlockSnakeController::instance) {
            m.adSkinOffered = UnlockSnakeController::instance->_currentSkinId;
        } else if (name == "PopUpXpLevelReached") {
            m.levelReached = Items::currentXpLevel();
        }
    }
    // The outcome is settled on the first call without the popup. A press noted in frame 10 and
    // the popup gone in frame 11 give "declined"; gone with no press noted gives "watched".
    for (const std::string& name : _screensBefore)
        if (name == "DoubleXpPopup" && !Contains(now, name) && m.doubleXp.empty())
            m.doubleXp = m.doubleXpDeclinePressed ? "declined" : "watched";
    // The reward panels open inside a screen that is already up, so they are looked for on each
    // call, not just when a name is new.
    if (Contains(now, "UnlockSnake"))
        if (UnlockSnakeController* u = UnlockSnakeController::instance; u && Shown(u->rewardPopup)) m.adSkinWon = true;
    if (Contains(now, "RoulettePopup"))
        if (RouletteManager* r = Roulette(); r && Shown(r->rewardPanel)) m.rouletteMultiplied = true;
    _screensBefore = now;
}

void MatchLog::observe() {
    if (!engine::World::exists()) return;
    engine::World& w = engine::World::get();
    GameManager* gm = GameManager::instance;
    Match* m = current();
    if (w.sceneLoads() != _seenLoads) {
        _seenLoads = w.sceneLoads();
        // A reload closes a match only after its game over; without one the record stays
        // unfinished and finished() leaves it out.
        if (m && m->endedAt && !m->reloaded) {
            noteScreens(*m, {});  // the last screen went with the old scene
            m->reloaded = true;
            m->reloadedAt = w.time();
            m->reloadedAtFrame = w.frameCount();
            if (_readProfile) m->profile = _readProfile();
        }
        _screensBefore.clear();
        _lastState = int(GameState::MainMenu);
    }
    // Goes on after the reload, until a newer record takes over: 7 shown now against 5 at the game
    // over gives 2.
    if (m && m->endedAt) m->interstitials = InterstitialsShown() - m->interstitialsAtEnd;
    if (!gm) return;
    const GameState state = gm->gameState;
    const GameState before = GameState(_lastState);
    _lastState = int(state);
    if (state == GameState::InGame && before == GameState::MainMenu) {
        _matches.emplace_back();
        _matches.back().startedAt = w.time();
        // emplace_back may have moved the records and left m dangling, so nothing below may run in
        // this call.
        return;
    }
    if (!m) return;
    // Read once, on the change of state. GameOver() stores the score before its first wait, and
    // BossDefeat() shows winBoss before it starts GameOver(), so both are in place by now.
    if (state == GameState::GameOver && before == GameState::InGame) {
        m->endedAt = w.time();
        m->mode = toString(gm->_GameMode);
        m->bossBattle = Params::isBossBattle;
        m->bossWin = Shown(gm->winBoss);
        m->score = Params::playerScore;
        m->kills = XpManager::instance ? XpManager::instance->KillCount() : 0;
        m->interstitialsAtEnd = InterstitialsShown();
        // Screens already up at the game over become the baseline and are not listed.
        _screensBefore = ScreensNow();
    }
    if (m->endedAt && !m->reloaded) noteScreens(*m, ScreensNow());
}

// Facts that never came up are written as null, not as 0 or "": a match still running has endedAt
// null, and adSkin is null as a whole when no skin was offered.
nlohmann::ordered_json MatchLog::dump() const {
    using json = nlohmann::ordered_json;
    json matches = json::array();
    for (const Match& m : _matches) {
        json j;
        j["startedAt"] = m.startedAt;
        j["endedAt"] = m.endedAt ? json(*m.endedAt) : json(nullptr);
        j["mode"] = m.mode;
        j["bossBattle"] = m.bossBattle;
        j["bossWin"] = m.bossWin;
        j["score"] = m.score;
        j["kills"] = m.kills;
        j["survivalTime"] = m.survivalTime;
        j["eatenMass"] = m.eatenMass;
        j["earnedXP"] = m.earnedXP ? json(*m.earnedXP) : json(nullptr);
        json roulette;
        roulette["stoppedAt"] = m.rouletteStop ? json(*m.rouletteStop) : json(nullptr);
        roulette["multiplied"] = m.rouletteMultiplied;
        roulette["declined"] = m.rouletteDeclined;
        j["roulette"] = roulette;
        j["doubleXp"] = m.doubleXp.empty() ? json(nullptr) : json(m.doubleXp);
        json skin = nullptr;
        if (m.adSkinOffered) {
            skin = json::object();
            skin["offered"] = *m.adSkinOffered;
            skin["watchPressed"] = m.adSkinWatchPressed;
            skin["won"] = m.adSkinWon;
        }
        j["adSkin"] = skin;
        j["levelReached"] = m.levelReached ? json(*m.levelReached) : json(nullptr);
        j["screens"] = m.screens;
        j["reloaded"] = m.reloaded;
        j["reloadedAt"] = m.reloaded ? json(m.reloadedAt) : json(nullptr);
        j["reloadedAtFrame"] = m.reloaded ? json(m.reloadedAtFrame) : json(nullptr);
        j["profile"] = m.profile;
        j["interstitials"] = m.interstitials;
        matches.push_back(std::move(j));
    }
    json out;
    out["matchesFinished"] = finished();
    out["matches"] = std::move(matches);
    return out;
}
