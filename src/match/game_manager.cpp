/*
 * Runs a match from the mode's button to the end-of-match screens. CheckGameMode() starts a fader
 * coroutine, under which StartGame() and then SpawnEnemies() fill allPlayers. Update() moves the
 * snakes, runs the contact pass and clears out the dead: a bot goes through ReStartEnemy(), the
 * player's death starts the game over. At 90 seconds StartBossBattle() swaps the bots for one
 * boss. allPlayers holds plain pointers to snakes that _owned keeps alive, and the player has to
 * be its first entry, because the boss battle keeps just that one.
 */
#include "match/game_manager.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "arena/collision_system.h"
#include "arena/enemy_control.h"
#include "arena/head_buckets.h"
#include "arena/move_joystick.h"
#include "arena/player.h"
#include "arena/player_control.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "engine/media/sprite_renderer.h"
#include "engine/net/web_service.h"
#include "engine/ui/widgets.h"
#include "match/battle_timer.h"
#include "match/br_zone_controller.h"
#include "match/leaderboard_manager.h"
#include "match/match_sound.h"
#include "match/name_script.h"
#include "match/tournament_manager.h"
#include "progression/items.h"
#include "progression/params.h"
#include "progression/prefs.h"
#include "progression/terrain_manager.h"
#include "progression/xp_manager.h"
#include "services/analytics_manager.h"
#include "services/post_to_leaderboard.h"
#include "services/rewarded_placements.h"
#include "ui/audio_manager.h"
#include "ui/gui_manager.h"

GameManager* GameManager::instance = nullptr;
int GameManager::enemyCount = 20;

namespace {

float ConnectivityTimeout() {
    std::string raw = engine::Settings::get("connectivity_check_timeout");
    double v = 0;
    // Written as !(v > 0) so that a NaN is refused along with zero and negative values.
    if (!engine::parseNumber(raw, v) || !(v > 0)) {
        engine::Log::warning("Connectivity check: bad time-out \"" + raw + "\", using 4 seconds");
        return 4.0f;
    }
    return float(v);
}

// Outlives the manager, so the message is logged once per launch and not once per scene.
bool g_loggedNoAddress = false;

}  // namespace

// Carries over the references and settings and leaves out what belongs to a running match: the
// snakes, the spare records, the name labels and the pending request start empty in the copy. The
// owned snakes sit in unique_ptrs and could not be copied anyway. A new reference field has to be
// added here and in remapReferences(), or a clone loses it or keeps pointing at the original's
// objects.
GameManager::GameManager(const GameManager& o)
    : ComponentOf(o),
      myCamera(o.myCamera),
      nameCanvas(o.nameCanvas),
      nameTxtTemplate(o.nameTxtTemplate),
      gameState(o.gameState),
      playerTransform(o.playerTransform),
      botTemplate(o.botTemplate),
      playerTemplate(o.playerTemplate),
      names(o.names),
      leaderboard(o.leaderboard),
      guiManager(o.guiManager),
      fader(o.fader),
      TerrainManager(o.TerrainManager),
      skull(o.skull),
      _MoveJoystick(o._MoveJoystick),
      noInternetPopup(o.noInternetPopup),
      doubleMassPopup(o.doubleMassPopup),
      loader(o.loader),
      _maxSize(o._maxSize),
      panelClassic(o.panelClassic),
      panelBR(o.panelBR),
      _GameMode(o._GameMode),
      playersBRLeftTxt(o.playersBRLeftTxt),
      playersBRLeftCount(o.playersBRLeftCount),
      winBR(o.winBR),
      brSearchPlayersPopup(o.brSearchPlayersPopup),
      zoneController(o.zoneController),
      mainMenu(o.mainMenu),
      winBoss(o.winBoss),
      faderBossFight(o.faderBossFight),
      joystick(o.joystick),
      redTimer(o.redTimer),
      tournamentUI(o.tournamentUI),
      currentRoundPopup(o.currentRoundPopup),
      revivePopup(o.revivePopup),
      tournamentEndPopup(o.tournamentEndPopup),
      tournamentEndWin(o.tournamentEndWin),
      tournamentEndOver(o.tournamentEndOver),
      roundPassedTxt(o.roundPassedTxt),
      rewardTournamentTxt(o.rewardTournamentTxt),
      _TournamentManager(o._TournamentManager) {}

