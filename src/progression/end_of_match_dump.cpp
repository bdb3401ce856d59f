/*
 * Builds two JSON sections, one for the roulette popup and one for location progress. Both reach
 * their popup through GameManager's guiManager and look up the component on it, so either can be
 * missing. dumpRoulette then returns null as a whole, while dumpLocation still reports what Prefs
 * holds.
 */
#include "progression/end_of_match_dump.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "match/game_manager.h"
#include "progression/location_progress_manager.h"
#include "progression/params.h"
#include "progression/prefs.h"
#include "progression/roulette_manager.h"
#include "progression/terrain_manager.h"
#include "ui/gui_manager.h"

namespace {

// Widened to double before scaling, then rounded to four decimals: 1.23456 becomes 1.2346.
double Rounded(float v) { return std::round(double(v) * 10000.0) / 10000.0; }

GUiManager* Gui() { return GameManager::instance ? GameManager::instance->guiManager : nullptr; }

template <class T>
T* On(engine::GameObject* popup) {
    return popup ? popup->GetComponent<T>() : nullptr;
}

// The suffix a marks a left zone and b a right one; None falls out of the switch and gives null.
const char* ZoneName(RouletteManager::Zone z) {
    switch (z) {
        case RouletteManager::Zone::X3Left: return "x3a";
        case RouletteManager::Zone::X2Left: return "x2a";
        case RouletteManager::Zone::X4: return "x4";
        case RouletteManager::Zone::X2Right: return "x2b";
        case RouletteManager::Zone::X3Right: return "x3b";
        case RouletteManager::Zone::None: break;
    }
    return nullptr;
}

// Uses the hierarchy state, so an active object under an inactive parent counts as hidden.
bool Shown(engine::GameObject* o) { return o && o->activeInHierarchy(); }

}  // namespace

nlohmann::ordered_json dumpRoulette() {
    GUiManager* gui = Gui();
    RouletteManager* r = gui ? On<RouletteManager>(gui->roulettePopup) : nullptr;
    if (!r) return nullptr;
    nlohmann::ordered_json j;
    j["shown"] = Shown(gui->roulettePopup);
    j["arrow"] = Rounded(r->ArrowX());
    j["arrowAnim"] = r->arrowAnim;
    const char* zone = ZoneName(r->CurrentZone());
    // A null const char* must not reach the JSON string constructor, so it is turned into JSON
    // null first.
    j["zone"] = zone ? nlohmann::ordered_json(zone) : nlohmann::ordered_json(nullptr);
    j["multiplier"] = RouletteManager::MultiplierOf(r->CurrentZone());
    j["_reward"] = r->_reward;
    j["bossReward"] = r->bossReward;
    j["rewardCount"] = r->rewardCount ? r->rewardCount->text() : "";
    j["rouletteGemsCount"] = Params::rouletteGemsCount;
    j["rewardPanel"] = Shown(r->rewardPanel);
    return j;
}

nlohmann::ordered_json dumpLocation() {
    nlohmann::ordered_json j;
    const int loc = Prefs::GetInt("currentLoc", 0);
    j["currentLoc"] = loc;
    const auto& terms = LocationProgressManager::kTerms;
    // A stored index outside kTerms gives null instead of reading past the table.
    j["location"] = loc >= 0 && loc < int(terms.size()) ? nlohmann::ordered_json(terms[size_t(loc)]) : nullptr;
    j["locProgress"] = Rounded(Prefs::GetFloat("locProgress", 0.0f));
    j["countToNextLevel"] = Prefs::GetInt("countToNextLevel", 5);
    j["battleCount"] = Prefs::GetInt("battleCount", 0);
    GameManager* gm = GameManager::instance;
    j["land"] = gm && gm->TerrainManager ? gm->TerrainManager->ShownClassicLand() : -1;
    GUiManager* gui = Gui();
    LocationProgressManager* l = gui ? On<LocationProgressManager>(gui->locationProgressPopup) : nullptr;
    j["shown"] = gui && Shown(gui->locationProgressPopup);
    // These keys exist only when the component was found, unlike "shown", which is written either
    // way.
    if (l) {
        j["currentProgressCount"] = Rounded(l->currentProgressCount);
        j["targetProgressCount"] = Rounded(l->targetProgressCount);
        j["progressBar"] = l->progressBar ? Rounded(l->progressBar->fillAmount()) : 0.0;
    }
    return j;
}
