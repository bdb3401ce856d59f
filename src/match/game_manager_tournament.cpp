// GameManager: the rounds of a tournament, the revive and the end of a tournament.
#include <algorithm>
#include <string>

#include "arena/player.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "match/battle_timer.h"
#include "match/game_manager.h"
#include "match/tournament_manager.h"
#include "progression/params.h"
#include "services/ad_network_manager.h"
#include "ui/audio_manager.h"
#include "ui/gui_manager.h"

namespace {
constexpr float kPreRoundSeconds = 7.0f;

void PlaySound(const char* name) {
    if (AudioManager::instance) AudioManager::instance->Play(name);
}
}  // namespace

void GameManager::RemapTournamentReferences(const engine::CloneMap& m) {
    m.remap(tournamentUI, currentRoundPopup, revivePopup, tournamentEndPopup, tournamentEndWin, tournamentEndOver);
    m.remap(roundPassedTxt, rewardTournamentTxt, _TournamentManager);
}

// Opens a tournament at round 1 with the revive unspent. The round popup stays up for 7 seconds,
// then Invoke calls ShowFaderTournament by its name as text, so renaming that method means
// changing the string here and in StartNextRoundTournament.
void GameManager::StartNewTournament() {
    _GameMode = GameMode::Tournament;
    Params::currentTournametRound = 1;
    Params::isTournamentRevive = false;
    engine::setActive(currentRoundPopup, true);
    if (_TournamentManager) _TournamentManager->SetCurrentRoundTarget();
    Invoke("ShowFaderTournament", kPreRoundSeconds);
}

// The flag is set before the coroutine starts, so whatever the fader runs already sees a
// tournament.
void GameManager::ShowFaderTournament() {
    engine::setActive(currentRoundPopup, false);
    Params::isTournament = true;
    StartCoroutine(Fader(false));
}

// Leaves currentTournametRound and the revive flag as they are, unlike StartNewTournament. It also
// closes the revive popup, since TournamentRevive comes through here.
void GameManager::StartNextRoundTournament() {
    engine::setActive(currentRoundPopup, true);
    engine::setActive(revivePopup, false);
    if (_TournamentManager) _TournamentManager->SetCurrentRoundTarget();
    Invoke("ShowFaderTournament", kPreRoundSeconds);
}

void GameManager::TournamentRoundOver() {
    gameState = GameState::TournamentRoundOver;
    // Its body stays where it is, inert.
    auto it = std::find(allPlayers.begin(), allPlayers.end(), myPlayer);
    // Only the list entry goes: myPlayer keeps its pointer, which ShowTournamentEndPopup still
    // reads. The check matters because erasing end() is undefined.
    if (it != allPlayers.end()) allPlayers.erase(it);
    BattleTimer::StopAndReset();
    if (guiManager) engine::setActive(guiManager->InGameMenuPanel, false);
    if (_TournamentManager) _TournamentManager->ShowTournamentRoundPopUp();
    RequestInterstitial();
}

// Picks the ending one second after it starts. A loss in round 1, or after a revive, ends the
// tournament; a first loss in round 2 offers the revive instead.
engine::Sequence GameManager::GameOverTournament() {
    co_await engine::wait(1.0f);
    if (Params::isTournamentRevive || Params::currentTournametRound == 1) ShowTournamentEndPopup(false);
    else ShowRevivePopup();
}

void GameManager::ShowRevivePopup() {
    BattleTimer::StopAndReset();
    if (guiManager) engine::setActive(guiManager->InGameMenuPanel, false);
    engine::setActive(revivePopup, true);
}

void GameManager::TournamentRevive() {
    // Spends the tournament's single revive: with this set, the next GameOverTournament goes
    // straight to the end popup.
    Params::isTournamentRevive = true;
    StartNextRoundTournament();
}

void GameManager::DeclineRevive() {
    // ShowTournamentEndPopup doesn't touch this popup, so it has to be closed here.
    engine::setActive(revivePopup, false);
    ShowTournamentEndPopup(false);
}

// Shows either the win or the loss panel, then puts the match in GameOver and stops the timer.
void GameManager::ShowTournamentEndPopup(bool isWin) {
    engine::setActive(tournamentEndPopup, true);
    engine::setActive(tournamentEndWin, isWin);
    engine::setActive(tournamentEndOver, !isWin);
    if (isWin) {
        PlaySound("firework");
    } else {
        int round = Params::currentTournametRound;
        // The round being played was lost, so it isn't counted: losing in round 3 shows 2 passed
        // and "+100".
        if (roundPassedTxt) roundPassedTxt->setText(std::to_string(round - 1));
        // Round 4 keeps the scene's text.
        const char* paid = round == 1 ? "0" : round == 2 ? "+30" : round == 3 ? "+100" : nullptr;
        if (paid && rewardTournamentTxt) rewardTournamentTxt->setText(paid);
    }
    gameState = GameState::GameOver;
    // Blanks the player's name label, which may be absent along with the player.
    if (myPlayer && myPlayer->nameTxt) myPlayer->nameTxt->setText("");
    BattleTimer::StopAndReset();
    if (guiManager) engine::setActive(guiManager->InGameMenuPanel, false);
}

// Leaves tournament mode and empties the roster before the scene changes; the list holds plain
// pointers, so clearing it destroys no snake.
void GameManager::FinishTournament() {
    Params::isTournament = false;
    if (guiManager) guiManager->SetEndGameUI();
    RequestInterstitial();
    allPlayers.clear();
    engine::World::get().loadScene("Loader");
}

void GameManager::ShowRewRevive() {
    // The watched video pays through TournamentRevive; without one the popup stays.
    if (AdNetworkManager::instance) AdNetworkManager::instance->ShowRewarded(6);
}

void GameManager::RequestInterstitial() {
    if (AdNetworkManager::instance) AdNetworkManager::instance->ShowInterstitial();
}

void GameManager::AskDoubleExperience() {
    // The watched video pays through XpManager.CalculateXPlevel(true); without one the popup stays.
    if (AdNetworkManager::instance) AdNetworkManager::instance->ShowRewarded(2);
}
