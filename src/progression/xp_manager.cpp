#include "progression/xp_manager.h"

#include <string>

#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "match/game_manager.h"
#include "progression/params.h"

void XpManager::Awake() { instance = this; }

void XpManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void XpManager::ResetValuesForStart() {
    _killCount = 0;
    _eatableCount = 0;
    _ejectedEatableCount = 0;
    earnedXP = 0;
    gameStartTime = float(engine::Time::time());
}

void XpManager::AddKill() {
    _killCount += 1;
    GameManager* gm = GameManager::instance;
    GameMode mode = gm ? gm->_GameMode : GameMode::FastGame;
    if (mode == GameMode::BattleRoyale) {
        if (killsTxt) killsTxt->setText(std::to_string(_killCount));
        gm->LeftPlayerBRCount();
        Params::brFrags += 1;
    }
    if (mode == GameMode::Boss) {
        gm->BossDefeat();
        Params::isBossDefeat = true;
    }
}

void XpManager::AddEatableMass() { _eatableCount += 1; }
