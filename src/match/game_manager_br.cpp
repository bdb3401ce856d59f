// The battle royale: 50 bots in the large arena, a zone that closes in, no replacements,
// and a result by place and frags.
#include <string>

#include "arena/collision_system.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "match/br_zone_controller.h"
#include "match/game_manager.h"
#include "match/match_sound.h"
#include "progression/params.h"
#include "progression/terrain_manager.h"

void GameManager::PlayBattleRoyale() {
    _GameMode = GameMode::BattleRoyale;
    StartCoroutine(CheckInternet([this](bool connected) { AfterConnectivityCheck(connected); }));
}

void GameManager::ShowBRSearchPlayers() {
    engine::setActive(brSearchPlayersPopup, true);
    Invoke("HideSearchPlayers", 4.0f);
}

void GameManager::HideSearchPlayers() { engine::setActive(brSearchPlayersPopup, false); }

engine::Sequence GameManager::FaderBattleRoyale(bool isRewarded) {
    co_await engine::wait(4.0f);
    engine::setActive(mainMenu, false);
    engine::setActive(fader, true);
    PlaySound("whoosh_1");
    playersBRLeftCount = Params::playersBRLeftCount;
    co_await engine::wait(1.0f);

    ResetAllBRParams();
    if (TerrainManager) TerrainManager->SetTerrain();
    if (zoneController) engine::setActive(zoneController->gameObject(), true);
    if (CollisionSystem::instance) CollisionSystem::instance->SpawnFood();
    SpawnEnemies();
    StartGame(isRewarded);
    co_await engine::wait(0.5f);

    engine::setActive(panelClassic, false);
    engine::setActive(panelBR, true);
    engine::setActive(fader, false);
    StartCoroutine(DecreaseZone());
    Params::isZoneMove = true;
    if (zoneController) zoneController->StartZone();
}

void GameManager::ResetAllBRParams() {
    Params::playersBRLeftCount = 50;
    Params::maxSizeBR = 150;
    Params::brFrags = 0;
    Params::brPlace = 51;
    Params::isZoneMove = false;
}

engine::Sequence GameManager::DecreaseZone() {
    while (Params::maxSizeBR > 50) {
        Params::maxSizeBR -= 0.2f;
        co_await engine::wait(0.4f);
    }
    Params::isZoneMove = false;
}

void GameManager::LeftPlayerBRCount() {
    playersBRLeftCount -= 1;
    Params::brPlace -= 1;
    if (playersBRLeftTxt) playersBRLeftTxt->setText(std::to_string(playersBRLeftCount));
    // Once the player's snake has died the match is already ending: the last bots killing
    // each other must not start a second game over.
    if (playersBRLeftCount == 0 && gameState == GameState::InGame) StartCoroutine(ShowBRResult());
}

engine::Sequence GameManager::ShowBRResult() {
    engine::setActive(winBR, true);
    PlaySound("firework");
    PlaySound("you_win");
    co_await engine::wait(3.0f);
    // Quitting during the banner has ended the match through the player's death already.
    if (gameState == GameState::GameOver) co_return;
    StartCoroutine(GameOver());
}