// Defined here, where the snake classes are complete, because destroying the unique_ptrs needs the
// full type.
GameManager::Owned::Owned() = default;
GameManager::Owned::~Owned() = default;

GameManager::~GameManager() = default;

// Takes ownership and hands back a plain pointer. The pointer stays good when the list grows: the
// unique_ptrs may move, the snakes they hold do not.
template <class T>
T* GameManager::adopt(std::unique_ptr<T> p) {
    T* raw = p.get();
    _owned.list.push_back(std::move(p));
    return raw;
}

void GameManager::remapReferences(const engine::CloneMap& m) {
    m.remap(myCamera, nameTxtTemplate, botTemplate, playerTemplate, names, leaderboard, guiManager, fader,
            TerrainManager, skull, _MoveJoystick, noInternetPopup, doubleMassPopup, loader, panelClassic, panelBR,
            playersBRLeftTxt, winBR, brSearchPlayersPopup, zoneController, mainMenu, winBoss, faderBossFight,
            joystick, redTimer);
    RemapTournamentReferences(m);
    // A transform is a part of its game object, so the object is mapped and the transform taken
    // from the result.
    if (nameCanvas) nameCanvas = &m.map(nameCanvas->gameObject())->transform;
    if (playerTransform) playerTransform = &m.map(playerTransform->gameObject())->transform;
}

// ---------------------------------------------------------------- lifecycle

void GameManager::Awake() {
    engine::World::get().setTargetFrameRate(60);
    engine::World::addDrawHook(&GameManager::WriteNameLabels);
    instance = this;
    gameState = GameState::MainMenu;
    // Invoke finds an operation by its name, so these strings must match the ones given to it,
    // such as "TransferPlayer" in StartBossBattle().
    registerOperation("HideSkull", [this] { HideSkull(); });
    registerOperation("TransferPlayer", [this] { TransferPlayer(); });
    registerOperation("HideSearchPlayers", [this] { HideSearchPlayers(); });
    registerOperation("ShowFaderTournament", [this] { ShowFaderTournament(); });
    RewardedPlacements::SetOwner(6, this, [this] { TournamentRevive(); });
}

void GameManager::Start() {
    allDeadParts.clear();
    allPlayers.clear();
    if (myCamera) {
        engine::Vec3 p = myCamera->transform().position();
        myCamera->transform().setPosition({50, 50, p.z});
    }
}

void GameManager::OnDestroy() {
    // The callback set in Awake() captures this, so it must be withdrawn before the object goes.
    RewardedPlacements::ClearOwner(6, this);
    _internetRequest.release();
    _nameLabels.clear();
    // Another manager may already have put itself here in its Awake(); clearing it then would cut
    // off the live one.
    if (instance == this) instance = nullptr;
}

// ---------------------------------------------------------------- the frame step

