/*
 * Keeps an open counter, whose missing value makes the first Start store 1, and a best score that
 * an equal or lower score leaves unwritten.
 */
#include "services/game_services_controller.h"

#include "progression/items.h"
#include "progression/prefs.h"

void GameServicesController::Start() {
    openCount = Prefs::GetInt("gameOpenCount", 0) + 1;
    Prefs::SetInt("gameOpenCount", openCount);
}

void GameServicesController::PostScoreToLeaderboard(int score) {
    if (score > Items::bestScore()) Items::setBestScore(score);
}
