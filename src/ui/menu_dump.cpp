/*
 * Builds a JSON snapshot of the menu's overlays from the live scene, Prefs and Params, changing
 * none of them. Without a game manager or its GUI the flags read false and the lists stay empty,
 * so the main keys are present either way. The badge's scale and position appear only when its
 * object exists.
 */
#include "ui/menu_dump.h"

#include <cmath>

#include "engine/ui/widgets.h"
#include "match/game_manager.h"
#include "progression/params.h"
#include "progression/prefs.h"
#include "ui/gui_manager.h"

namespace {
// Rounding in double gives short decimals: 0.6f widens to about 0.60000002 and comes out as 0.6.
double Rounded(float v) { return std::round(double(v) * 10000.0) / 10000.0; }
bool Shown(const engine::GameObject* o) { return o && o->activeInHierarchy(); }
}  // namespace

nlohmann::ordered_json dumpMenu() {
    nlohmann::ordered_json j;
    j["rateus"] = Prefs::GetInt("rateus", 0);
    const GUiManager* gui = GameManager::instance ? GameManager::instance->guiManager : nullptr;
    j["rateUsPopup"] = gui && Shown(gui->rateUsPopup);
    j["rateUsOpener"] = gui && Shown(gui->rateUsOpener);
    nlohmann::ordered_json stars = nlohmann::ordered_json::array();
    if (gui)
        for (const engine::GameObject* s : gui->stars) stars.push_back(s && s->activeSelf());
    // A star's own flag is read, so a lit star counts even while the popup around it is closed.
    j["stars"] = stars;
    j["loadingPanel"] = gui && Shown(gui->loadingPanel);
    nlohmann::ordered_json hidden = nlohmann::ordered_json::object();
    if (gui)
        for (const engine::GameObject* o : gui->objToHide)
            if (o) hidden[o->name] = o->activeSelf();
    j["objToHide"] = hidden;
    nlohmann::ordered_json badge;
    const engine::GameObject* go = gui ? gui->earnedXpAnimGo : nullptr;
    badge["shown"] = Shown(go);
    badge["text"] = gui && gui->earnedXpAnimText ? gui->earnedXpAnimText->text() : "";
    if (go) {
        badge["scale"] = Rounded(go->transform.localScale().x);
        auto* rt = go->GetComponent<engine::ui::RectTransform>();
        engine::Vec2 p = rt ? rt->anchoredPosition : engine::Vec2{};
        badge["position"] = {Rounded(p.x), Rounded(p.y)};
    }
    badge["earnedXpForBadge"] = Params::earnedXpForBadge;
    j["earnedXpAnimGo"] = badge;
    return j;
}
