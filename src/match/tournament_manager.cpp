/*
 * Drives the tournament's screens and counts kills towards the current round's target.
 * SetCurrentRoundTarget loads maxKills for the round, SetKillsLabel resets the count and AddKill
 * raises it until GameManager is told the round is over. ShowTournamentRoundPopUp pays rounds 1 to
 * 3 and advances Params::currentTournametRound; after the last round it schedules
 * ShowTournamentWinScreen, which records the win and returns to round 1. Round and win numbers
 * live in Params, with the wins also stored in Prefs.
 */
#include "match/tournament_manager.h"

#include <string>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/locale/localization.h"
#include "engine/ui/widgets.h"
#include "match/game_manager.h"
#include "progression/items.h"
#include "progression/params.h"
#include "progression/prefs.h"
#include "progression/skin_manager.h"
#include "services/post_to_leaderboard.h"
#include "ui/audio_manager.h"

namespace {

void Say(engine::ui::Text* t, const std::string& s) {
    if (t) t->setText(s);
}

void PlaySound(const char* name) {
    if (AudioManager::instance) AudioManager::instance->Play(name);
}

std::string KillsText(int kills, int target) { return std::to_string(kills) + "/" + std::to_string(target); }

}  // namespace

int TournamentManager::TargetOf(int round) {
    switch (round) {
        case 1: return Params::tournamentTargetKillsRound_1;
        case 2: return Params::tournamentTargetKillsRound_2;
        case 3: return Params::tournamentTargetKillsRound_3;
        case 4: return Params::tournamentTargetKillsRound_4;
        default: return 0;
    }
}

int TournamentManager::RewardOf(int round) {
    switch (round) {
        case 1: return Params::tournamentRewardRound_1;
        case 2: return Params::tournamentRewardRound_2;
        case 3: return Params::tournamentRewardRound_3;
        case 4: return Params::tournamentRewardRound_4;
        default: return 0;
    }
}

int TournamentManager::SkinForWin(int wins) {
    switch (wins) {
        case 1: return 2;
        case 2: return 3;
        case 3: return 5;
        default: return 0;
    }
}

void TournamentManager::Awake() {
    if (!_SkinManager) _SkinManager = SkinManager::instance;
    // ShowTournamentRoundPopUp passes these names to Invoke as strings, so a rename must be made
    // in both places.
    registerOperation("ShowInt", [this] { ShowInt(); });
    registerOperation("ShowTournamentWinScreen", [this] { ShowTournamentWinScreen(); });
}

void TournamentManager::Update() {
    // W also steers up, so only a developer's settings turn it into a kill.
    if (Params::isTournament && engine::Input::GetKeyDown("W") && engine::Settings::devShortcuts()) AddKill();
}

void TournamentManager::ShowMainScreen() {
    // The answer may arrive later, from a coroutine, so this object has to be alive when it does;
    // the lambda holds a bare this.
    checkInternetConnection([this](bool connected) {
        if (connected) {
            engine::setActive(mainScreen, true);
            SetRoundLabels();
        } else {
            engine::setActive(noInternetPopup, true);
        }
        engine::setActive(loader, false);
    });
}

// The quick match's check, with its settings and its waiting indicator.
void TournamentManager::checkInternetConnection(std::function<void(bool)> action) {
    GameManager* gm = GameManager::instance;
    if (!gm) {
        // Without a GameManager the check counts as failed and the callback runs at once, before
        // the loader is shown.
        action(false);
        return;
    }
    engine::setActive(loader, true);
    gm->StartCoroutine(gm->CheckInternet(std::move(action)));
}

void TournamentManager::SetRoundLabels() {
    const std::string& round = engine::Localization::translate("Round");
    auto titles = roundTitles();
    auto rewards = rewardTitles();
    for (int i = 0; i < kRounds; ++i) {
        Say(titles[size_t(i)], round + " " + std::to_string(i + 1));
        Say(rewards[size_t(i)], round + " " + std::to_string(i + 1));
    }
    // Refreshes the shared win count from Prefs; ShowTournamentRoundPopUp reads it after calling
    // this.
    Params::playerTournamentWins = Prefs::GetInt("tournamentWins", 0);
    int wins = Params::playerTournamentWins;
    if (wins < 0) return;
    engine::GameObject* finals[] = {round4Reward_1, round4Reward_2, round4Reward_3, round4Reward_4};
    // One of the four is switched on and the rest off: 0 wins picks the first, 2 the third, and 3
    // or more the last.
    for (int i = 0; i < 4; ++i) engine::setActive(finals[i], i == std::min(wins, 3));
}

void TournamentManager::SetCurrentRoundTarget() {
    int round = Params::currentTournametRound;
    Say(currentRoundTitleTxt, engine::Localization::upper(engine::Localization::translate("Round")) + " " + std::to_string(round));
    // The title is written for any round number, but outside 1 to 4 the target text and maxKills
    // keep their old values.
    if (round < 1 || round > kRounds) return;
    Say(currentTargetTxt,
        engine::Localization::upper(engine::Localization::translate("TournamentTarget_" + std::to_string(round))));
    maxKills = TargetOf(round);
}