void GameManager::Update() {
    if (engine::Input::GetKeyDown("M") && !allPlayers.empty()) allPlayers.front()->Loose(1, false);

    // Keep the MyUpdate() calls between this and FlushBodyPlacement(), and the flush ahead of the
    // contact pass.
    Player::BeginBodyBatch();
    // The player moves only while the match runs, and the camera follows once the head has its new
    // place. The bots below go on moving after the game over.
    if (gameState == GameState::InGame && myPlayer && !myPlayer->isDead) {
        myPlayer->MyUpdate();
        CameraUpdate();
    }
    for (size_t i = 0; i < allPlayers.size(); ++i) {
        Player* p = allPlayers[i];
        if (p != myPlayer && !p->isDead) p->MyUpdate();
    }
    Player::FlushBodyPlacement();

    // At 84 seconds, 6 are left of the 90, which is also when the big countdown label comes in.
    // GameOver() sets the timer back to 0, so a boss battle can't begin behind the result screens.
    if (!Params::isBossBattle) {
        if (BattleTimer::timer >= 84) engine::setActive(redTimer, true);
        if (BattleTimer::timer >= 90) StartBossBattle();
    }

    SetPlayers();

    if (CollisionSystem::instance) {
        CollisionSystem::instance->CheckPlayerCollisions(allPlayers);
        CollisionSystem::instance->PlayersToStaticCollision(allPlayers);
    }

    // Goes by index because ReStartEnemy() erases from the list and may append to it, which would
    // break iterators. After a removal the index stays, as the next snake has moved into that
    // place.
    for (size_t i = 0; i < allPlayers.size();) {
        Player* p = allPlayers[i];
        if (!p->isDead) {
            ++i;
            continue;
        }
        if (p->IsPlayer()) {
            // Out of the list, the death is handled once. The snake itself lives on in _owned, and
            // GameOver() still reads its score through myPlayer.
            allPlayers.erase(allPlayers.begin() + std::ptrdiff_t(i));
            // Killing the boss in this frame's contact pass has already ended the match;
            // a second game over would count it twice.
            if (gameState == GameState::GameOver) continue;
            StartCoroutine(Params::isTournament ? GameOverTournament() : GameOver());
            PlaySound("death");
            PlaySound("lose");
            PlaySound("you_lose");
        } else {
            ReStartEnemy(p);  // takes it out of the list; a replacement goes to the end
        }
    }

    if (gameState == GameState::InGame && leaderboard) leaderboard->MyUpdate();
}

void GameManager::CameraUpdate() {
    if (!myCamera || !myPlayer || !myPlayer->head) return;
    engine::Vec3 h = myPlayer->head->Position();
    myCamera->transform().setPosition({h.x, h.y, h.z - 10});
}

void GameManager::SetPlayers() {
    for (Player* p : allPlayers) {
        if (!p->head) continue;
        if (p->head->Transform) p->head->Transform->setRotation(p->ForwardAngle);
        if (p->nameTxt) {
            // Taken now: the contact pass may cut the snake, and a respawn hands its label on.
            engine::Vec3 h = p->head->Position();
            // The label sits half a unit above the body's edge: a bodySize of 2 puts it 1.5 above
            // the head's centre.
            _nameLabels.place(p->nameTxt, {h.x, h.y + p->bodySize * 0.5f + 0.5f, h.z});
        }
    }
}

void GameManager::WriteNameLabels() {
    // The draw hook is a static function with no object of its own, so it does nothing while there
    // is no manager.
    if (instance) instance->_nameLabels.write();
}

Player* GameManager::GetPlayerWithID(int id) const {
    for (Player* p : allPlayers)
        if (p->playerID == id) return p;
    return nullptr;
}

void GameManager::LogList(const std::vector<Player*>& list) {
    std::string line = "Содержимое списка: ";
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) line += ", ";
        line += list[i]->IsPlayer() ? "PlayerControl" : "EnemyControl";
    }
    engine::Log::info(line);
}

// ---------------------------------------------------------------- opening a match

void GameManager::PlayFastGame() {
    _GameMode = GameMode::FastGame;
    // The first match skips both the connection check and the double-mass popup and starts at once
    // with the plain length. The count goes up in GameOver(), so a match that never got there
    // still leaves the next one as the first.
    if (Prefs::GetInt("battleCount", 0) == 0) {
        CheckGameMode(false);
        return;
    }
    StartCoroutine(CheckInternet([this](bool connected) { AfterConnectivityCheck(connected); }));
}

void GameManager::AfterConnectivityCheck(bool connected) {
    engine::setActive(connected ? doubleMassPopup : noInternetPopup, true);
    engine::setActive(loader, false);
}

void GameManager::ShowFader(bool isRewarded) { CheckGameMode(isRewarded); }

