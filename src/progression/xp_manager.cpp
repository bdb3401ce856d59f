/*
 * Gathers the kills and eaten mass of a running match and turns them into experience, levels and
 * veteran skins. ResetValuesForStart opens a match, the Add methods count during it and MatchEnded
 * fixes its end time. CalculateXPtoAdd then shows the statistics and may offer to double the
 * experience, and CalculateXPlevel books the result through Items. From there control goes either
 * to the level-reached popup or back to a reloaded scene. The GUiManager is reached through
 * GameManager, and without it the numbers are still kept but not shown.
 */
#include "progression/xp_manager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <string>

#include "engine/core/int_lines.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/media/resources.h"
#include "engine/ui/widgets.h"
#include "match/game_manager.h"
#include "match/tournament_manager.h"
#include "progression/items.h"
#include "progression/params.h"
#include "progression/skin_manager.h"
#include "services/post_to_leaderboard.h"
#include "services/rewarded_placements.h"
#include "ui/gui_manager.h"

namespace {

GUiManager* Gui() { return GameManager::instance ? GameManager::instance->guiManager : nullptr; }

void Say(engine::ui::Text* t, const std::string& s) {
    if (t) t->setText(s);
}

int VeteranSkinCount() { return SkinManager::instance ? int(SkinManager::instance->skinsVeteran.size()) : 0; }

}  // namespace

// Entry 0 of the list is never used as a limit: level 1 reads entry 1. With {0, 100, 200}, level 1
// needs 100 and level 5 takes the last value, 200. Fewer than two entries count as no list and
// give INT_MAX, which PrintXpProgressValues recognises as unknown.
int XpManager::LimitOf(int level) const {
    if (xpLevelLimits.size() < 2) return INT_MAX;
    if (level < 1) level = 1;
    int limit = size_t(level) < xpLevelLimits.size() ? xpLevelLimits[size_t(level)] : xpLevelLimits.back();
    return std::max(limit, 1);  // a zero would never let a level-up end
}

// The time part is cut to a whole number before doubling, so the result is always even. For 60
// seconds and 3 kills: 2 * (36 + 15) = 102.
int XpManager::ExperienceFor(float seconds, int kills) { return 2 * (int(0.6f * seconds) + 5 * kills); }

void XpManager::Awake() {
    instance = this;
    // The reward of placement 2 books the match's experience doubled. The callback holds this
    // object, so OnDestroy has to give the placement up.
    RewardedPlacements::SetOwner(2, this, [this] { CalculateXPlevel(true); });
    std::optional<std::string> text = engine::Resources::loadText("XPlimits");
    if (!text) {
        engine::Log::error("Text resource \"XPlimits\" not found; experience is kept but no level completes");
    } else {
        xpLimitsAsset = *text;
        xpLevelLimits = engine::parseIntLines(xpLimitsAsset, "XPlimits");
    }
    PrintXpProgressValues();
}

void XpManager::OnDestroy() {
    RewardedPlacements::ClearOwner(2, this);
    if (instance == this) instance = nullptr;
}

void XpManager::ResetValuesForStart() {
    _killCount = 0;
    _eatableCount = 0;
    _ejectedEatableCount = 0;
    earnedXP = 0;
    _survivalTime = 0;
    gameStartTime = float(engine::Time::time());
    _gameEndTime = -1;
    // The boss bonus of the roulette pays for the match that beat the boss, not for every
    // match after it until the game is closed.
    Params::isBossDefeat = false;
}

void XpManager::MatchEnded() { _gameEndTime = float(engine::Time::time()); }

// Without a GameManager the mode counts as FastGame, so the two branches that use gm unchecked are
// not entered. A tournament kill is passed on in addition to whatever the mode does.
void XpManager::AddKill() {
    _killCount += 1;
    GameManager* gm = GameManager::instance;
    GameMode mode = gm ? gm->_GameMode : GameMode::FastGame;
    if (mode == GameMode::BattleRoyale) {
        if (killsTxt) killsTxt->setText(std::to_string(_killCount));
        gm->LeftPlayerBRCount();
        Params::brFrags += 1;
    }
    if (mode == GameMode::Boss) {
        gm->BossDefeat();
        Params::isBossDefeat = true;
    }
    if (Params::isTournament && gm && gm->_TournamentManager) gm->_TournamentManager->AddKill();
}

void XpManager::AddEatableMass() { _eatableCount += 1; }

void XpManager::AddEjectedEatableMass() { _ejectedEatableCount += 1; }