void TournamentManager::SetKillsLabel() {
    int round = Params::currentTournametRound;
    if (round < 1 || round > kRounds) return;
    // The label prints maxKills as it stands, so SetCurrentRoundTarget has to run first for a new
    // round.
    currentKills = 0;
    Say(roundInGameTxt, engine::Localization::translate("Round") + ": " + std::to_string(round));
    Say(killsTxt, KillsText(currentKills, maxKills));
}

void TournamentManager::AddKill() {
    engine::Log::info("Frag");
    currentKills += 1;
    Say(killsTxt, KillsText(currentKills, maxKills));
    // Equality keeps extra kills from ending the round again: with a target of 5, the fifth kill
    // ends it and a sixth only changes the label.
    if (currentKills == maxKills && GameManager::instance) GameManager::instance->TournamentRoundOver();
}

void TournamentManager::ShowTournamentRoundPopUp() {
    engine::setActive(tournamentRoundPopup, true);
    SetRoundLabels();
    PlaySound("firework");
    PlaySound("you_win");

    int round = Params::currentTournametRound;
    // After the last round the win screen follows by itself.
    engine::setActive(continueRoundBtn, round < kRounds);
    // Rounds 1 to 3 are paid here; the fourth is paid in ShowTournamentWinScreen three seconds
    // later, so its coins are not added twice.
    if (round >= 1 && round <= 3) {
        engine::GameObject* marks[] = {mark_1, mark_2, mark_3};
        engine::GameObject* rewards[] = {reward_1, reward_2, reward_3};
        for (int i = 0; i < 3; ++i) {
            // After round 2, marks 1 and 2 are on and only reward 3 remains.
            engine::setActive(marks[i], i < round);
            engine::setActive(rewards[i], i >= round);
        }
        Say(rewarRoundCountTxt, std::to_string(RewardOf(round)));
        Items::setCoinCountPlayerHas(Items::coinCountPlayerHas() + RewardOf(round));
    } else if (round == kRounds) {
        Invoke("ShowTournamentWinScreen", 3.0f);
    }

    int wins = Params::playerTournamentWins;
    engine::setActive(roundSkinReward_1, wins == 0);
    engine::setActive(roundSkinReward_2, wins == 1);
    if (wins >= 2) engine::setActive(roundGemsReward, true);
    // Advanced only now, since the reward, marks and button above use the round just finished.
    // After round 4 it stays at 5 until the win screen sets it back to 1.
    Params::currentTournametRound += 1;
    Invoke("ShowInt", 5.0f);
}

void TournamentManager::ShowInt() {
    if (GameManager::instance) GameManager::instance->RequestInterstitial();
}

void TournamentManager::ShowTournamentWinScreen() {
    engine::setActive(tournamentRoundPopup, false);
    if (GameManager::instance) GameManager::instance->ShowTournamentEndPopup(true);
    Items::setCoinCountPlayerHas(Items::coinCountPlayerHas() + Params::tournamentRewardRound_4);

    Params::playerTournamentWins += 1;
    Params::currentTournametRound = 1;
    // Stored here because SetRoundLabels reloads the count from Prefs and would otherwise bring
    // back the old one.
    Prefs::SetInt("tournamentWins", Params::playerTournamentWins);
    Prefs::Save();
    if (PostToLeaderboard* post = PostToLeaderboard::Find())
        post->PostValueOnLeaderboardTournament(Params::playerTournamentWins, false);

    int wins = Params::playerTournamentWins;
    engine::GameObject* finals[] = {finalSkinReward_1, finalSkinReward_2, finalSkinReward_3};
    // The win count already includes this win: the first shows finalSkinReward_1 and asks for skin
    // 2, while the fourth shows the gems and asks for no skin.
    for (int i = 0; i < 3; ++i) engine::setActive(finals[i], wins == i + 1);
    engine::setActive(finalGemsReward, wins >= 4);
    int skin = SkinForWin(wins);
    SkinManager* skins = _SkinManager ? _SkinManager : SkinManager::instance;
    if (skin > 0 && skins) skins->GetSkinForTournament(skin);
}

void TournamentManager::remapReferences(const engine::CloneMap& m) {
    // The map is applied only to the pointers listed in this method, so a new pointer field must
    // be added to one of these lists.
    for (engine::ui::Text** t : {&roundTxt_1, &roundTxt_2, &roundTxt_3, &roundTxt_4, &killsTxt, &roundInGameTxt,
                                 &roundRewardScreen_1, &roundRewardScreen_2, &roundRewardScreen_3,
                                 &roundRewardScreen_4, &currentRoundTitleTxt, &currentTargetTxt, &rewarRoundCountTxt})
        *t = m.map(*t);
    m.remap(mainScreen, noInternetPopup, loader, reward_1, reward_2, reward_3, mark_1, mark_2, mark_3,
            tournamentRoundPopup, round4Reward_1, round4Reward_2, round4Reward_3, round4Reward_4, roundSkinReward_1,
            roundSkinReward_2, roundGemsReward, finalSkinReward_1, finalSkinReward_2, finalSkinReward_3,
            finalGemsReward, continueRoundBtn);
    _SkinManager = m.map(_SkinManager);
}
