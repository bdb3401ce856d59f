#pragma once
// The real scene "main" with the moves of a player who goes through every mode: cutting
// snakes down, opening screens, starting a battle royale or a tournament round.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "arena/collision_system.h"
#include "arena/player.h"
#include "match/match_fixture.h"
#include "match/tournament_manager.h"
#include "scenes/loader_scene.h"

namespace play_test {

struct PlayWorld : match_test::MatchWorld {
    // `prepare` runs on the fresh process state, before the scene is built (a stored profile).
    explicit PlayWorld(const std::function<void()>& prepare = {}) : MatchWorld(20240611, prepare) {
        world->registerScene("Loader", buildLoaderScene);  // where a finished tournament goes
    }

    std::vector<Player*> liveBots() const {
        std::vector<Player*> out;
        for (Player* p : gm().allPlayers)
            if (!p->IsPlayer() && !p->isDead) out.push_back(p);
        return out;
    }
    // The player's snake cuts down n snakes, one a frame.
    void kill(int n) {
        for (int i = 0; i < n; ++i) {
            liveBots().front()->Loose(0, true);
            step();
        }
    }
    void open(const char* opener, const char* screen) {
        ASSERT_TRUE(press(opener)) << opener;
        ASSERT_TRUE(stepUntil([&] { return shown(screen); }, 120)) << screen;
    }
    void startBattleRoyale() {
        ASSERT_TRUE(press("Canvas/MainMenu/BattleRoyaleButton"));
        ASSERT_TRUE(stepUntil([&] { return shown("Canvas/DoubleMassPopup"); }, 600));
        ASSERT_TRUE(press("Canvas/DoubleMassPopup/PlainStartButton"));
        ASSERT_TRUE(stepUntil([&] { return gm().gameState == GameState::InGame && gm().myPlayer; }, 600));
        step(40);
    }
    // From the menu to the tournament's first round (the mode opens at level 3).
    void startTournament() {
        open("Canvas/MainMenu/TournamentButton", "Canvas/TournamentScreen");
        seconds(0.5f);  // a look at the rounds
        ASSERT_TRUE(press("Canvas/TournamentScreen/Window/StartButton"));
        startTournamentRound();
    }
    // The pre-round popup's seconds, then the fade into the round.
    void startTournamentRound() {
        seconds(6.9f);
        ASSERT_TRUE(stepUntil(
            [&] { return gm().gameState == GameState::InGame && gm().myPlayer && !gm().myPlayer->isDead; }, 9 * 60));
        step(40);
    }
    void winTournamentRound() {
        kill(gm()._TournamentManager->maxKills - gm()._TournamentManager->currentKills);
        ASSERT_TRUE(shown("Canvas/TournamentRoundPopup"));
    }
    void nextTournamentRound() {
        seconds(1.5f);
        ASSERT_TRUE(press("Canvas/TournamentRoundPopup/Window/ContinueButton"));
        startTournamentRound();
    }
    // A pellet right in front of the player's mouth.
    void feedPlayer() {
        Player& me = *gm().myPlayer;
        engine::Vec3 at = me.bodyParts.front()->Position() + me.direction() * 0.3f;
        CollisionSystem* grid = CollisionSystem::instance;
        grid->AddFood(world->instantiate(*grid->egg1, at));
    }
};

}  // namespace play_test
