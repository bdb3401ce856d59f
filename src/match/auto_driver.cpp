#include "match/auto_driver.h"

#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "match/game_manager.h"

bool MatchAutoDriver::press(const std::string& path) {
    engine::GameObject* obj = engine::World::get().find(path);
    auto* button = obj ? obj->GetComponent<engine::ui::Button>() : nullptr;
    return button && button->press();  // false while hidden or not interactable
}

void MatchAutoDriver::step() {
    if (!engine::World::exists()) return;
    engine::World& w = engine::World::get();
    // A freshly loaded menu takes input once it has run its first frame.
    if (w.sceneLoads() != _seenLoads) {
        _seenLoads = w.sceneLoads();
        _loadFrame = w.frameCount();
        return;
    }
    if (w.frameCount() <= _loadFrame) return;
    GameManager* gm = GameManager::instance;
    if (!gm || gm->gameState != GameState::MainMenu) return;
    // The menu is waiting for the connectivity answer.
    if (engine::GameObject* l = w.find(kLoader); l && l->activeInHierarchy()) return;

    if (press(kPlainStartButton)) {
        ++_plainPresses;
        return;
    }
    // No connection: close the notice; the next frame tries again from the menu.
    if (press(kNoInternetClose)) return;
    if (engine::GameObject* popup = w.find(kDoubleMassPopup); popup && popup->activeInHierarchy()) return;
    if (press(kQuickMatchButton)) ++_quickPresses;
}