void XpManager::CalculateXPtoAdd() {
    // If MatchEnded was not called since the reset, the end time is still negative and the match
    // is measured up to now.
    float end = _gameEndTime >= 0 ? _gameEndTime : float(engine::Time::time());
    float t = end - gameStartTime;
    _survivalTime = t;
    int mass = _eatableCount + _ejectedEatableCount;
    GUiManager* gui = Gui();
    if (gui) {
        engine::setActive(gui->statisticsPopUp, true);
        engine::setActive(gui->statisticsContinueBtn, false);
        Say(gui->eatenMass, std::to_string(mass));
        Say(gui->eatenEnemy, std::to_string(_killCount));
        Say(gui->survivalTime, std::to_string(int(t)) + " sec.");
    }
    if (PostToLeaderboard* post = PostToLeaderboard::Find()) post->PostValueOnLeaderboardTotalMass(mass, false);

    // One veteran skin belongs to every five levels, so experience is offered only while a skin is
    // left to reach. With 8 skins, level 39 gives 7 and is still due; level 40 gives 8 and is not.
    bool due = SkinManager::instance && SkinManager::instance->useSkinManager &&
               Items::currentXpLevel() / 5 < VeteranSkinCount();
    if (!due) {
        // Nothing more to take: the player leaves the statistics by its own control.
        if (gui) engine::setActive(gui->statisticsContinueBtn, true);
        return;
    }
    // The reset leaves earnedXP at 0, so the first call of a match yields the plain experience
    // from ExperienceFor.
    earnedXP = 2 * earnedXP + ExperienceFor(t, _killCount);
    if (gui) gui->SetDoubleXpPopUp(true, earnedXP);
}

void XpManager::CalculateXPlevel(bool isDouble) {
    Params::isBossBattle = false;
    GUiManager* gui = Gui();
    if (gui) gui->SetDoubleXpPopUp(false, 0);
    if (isDouble) earnedXP *= 2;
    // Must come before the setters below: the badge is given the level and progress as they stood
    // before this match's experience was added.
    GUiManager::KeepEarnedXpForBadge(earnedXP, Items::currentXpLevel(), Items::currentInterXp());
    Items::setCurrentInterXp(Items::currentInterXp() + earnedXP);

    const int L = Items::currentXpLevel();
    const int X = Items::currentInterXp();
    if (X > LimitOf(L)) {
        int c = X;
        int n = 0;
        // Each pass pays for one level and keeps the rest. With limits of 100 and then 200, level
        // 1 and 350 points: 350 - 100 = 250, 250 - 200 = 50, which ends at level 3 with 50. A
        // total equal to the limit does not complete the level. LimitOf never returns less than 1,
        // so the remainder shrinks on each pass and the loop ends.
        while (LimitOf(L + n) < c) {
            c -= LimitOf(L + n);
            n += 1;
        }
        Items::setCurrentInterXp(c);
        Items::setCurrentXpLevel(L + n);
        CheckNewExperienceSkins();
        PrintXpProgressValues();
        // A level-up leaves the scene loaded, since the level-reached popup has just been asked
        // for; only a match without one reloads here.
        return;
    }
    if (GameManager::instance) {
        GameManager::instance->ReloadScene();
        GameManager::instance->RequestInterstitial();
    } else {
        engine::World::get().loadScene("main");
    }
}

void XpManager::CheckNewExperienceSkins() {
    const int L = Items::currentXpLevel();
    const int k = L / 5;
    GUiManager* gui = Gui();
    std::string set = Items::unlockedExperienceSkins();
    if (set.find(std::to_string(k)) != std::string::npos) {
        if (gui) gui->ShowXpLevelReachedPopUp(L, false);
        return;
    }
    // Goes through all the skins up to k, since one match can raise the level past several
    // multiples of five. From level 4 to level 11, both 1 and 2 are unlocked, while only the
    // highest is put on below.
    for (int a = 1; a <= k; ++a)
        if (!Items::SkinSetContains(Items::unlockedExperienceSkins(), a)) Items::UnlockExperienceSkin(a);
    if (gui) gui->ShowXpLevelReachedPopUp(L, true);
    // Past the last veteran skin there is nothing to wear.
    if (SkinManager::instance && k <= VeteranSkinCount()) SkinManager::instance->ChangeMySkin(k, int(SkinType::veteran));
}

void XpManager::PrintXpProgressValues() { PrintXpProgressValues(Items::currentXpLevel(), Items::currentInterXp()); }

void XpManager::PrintXpProgressValues(int L, int X) {
    GUiManager* gui = Gui();
    if (!gui) return;
    const int limit = LimitOf(L);
    // INT_MAX stands for a missing list: the limit is shown as a question mark and the bar stays
    // empty instead of showing a meaningless fraction.
    bool known = limit != INT_MAX;
    Say(gui->currentInterXpText, std::to_string(X));
    Say(gui->nextXpLevelText, known ? std::to_string(limit) : std::string("?"));
    Say(gui->currentXpLevelText, std::to_string(L));
    if (gui->currentInterXpProgresImage) gui->currentInterXpProgresImage->setFillAmount(known ? float(X) / float(limit) : 0.0f);
}
