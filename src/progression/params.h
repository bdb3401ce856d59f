#pragma once
// Upgrade tracks (persisted, every write flushes) and the match-wide shared fields (not
// persisted: their initial values hold once per process and survive scene loads).
class Params {
public:
    static int currentPriceUpgrade_1();  // "upgradePrice_1", default 50
    static int currentPriceUpgrade_2();
    static int currentPriceUpgrade_3();
    static int currentPriceUpgrade_4();
    static void setCurrentPriceUpgrade_1(int v);
    static void setCurrentPriceUpgrade_2(int v);
    static void setCurrentPriceUpgrade_3(int v);
    static void setCurrentPriceUpgrade_4(int v);
    static int currentLevelUpgrade_1();  // "upgradeLevel_1", default 1
    static int currentLevelUpgrade_2();
    static int currentLevelUpgrade_3();
    static int currentLevelUpgrade_4();
    static void setCurrentLevelUpgrade_1(int v);
    static void setCurrentLevelUpgrade_2(int v);
    static void setCurrentLevelUpgrade_3(int v);
    static void setCurrentLevelUpgrade_4(int v);
    // Track 1 to 4; other tracks read 0 / are ignored.
    static int currentPriceUpgrade(int track);
    static void setCurrentPriceUpgrade(int track, int v);
    static int currentLevelUpgrade(int track);
    static void setCurrentLevelUpgrade(int track, int v);

    static inline int battleCount = 0;
    static inline int adsPlacement = 0;
    static inline int unlockAdsSkinCounter = 0;
    static inline bool isPlayerGrowActive = false;
    static inline bool isPlayerGrowUsed = false;
    static inline bool isPlayerGhostActive = false;
    static inline bool isPlayerGhostUsed = false;
    static inline bool isVibroOn = true;
    static inline int rouletteGemsCount = 0;
    static inline int playerScore = 0;
    static inline bool isQuit = false;
    static inline int countToNextLevel = 0;
    static inline int currentLocIndex = 1;
    static inline bool isTournament = false;
    static inline bool isTournamentRevive = false;
    static inline bool isTournamentWin = false;
    static inline int playerTournamentWins = 0;
    static inline int currentTournametRound = 1;
    static inline int tournamentTargetKillsRound_1 = 5;
    static inline int tournamentTargetKillsRound_2 = 10;
    static inline int tournamentTargetKillsRound_3 = 15;
    static inline int tournamentTargetKillsRound_4 = 25;
    static inline int tournamentRewardRound_1 = 30;
    static inline int tournamentRewardRound_2 = 70;
    static inline int tournamentRewardRound_3 = 150;
    static inline int tournamentRewardRound_4 = 300;
    static inline int brFrags = 0;
    static inline int brPlace = 51;
    static inline int brTotalReward = 0;
    static inline int playersBRLeftCount = 50;
    static inline float maxSizeBR = 150.0f;
    static inline bool isZoneMove = false;
    static inline bool isBossBattle = false;
    static inline bool isBossDefeat = false;
    // The experience of the last finished match, for the menu's badge after the reload
    // (0: none to show), and the level and progress it started from.
    static inline int earnedXpForBadge = 0;
    static inline int xpLevelBeforeBadge = 1;
    static inline int interXpBeforeBadge = 0;

    // Back to the process-start values (for tests that simulate a fresh launch).
    static void ResetStatics();
};
