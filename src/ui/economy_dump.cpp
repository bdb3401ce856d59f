/*
 * Builds JSON snapshots of the upgrade tracks, the boosters and the settings from the game's
 * current state. The three functions are independent of each other, and ordered_json keeps the
 * keys in the order they are written here.
 */
#include "ui/economy_dump.h"

#include <cmath>

#include "arena/player.h"
#include "engine/locale/localization.h"
#include "engine/media/audio.h"
#include "match/game_manager.h"
#include "progression/items.h"
#include "progression/params.h"
#include "progression/prefs.h"
#include "progression/upgrade_snake_manager.h"

namespace {
// Rounds to four decimals. The value is widened first, so 0.1f, which is slightly above 0.1 as a
// double, comes out as 0.1.
double Rounded(float v) { return std::round(double(v) * 10000.0) / 10000.0; }
}  // namespace

nlohmann::ordered_json dumpUpgrades() {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (int track = 1; track <= UpgradeSnakeManager::kTracks; ++track)
        list.push_back({{"track", track},
                        {"level", Params::currentLevelUpgrade(track)},
                        {"price", Params::currentPriceUpgrade(track)},
                        {"affordable", UpgradeSnakeManager::CanBuy(track)}});
    return list;
}

nlohmann::ordered_json dumpBoosters() {
    const GameManager* gm = GameManager::instance;
    // With no match manager or no player, the flags below become false and the timers 0, so the
    // keys are present either way.
    const Player* p = gm ? gm->myPlayer : nullptr;
    nlohmann::ordered_json b;
    b["ghostBoosterYouHave"] = Items::ghostBoosterYouHave();
    b["doubleGrowBoosterYouHave"] = Items::doubleGrowBoosterYouHave();
    b["isUsingGhostBooster"] = p && p->isUsingGhostBooster;
    // The timer counts only while its booster runs; otherwise 0 is written, whatever the field
    // still holds.
    b["timeForGhostBooster"] = p && p->isUsingGhostBooster ? Rounded(p->timeForGhostBooster) : 0.0;
    b["isUsingDoubleGrowBooster"] = p && p->isUsingDoubleGrowBooster;
    b["timeForDoubleGrowBooster"] = p && p->isUsingDoubleGrowBooster ? Rounded(p->timeForDoubleGrowBooster) : 0.0;
    return b;
}

nlohmann::ordered_json dumpSettings() {
    nlohmann::ordered_json s;
    // The stored keys mean off, so their presence is inverted: with "soundOff" stored, soundToggle
    // is false.
    s["soundToggle"] = !Prefs::HasKey("soundOff");
    s["musicToggle"] = !Prefs::HasKey("musicOff");
    s["vibroToggle"] = !Prefs::HasKey("vibroOff");
    s["isVibroOn"] = Params::isVibroOn;
    s["audioPaused"] = engine::Audio::paused();
    s["language"] = engine::Localization::language();
    return s;
}