void GameManager::CheckGameMode(bool isRewarded) {
    switch (_GameMode) {
        case GameMode::FastGame: StartCoroutine(Fader(isRewarded)); break;
        case GameMode::BattleRoyale:
            ShowBRSearchPlayers();
            StartCoroutine(FaderBattleRoyale(isRewarded));
            break;
        case GameMode::Tournament:
        // Neither is opened from here; Boss is set by StartBossBattle() inside a running match.
        case GameMode::Boss: break;
    }
}

// Calls action once, with the loader shown meanwhile; an empty address counts as connected. The
// callback is taken by value because the coroutine outlives the call, and a reference could dangle
// after the wait.
engine::Sequence GameManager::CheckInternet(std::function<void(bool)> action) {
    engine::setActive(loader, true);
    std::string url = engine::Settings::get("connectivity_check_url");
    if (url.empty()) {
        if (!g_loggedNoAddress) {
            engine::Log::info("Connectivity check: no address set, reporting connected");
            g_loggedNoAddress = true;
        }
        action(true);
        engine::setActive(loader, false);
        co_return;
    }
    _internetRequest = engine::Web::client().get(url, ConnectivityTimeout());
    // The request can be released during the wait, as OnDestroy() does. An invalid handle
    // therefore ends the wait too, and counts as not connected.
    co_await engine::until([this] { return !_internetRequest.valid() || _internetRequest.done(); });
    bool ok = _internetRequest.valid() && _internetRequest.success();
    if (!ok) {
        engine::Log::info(std::string("Connectivity check failed: ") +
                          (_internetRequest.valid() ? engine::toString(_internetRequest.result()) : "released"));
    }
    action(ok);
    _internetRequest.release();
    engine::setActive(loader, false);
}

engine::Sequence GameManager::Fader(bool isRewarded) {
    engine::setActive(mainMenu, false);
    engine::setActive(fader, true);
    PlaySound("whoosh_1");
    BattleTimer::isStart = true;
    co_await engine::wait(1.0f);
    // The player comes first: StartBossBattle() relies on index 0, and the bots then pick their
    // places with the player's head already in the list.
    StartGame(isRewarded);
    SpawnEnemies();
    if (guiManager) engine::setActive(guiManager->timer, true);
    co_await engine::wait(0.5f);
    engine::setActive(panelClassic, true);
    engine::setActive(panelBR, false);
    engine::setActive(fader, false);
}

// May return null, without a template or when the clone holds no Text, so callers test the label
// before they use it.
engine::ui::Text* GameManager::MakeNameLabel(engine::Vec3 position) {
    if (!nameTxtTemplate) return nullptr;
    engine::GameObject* obj = engine::Instantiate(*nameTxtTemplate, position, nameCanvas);
    obj->transform.setLocalScale({1, 1, 1});
    auto* label = obj->GetComponentInChildren<engine::ui::Text>(true);
    // Labels are handed on to the bots that replace their snakes: room for any name.
    if (label && names) label->reserveText(names->longestBotName());
    return label;
}

void GameManager::StartGame(bool isRewarded) {
    if (XpManager::instance) XpManager::instance->ResetValuesForStart();
    if (myCamera) myCamera->orthographicSize = 9;
    auto* me = adopt(std::make_unique<PlayerControl>());
    myPlayer = me;
    engine::Vec2 position = GetUniquePosition();
    if (_MoveJoystick) _MoveJoystick->Reset();

    engine::Vec3 at{position.x, position.y, 0};
    if (playerTemplate) me->SetHead(engine::Instantiate(*playerTemplate, at));
    me->score = 0;
    me->maxScore = 0;
    // Must come before getPlayerName() below, which fills the snake's name.
    if (names) names->setPlayerName();
    me->nameTxt = MakeNameLabel(at);
    me->name = names ? names->getPlayerName() : std::string("Greed");
    if (me->nameTxt) me->nameTxt->setText("");

    me->MyStart();
    // Each upgrade level adds 20: at level 3 a plain start gives 60 + 60 = 120, a rewarded one 60
    // + 240 = 300.
    float startLength = float(20 * Params::currentLevelUpgrade_1() + (isRewarded ? 240 : 60));
    me->MyStart(at, startLength);

    gameState = GameState::InGame;
    allPlayers.push_back(me);
    if (guiManager) guiManager->SetStartGameUI();
    if (Params::isTournament) {
        engine::setActive(tournamentUI, true);
        if (_TournamentManager) _TournamentManager->SetKillsLabel();
    }
    // Seeds the joystick with the snake's own heading, so that a direction left from an earlier
    // match does not steer it.
    engine::Vec3 d = me->direction();
    MoveJoystick::direction = {d.x, d.y};
    Prefs::Increment("startgame");
    LogList(allPlayers);
}

