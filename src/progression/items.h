#pragma once
// The player's persisted profile values. Every get asks the store; writes marked so flush.
#include <string>

class Items {
public:
    // Numbering counter of bot snakes (not persisted): each bot increments it and takes it.
    static inline int IDs = 1;

    static int bestScore();  // "bestScore", no flush
    static void setBestScore(int v);
    // Flushes, then the menus' coin label shows the new value.
    static int coinCountPlayerHas();
    static void setCoinCountPlayerHas(int v);
    static int currentXpLevel();
    static void setCurrentXpLevel(int v);
    static int currentInterXp();
    static void setCurrentInterXp(int v);
    static std::string unlockedExperienceSkins();
    static void setUnlockedExperienceSkins(const std::string& v);
    static int lastSelectedSkinID();  // stored under "lastSelectedSkin"
    static void setLastSelectedSkinID(int v);
    static int lastSelectedSkinTypeIndex();
    static void setLastSelectedSkinTypeIndex(int v);
    static std::string unlockedPrimativeSkins();
    static void setUnlockedPrimativeSkins(const std::string& v);
    static std::string unlockedUniqueSkins();
    static void setUnlockedUniqueSkins(const std::string& v);
    static std::string unlockedAdsSkins();
    static void setUnlockedAdsSkins(const std::string& v);
    static int ghostBoosterYouHave();
    static void setGhostBoosterYouHave(int v);
    static int doubleGrowBoosterYouHave();
    static void setDoubleGrowBoosterYouHave(int v);

    // Unlocked-skin sets: every member is its number followed by "_".
    // Member test: the set contains "_" n "_".
    static bool SkinSetContains(const std::string& set, int n);
    // The set with n appended (never removes; duplicates are harmless).
    static std::string SkinSetWith(const std::string& set, int n);

    // Read, append n, write back (each write flushes).
    static void UnlockPrimativeSkin(int n);
    static void UnlockExperienceSkin(int n);
    static void UnlockUniqueSkin(int n);
    static void UnlockAdsSkin(int n);
};
