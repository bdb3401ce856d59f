#pragma once
// The real scene "main" in a fresh World, with a fresh in-memory profile, the shared
// statics at their launch values and a pointer router, stepped frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "arena/move_joystick.h"
#include "arena/player.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "engine/net/web_service.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "match/battle_timer.h"
#include "match/game_manager.h"
#include "progression/items.h"
#include "progression/params.h"
#include "progression/prefs.h"
#include "scenes/main_scene.h"
#include "scenes/ui_kit.h"

#include "process_state.h"

namespace match_test {

// One World with the game's scenes; only one exists at a time.
class MatchWorld {
public:
    // `prepare` runs on the fresh process state, before the scene is built (a stored profile).
    explicit MatchWorld(uint64_t seed = 20240611, const std::function<void()>& prepare = {}) {
        ResetProcessState(seed);
        if (prepare) prepare();
        engine::ui::Canvas::setScreenSize(1920, 1080);
        world = std::make_unique<engine::World>();
        world->addSystem(&router);
        registerGameScenes(*world);
        world->loadSceneNow("main");
    }
    ~MatchWorld() {
        world->removeSystem(&router);
        world.reset();
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            if (beforeStep) beforeStep();
            engine::Web::poll();
            world->step();
            if (recordScreens) noteScreens();
        }
    }
    // While recordScreens is set: every screen in the order it came up, once per showing.
    bool recordScreens = false;
    std::vector<std::string> screensShown;
    void noteScreens() {
        std::vector<std::string> now;
        for (engine::GameObject* o : world->findGameObjectsWithTag(kit::kScreenTag)) now.push_back(o->name);
        for (const std::string& n : now)
            if (std::find(_screensBefore.begin(), _screensBefore.end(), n) == _screensBefore.end())
                screensShown.push_back(n);
        _screensBefore = std::move(now);
    }
    void seconds(float s) { step(int(s * 60.0f + 0.5f)); }
    // Steps until the condition holds; false when it did not within the frame limit.
    bool stepUntil(const std::function<bool()>& cond, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (cond()) return true;
            step();
        }
        return cond();
    }

    GameManager& gm() const { return *GameManager::instance; }
    engine::GameObject* find(const std::string& path) const { return world->find(path); }
    bool shown(const std::string& path) const {
        engine::GameObject* o = world->find(path);
        return o && o->activeInHierarchy();
    }
    bool press(const std::string& path) {
        engine::GameObject* o = world->find(path);
        auto* b = o ? o->GetComponent<engine::ui::Button>() : nullptr;
        bool pressed = b && b->press();
        if (pressed && recordScreens) noteScreens();
        return pressed;
    }
    int bots() const {
        int n = 0;
        for (Player* p : gm().allPlayers) n += p->IsPlayer() ? 0 : 1;
        return n;
    }
    // Presses quick match (and the plain start when the popup asks) and steps until playing.
    void startQuickMatch() {
        ASSERT_TRUE(press("Canvas/MainMenu/QuickMatchButton"));
        if (Prefs::GetInt("battleCount", 0) > 0) {
            ASSERT_TRUE(stepUntil([&] { return shown("Canvas/DoubleMassPopup"); }, 600));
            ASSERT_TRUE(press("Canvas/DoubleMassPopup/PlainStartButton"));
        }
        ASSERT_TRUE(stepUntil([&] { return gm().gameState == GameState::InGame; }, 200));
        step(40);  // past the fade
    }
    // The connectivity answer comes from a worker thread: steps in real time while the
    // waiting indicator shows (at most a few seconds).
    void stepWhileConnecting() {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (shown("Canvas/Loader") && std::chrono::steady_clock::now() < end) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // After a match's end: takes the plain choice on every end-of-match screen (roulette,
    // location, statistics, double experience, level reached) until the fresh menu runs.
    void walkEndOfMatch() {
        const int loads = world->sceneLoads();
        ASSERT_TRUE(stepUntil([&] { return shown("Canvas/RoulettePopup"); }, 600));
        ASSERT_TRUE(press("Canvas/RoulettePopup/Window/RoulettePanel/NoThanksButton"));
        if (shown("Canvas/LocationProgressPopup")) {
            ASSERT_TRUE(stepUntil([&] { return press("Canvas/LocationProgressPopup/Window/CloseButton"); }, 200));
        }
        ASSERT_TRUE(shown("Canvas/StatisticsPopUp"));
        if (!press("Canvas/DoubleXpPopup/Window/NoThanksButton")) {
            ASSERT_TRUE(press("Canvas/StatisticsPopUp/Window/ContinueButton"));
        }
        step();
        if (shown("Canvas/PopUpXpLevelReached")) {
            ASSERT_TRUE(stepUntil([&] { return press("Canvas/PopUpXpLevelReached/Window/CloseButton"); }, 120));
            step();
        }
        ASSERT_EQ(world->sceneLoads(), loads + 1);
        step();
    }
    // The player's snake cannot be cut: the timer tests need it alive to 90 seconds.
    void keepPlayerAlive() {
        beforeStep = [this] {
            GameManager* g = GameManager::instance;
            if (g && g->myPlayer && !g->myPlayer->isDead) {
                g->myPlayer->isUsingGhostBooster = true;
                g->myPlayer->timeForGhostBooster = 1000;
            }
        };
    }

    engine::ui::PointerRouter router;
    std::unique_ptr<engine::World> world;
    std::function<void()> beforeStep;

private:
    std::vector<std::string> _screensBefore;
};

inline std::string TextAt(const MatchWorld& m, const std::string& path) {
    engine::GameObject* o = m.world->find(path);
    auto* t = o ? o->GetComponent<engine::ui::Text>() : nullptr;
    return t ? t->text() : std::string("<none>");
}

}  // namespace match_test