void GameManager::ReloadScene() {
    allPlayers.clear();
    engine::World::get().loadScene("main");
}

// ---------------------------------------------------------------- roster

int GameManager::EnemyCountForBattles(int battleCount) {
    if (battleCount <= 0) return 9;
    if (battleCount == 1) return 12;
    if (battleCount == 2) return 16;
    return 20;
}

// Bots that arrive later are longer, to keep up with the match: one drawn at 45 seconds comes from
// the 100 to 150 band. The limits belong to the earlier band, so exactly 30 still gives 60 to 100.
int GameManager::DrawBotLength(float matchTime) {
    auto& rng = engine::Random::game();
    if (matchTime <= 30) return rng.range(60, 100);
    if (matchTime <= 60) return rng.range(100, 150);
    return rng.range(150, 350);
}

engine::Vec2 GameManager::GetUniquePosition() {
    // Also sets _maxSize for the mode as a side effect. Candidates keep 10 units from the edges,
    // so an arena of 100 uses 10 to 90.
    float e = _GameMode == GameMode::BattleRoyale ? 150.0f : 100.0f;
    _maxSize = e;
    auto& rng = engine::Random::game();
    // Every head stays where it is while the candidates are drawn.
    static HeadBuckets heads;
    heads.update(allPlayers, e);
    return heads.firstClear([&] { return rng.insideSquare(10.0f, e - 10.0f); }, 10.0f, e - 10.0f, 2500);
}

void GameManager::KeepForReuse(Player* deadBot) {
    // NewBot() rebuilds the record in place as a plain EnemyControl, so a derived type must not
    // get in, nor a snake that _owned does not hold.
    if (!reuseDeadBots || typeid(*deadBot) != typeid(EnemyControl)) return;
    auto& owned = _owned.list;
    if (std::none_of(owned.begin(), owned.end(), [&](const auto& p) { return p.get() == deadBot; })) return;
    _spareBots.push_back(static_cast<EnemyControl*>(deadBot));
    // Kept apart from the record: the record can be used again at once, the head only when it is
    // no longer active.
    if (engine::GameObject* h = deadBot->head ? deadBot->head->gameObject() : nullptr) _spareHeads.push_back(h);
}

// Builds a new bot at a spare record's address, so the unique_ptr in _owned stays right without
// being touched. Old pointers to the dead bot now lead to the new one, so none may be kept past
// this call.
EnemyControl* GameManager::NewBot() {
    if (_spareBots.empty()) return adopt(std::make_unique<EnemyControl>());
    EnemyControl* bot = _spareBots.back();
    _spareBots.pop_back();
    // The string is moved out before the record is destroyed and put back cleared, which saves its
    // buffer from being allocated again.
    std::string nameRoom = std::move(bot->name);
    std::destroy_at(bot);
    bot = std::construct_at(bot);
    nameRoom.clear();
    bot->name = std::move(nameRoom);
    return bot;
}

// Needs botTemplate to be set; the callers test it. A head that is still active or that
// reinstantiate() refuses is passed over, and with none left a new one is made.
engine::GameObject* GameManager::NewBotHead(engine::Vec3 at) {
    // A dead head lies on the arena as food until it is eaten, which hides it for good.
    for (size_t i = 0; i < _spareHeads.size(); ++i) {
        engine::GameObject* h = _spareHeads[i];
        if (h->activeSelf() || !engine::World::get().reinstantiate(*h, *botTemplate, at)) continue;
        // The last entry fills the gap, which is cheap and fine because the order of the spares
        // doesn't matter.
        _spareHeads[i] = _spareHeads.back();
        _spareHeads.pop_back();
        return h;
    }
    return engine::Instantiate(*botTemplate, at);
}

