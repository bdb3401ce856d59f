/*
 * Gives typed access to the player's saved coins, XP, skins and boosters, with Prefs as the only
 * store: getters read the key on every call and supply a default when it is unset. Setters built
 * on writeInt or writeString save at once. Owned skins are kept as strings of numbers separated by
 * underscores, and the Unlock methods read the current string, append a number and write it back.
 */
#include "progression/items.h"

#include "engine/ui/widgets.h"
#include "match/game_manager.h"
#include "progression/prefs.h"
#include "ui/gui_manager.h"

namespace {
int readInt(const char* key, int def) { return Prefs::GetInt(key, def); }
std::string readString(const char* key, const char* def) { return Prefs::GetString(key, def); }
void writeInt(const char* key, int v) {
    Prefs::SetInt(key, v);
    Prefs::Save();
}
void writeString(const char* key, const std::string& v) {
    Prefs::SetString(key, v);
    Prefs::Save();
}
}  // namespace

int Items::bestScore() { return readInt("bestScore", 0); }
void Items::setBestScore(int v) { Prefs::SetInt("bestScore", v); }

// A profile without this key starts with 50 coins.
int Items::coinCountPlayerHas() { return readInt("coinCountPlayerHas", 50); }
void Items::setCoinCountPlayerHas(int v) {
    writeInt("coinCountPlayerHas", v);
    // The label is refreshed here, after the save, so callers need not do it; without a GUiManager
    // or label only the stored value changes.
    GUiManager* gui = GameManager::instance ? GameManager::instance->guiManager : nullptr;
    if (gui && gui->coinCountTxt) gui->coinCountTxt->setText(std::to_string(v));
}

int Items::currentXpLevel() { return readInt("currentXpLevel", 1); }
void Items::setCurrentXpLevel(int v) { writeInt("currentXpLevel", v); }
int Items::currentInterXp() { return readInt("currentInterXp", 0); }
void Items::setCurrentInterXp(int v) { writeInt("currentInterXp", v); }

std::string Items::unlockedExperienceSkins() { return readString("unlockedExperienceSkins", "0_"); }
void Items::setUnlockedExperienceSkins(const std::string& v) { writeString("unlockedExperienceSkins", v); }

int Items::lastSelectedSkinID() { return readInt("lastSelectedSkin", -1); }
void Items::setLastSelectedSkinID(int v) { writeInt("lastSelectedSkin", v); }
int Items::lastSelectedSkinTypeIndex() { return readInt("lastSelectedSkinTypeIndex", 0); }
void Items::setLastSelectedSkinTypeIndex(int v) { writeInt("lastSelectedSkinTypeIndex", v); }

std::string Items::unlockedPrimativeSkins() { return readString("unlockedPrimativeSkins", "_0_"); }
void Items::setUnlockedPrimativeSkins(const std::string& v) { writeString("unlockedPrimativeSkins", v); }
// The lone underscore is the left separator of the first number added: 3 turns it into "_3_",
// which SkinSetContains can find.
std::string Items::unlockedUniqueSkins() { return readString("unlockedUniqueSkins", "_"); }
void Items::setUnlockedUniqueSkins(const std::string& v) { writeString("unlockedUniqueSkins", v); }
std::string Items::unlockedAdsSkins() { return readString("unlockedAdsSkins", "_"); }
void Items::setUnlockedAdsSkins(const std::string& v) { writeString("unlockedAdsSkins", v); }

int Items::ghostBoosterYouHave() { return readInt("ghostBoosterYouHave", 2); }
void Items::setGhostBoosterYouHave(int v) { writeInt("ghostBoosterYouHave", v); }
int Items::doubleGrowBoosterYouHave() { return readInt("doubleGrowBoosterYouHave", 2); }
void Items::setDoubleGrowBoosterYouHave(int v) { writeInt("doubleGrowBoosterYouHave", v); }

bool Items::SkinSetContains(const std::string& set, int n) {
    // Both separators are part of the search, so 1 is not found in "_0_12_".
    return set.find("_" + std::to_string(n) + "_") != std::string::npos;
}

// Relies on the set already ending in an underscore: "_0_" with 5 gives "_0_5_". A number already
// present is appended again, which leaves the result of SkinSetContains unchanged.
std::string Items::SkinSetWith(const std::string& set, int n) { return set + std::to_string(n) + "_"; }

void Items::UnlockPrimativeSkin(int n) { setUnlockedPrimativeSkins(SkinSetWith(unlockedPrimativeSkins(), n)); }
void Items::UnlockExperienceSkin(int n) { setUnlockedExperienceSkins(SkinSetWith(unlockedExperienceSkins(), n)); }
void Items::UnlockUniqueSkin(int n) { setUnlockedUniqueSkins(SkinSetWith(unlockedUniqueSkins(), n)); }
void Items::UnlockAdsSkin(int n) { setUnlockedAdsSkins(SkinSetWith(unlockedAdsSkins(), n)); }
