/*
 * Keeps the price and level of four upgrade tracks in the preference store and can put the
 * match-wide fields back to their starting values. The numbered accessors forward to the versions
 * that take a track, which build the key from the track number. Range limits are applied on
 * reading, while writes store the value as given and flush it. Code that read the keys directly
 * would therefore bypass the limits.
 */
#include "progression/params.h"

#include <algorithm>
#include <string>

#include "progression/prefs.h"

namespace {
std::string priceKey(int track) { return "upgradePrice_" + std::to_string(track); }
std::string levelKey(int track) { return "upgradeLevel_" + std::to_string(track); }
// Guards every keyed access, so a wrong track number can't create a stray key in the profile.
bool validTrack(int track) { return track >= 1 && track <= 4; }
// A track runs from level 1 to 15; the step from level L costs 50 + 10 (L - 1), and 190 is
// what is left shown at the top. Stored values outside are pulled back in when read.
constexpr int kMinLevel = 1, kMaxLevel = 15, kMinPrice = 50, kMaxPrice = 190;
}  // namespace

// An absent price reads 50, a stored 999 reads 190 and a stored -5 reads 50. The price is stored
// on its own and not computed from the level, so a caller that raises a track has to write both:
// at level 3 the matching price is 50 + 10 * 2 = 70.
int Params::currentPriceUpgrade(int track) {
    return validTrack(track) ? std::clamp(Prefs::GetInt(priceKey(track), 50), kMinPrice, kMaxPrice) : 0;
}
void Params::setCurrentPriceUpgrade(int track, int v) {
    if (!validTrack(track)) return;
    Prefs::SetInt(priceKey(track), v);
    Prefs::Save();
}
// An absent level reads 1 and a stored 40 reads 15. The 0 for a wrong track lies outside the valid
// range, so it can't be mistaken for a real level.
int Params::currentLevelUpgrade(int track) {
    return validTrack(track) ? std::clamp(Prefs::GetInt(levelKey(track), 1), kMinLevel, kMaxLevel) : 0;
}
// Leaves the track's price untouched.
void Params::setCurrentLevelUpgrade(int track, int v) {
    if (!validTrack(track)) return;
    Prefs::SetInt(levelKey(track), v);
    Prefs::Save();
}

int Params::currentPriceUpgrade_1() { return currentPriceUpgrade(1); }
int Params::currentPriceUpgrade_2() { return currentPriceUpgrade(2); }
int Params::currentPriceUpgrade_3() { return currentPriceUpgrade(3); }
int Params::currentPriceUpgrade_4() { return currentPriceUpgrade(4); }
void Params::setCurrentPriceUpgrade_1(int v) { setCurrentPriceUpgrade(1, v); }
void Params::setCurrentPriceUpgrade_2(int v) { setCurrentPriceUpgrade(2, v); }
void Params::setCurrentPriceUpgrade_3(int v) { setCurrentPriceUpgrade(3, v); }
void Params::setCurrentPriceUpgrade_4(int v) { setCurrentPriceUpgrade(4, v); }
int Params::currentLevelUpgrade_1() { return currentLevelUpgrade(1); }
int Params::currentLevelUpgrade_2() { return currentLevelUpgrade(2); }
int Params::currentLevelUpgrade_3() { return currentLevelUpgrade(3); }
int Params::currentLevelUpgrade_4() { return currentLevelUpgrade(4); }
void Params::setCurrentLevelUpgrade_1(int v) { setCurrentLevelUpgrade(1, v); }
void Params::setCurrentLevelUpgrade_2(int v) { setCurrentLevelUpgrade(2, v); }
void Params::setCurrentLevelUpgrade_3(int v) { setCurrentLevelUpgrade(3, v); }
void Params::setCurrentLevelUpgrade_4(int v) { setCurrentLevelUpgrade(4, v); }

// Repeats the initial values from the class declaration by hand, so a field added or changed there
// must be changed here too. Stored upgrades are not affected.
void Params::ResetStatics() {
    battleCount = 0;
    adsPlacement = 0;
    unlockAdsSkinCounter = 0;
    isPlayerGrowActive = false;
    isPlayerGrowUsed = false;
    isPlayerGhostActive = false;
    isPlayerGhostUsed = false;
    isVibroOn = true;
    rouletteGemsCount = 0;
    playerScore = 0;
    isQuit = false;
    // LocationProgressManager::ShowProgress treats a count of 0 as 5 matches per location.
    countToNextLevel = 0;
    currentLocIndex = 1;
    isTournament = false;
    isTournamentRevive = false;
    isTournamentWin = false;
    playerTournamentWins = 0;
    currentTournametRound = 1;
    tournamentTargetKillsRound_1 = 5;
    tournamentTargetKillsRound_2 = 10;
    tournamentTargetKillsRound_3 = 15;
    tournamentTargetKillsRound_4 = 25;
    tournamentRewardRound_1 = 30;
    tournamentRewardRound_2 = 70;
    tournamentRewardRound_3 = 150;
    tournamentRewardRound_4 = 300;
    brFrags = 0;
    brPlace = 51;
    brTotalReward = 0;
    playersBRLeftCount = 50;
    maxSizeBR = 150.0f;
    isZoneMove = false;
    isBossBattle = false;
    isBossDefeat = false;
    earnedXpForBadge = 0;
    xpLevelBeforeBadge = 1;
    interXpBeforeBadge = 0;
}