void GameManager::SpawnAI(engine::ui::Text* label) {
    EnemyControl* bot = NewBot();
    engine::Vec2 position = GetUniquePosition();
    engine::Vec3 at{position.x, position.y, 0};
    if (botTemplate) bot->SetHead(NewBotHead(at));
    if (names) {
        const std::string& drawn = names->randomBotName();
        // Room for any name, kept when the record is renewed: the list is read again only
        // for a new record (its room is the string's own) or when a name does not fit (a
        // list rewritten since).
        const size_t room = bot->name.capacity();
        if (room <= std::string().capacity() || room < drawn.size()) bot->name.reserve(names->longestBotName());
        bot->name = drawn;
    } else {
        bot->name.clear();
    }
    bot->nameTxt = label ? label : MakeNameLabel(at);
    if (bot->nameTxt) bot->nameTxt->setText(bot->name);
    bot->MyStart();
    int length = DrawBotLength(BattleTimer::timer);
    bot->MyStart(at, float(length));
    allPlayers.push_back(bot);
    // Asks for half as much again, not for one more: with _roomFor at 20, the 21st snake asks for
    // max(21, 30) = 30.
    if (allPlayers.size() > _roomFor) KeepRoomFor(std::max(allPlayers.size(), _roomFor + _roomFor / 2));
}

void GameManager::ReStartEnemy(Player* deadEnemy) {
    auto it = std::find(allPlayers.begin(), allPlayers.end(), deadEnemy);
    if (it != allPlayers.end()) allPlayers.erase(it);
    if (deadEnemy->nameTxt) deadEnemy->nameTxt->setText("");
    // Read before the record is offered for reuse: SpawnAI() may rebuild this very object, so
    // deadEnemy must not be touched after it.
    engine::ui::Text* label = deadEnemy->nameTxt;
    KeepForReuse(deadEnemy);
    // In the battle royale and the boss battle the dead are not replaced, so the field shrinks.
    if (_GameMode == GameMode::FastGame || _GameMode == GameMode::Tournament) SpawnAI(label);
}

void GameManager::SpawnEnemies() {
    // Later tournament rounds skip all of this, the player list and the room included.
    if (Params::isTournament && Params::currentTournametRound > 1) return;
    enemyCount = EnemyCountForBattles(Prefs::GetInt("battleCount", 0));
    if (_GameMode == GameMode::BattleRoyale) enemyCount = Params::playersBRLeftCount;
    else if (_GameMode == GameMode::Boss) enemyCount = 0;
    if (leaderboard) leaderboard->CreatePlayerList();
    // One more than the bots, for the player; a negative count is taken as 0.
    KeepRoomFor(size_t(std::max(enemyCount, 0)) + 1);
    for (int i = 0; i < enemyCount; ++i) SpawnAI(nullptr);
}

// ---------------------------------------------------------------- game over

