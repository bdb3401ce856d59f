/*
 * Builds the popup shown while a battle royale opens, with a counter that imitates players
 * joining. The number comes from elapsed time alone and no real search feeds it. The counter sits
 * on the popup object itself, so activating the popup restarts it. GameManager receives the popup
 * and decides when it shows.
 */
#include <algorithm>
#include <string>

#include "engine/core/world.h"
#include "match/game_manager.h"
#include "scenes/battle_royale_screens.h"
#include "scenes/ui_kit.h"

using namespace engine;
using namespace kit;

namespace {

// Looks only: the count of players found climbs to a full arena while the popup shows.
class PlayersFoundCounter : public ComponentOf<PlayersFoundCounter, Behaviour> {
public:
    ui::Text* label = nullptr;
    static constexpr int kArena = 51;
    static constexpr float kFillSeconds = 3.2f;

    void OnEnable() override {
        _shownFor = 0;
        show();
    }
    void Update() override {
        _shownFor += Time::deltaTime();
        show();
    }
    void remapReferences(const CloneMap& m) override { label = m.map(label); }

private:
    void show() {
        // Climbs from 1 to 51 in 3.2 seconds, then stays there: after 1.6 seconds it is 1 +
        // int(0.5 * 50) = 26.
        int found = std::min(kArena, 1 + int(_shownFor / kFillSeconds * float(kArena - 1)));
        // The text is rebuilt only when the number changes, not on every frame.
        if (found == _lastShown || !label) return;
        _lastShown = found;
        label->setText(std::to_string(found) + " / " + std::to_string(kArena));
    }
    float _shownFor = 0;
    int _lastShown = -1;
};

}  // namespace

void buildBattleRoyaleSearchPopup(World& w, GameObject* canvas, GameManager* gm) {
    GameObject* p = Popup(w, canvas, "BRSearchPlayersPopup", Tr("FINDING PLAYERS"),
                          Tr("The zone closes in on every snake: stay inside and be the last one."));
    GameObject* window = WindowOf(p);
    Label(w, window, "Caption", Tr("PLAYERS"), 36, palette::caption, {0.5f, 0}, {0, 370}, {600, 50});
    auto* counter = p->AddComponent<PlayersFoundCounter>();
    // Matches what the counter writes at time zero, so the label does not jump when the popup
    // opens.
    counter->label = Label(w, window, "Found", "1 / 51", 84, palette::title, {0.5f, 0}, {0, 420}, {600, 110});
    gm->brSearchPlayersPopup = p;
    p->SetActive(false);
}