engine::Sequence GameManager::GameOver() {
    // Set before the first wait, so that Update() stops moving the player and a second death in
    // the same frame does not end the match again.
    gameState = GameState::GameOver;
    if (XpManager::instance) XpManager::instance->MatchEnded();
    if (myPlayer && myPlayer->nameTxt) myPlayer->nameTxt->setText("");
    // The best score reached in the match counts, not the one held at the end.
    int finalScore = myPlayer ? myPlayer->maxScore : 0;
    if (guiManager && guiManager->yourScore) guiManager->yourScore->setText(std::to_string(finalScore));
    Params::playerScore = finalScore;
    BattleTimer::StopAndReset();
    if (Items::bestScore() < finalScore) {
        if (guiManager && guiManager->higheScoreEndGameTxt)
            guiManager->higheScoreEndGameTxt->setText(std::to_string(finalScore));
        Items::setBestScore(finalScore);
        if (PostToLeaderboard* post = PostToLeaderboard::Find()) post->PostValueOnLeaderboard(finalScore, false);
    }
    // Counted before the wait, so a match left during those 3 seconds still counts.
    Params::battleCount = Prefs::Increment("battleCount");
    if (guiManager) engine::setActive(guiManager->InGameMenuPanel, false);
    co_await engine::wait(3.0f);

    // Counted on the stored value, as the match count is: the mirror starts at 0 in every
    // launch and would otherwise overwrite the matches of earlier launches.
    Params::unlockAdsSkinCounter = Prefs::Increment("adsSkinCounter");
    const bool battleRoyale = _GameMode == GameMode::BattleRoyale;
    if (battleRoyale && guiManager) guiManager->ShowBRResultPopUp();
    if (guiManager) guiManager->SetEndGameUI();
    if (TerrainManager) TerrainManager->SetTerrain();
    if (AnalyticsManager::instance) AnalyticsManager::instance->SendLevelFinishEvent();
    // A boss beaten in a tournament's first round ends the match the ordinary way; the
    // tournament must not carry over into the matches after the reload.
    Params::isTournament = false;
    // The battle royale's result popup goes on to the roulette when it is closed.
    if (!battleRoyale && guiManager) guiManager->ShowRoulettePopUp();
}

void GameManager::ShowSkull() {
    engine::setActive(skull, true);
    Invoke("HideSkull", 1.0f);
}

void GameManager::HideSkull() { engine::setActive(skull, false); }

// ---------------------------------------------------------------- boss battle

void GameManager::StartBossBattle() {
    engine::setActive(redTimer, false);
    engine::setActive(faderBossFight, true);
    if (myPlayer) myPlayer->isPause = true;
    _GameMode = GameMode::Boss;
    // Keeps Update() from coming back here on the next frame, as the timer is still past 90.
    Params::isBossBattle = true;
    if (myPlayer) myPlayer->StartImmortal();
    // Starts at 1 to spare the player. The list is then cut directly, so the clean-up in Update()
    // never sees these bots.
    for (size_t i = 1; i < allPlayers.size(); ++i) {
        allPlayers[i]->Loose(0, false);
        if (allPlayers[i]->nameTxt) allPlayers[i]->nameTxt->setText("");
    }
    if (allPlayers.size() > 1) allPlayers.resize(1);
    SpawnAIBoss(nullptr);
    engine::setActive(joystick, false);
    // Ends what is begun here: the player stays paused and without a joystick under the fader
    // until TransferPlayer() runs 4 seconds later.
    Invoke("TransferPlayer", 4.0f);
}

void GameManager::SpawnAIBoss(engine::ui::Text* label) {
    EnemyControl* boss = NewBot();
    auto& rng = engine::Random::game();
    float x = rng.range(15.0f, 25.0f);
    float y = rng.range(15.0f, 25.0f);
    engine::Vec3 at{x, y, 0};
    if (botTemplate) boss->SetHead(NewBotHead(at));
    boss->name = "BOSS";
    boss->nameTxt = label ? label : MakeNameLabel(at);
    if (boss->nameTxt) boss->nameTxt->setText(boss->name);
    boss->MyStart();
    // Longer than the bots, whose draw goes no higher than 350.
    int length = rng.range(500, 900);
    boss->MyStart(at, float(length));
    allPlayers.push_back(boss);
}

void GameManager::TransferPlayer() {
    engine::setActive(faderBossFight, false);
    if (TerrainManager) TerrainManager->SetTerrain();
    // The boss was spawned between 15 and 25 on both axes, so this corner puts at least 12 units
    // on each axis between the player and that spot.
    if (myPlayer && myPlayer->head) myPlayer->head->SetPosition({3, 3, 0});
    engine::setActive(joystick, true);
    if (myPlayer) myPlayer->isPause = false;
}

void GameManager::BossDefeat() {
    // Shown before the game over starts, because the match log reads it as the boss win when it
    // sees the state change.
    engine::setActive(winBoss, true);
    PlaySound("firework");
    PlaySound("you_win");
    StartCoroutine(GameOver());
}
