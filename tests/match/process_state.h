#pragma once
// The shared statics of the game at their launch values, with a fresh in-memory profile: what
// a new process would start from (tests and benchmarks build many matches in one process).
#include <cstdint>

#include "arena/move_joystick.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/settings.h"
#include "engine/device/open_url.h"
#include "engine/locale/localization.h"
#include "engine/review/store_review.h"
#include "match/battle_timer.h"
#include "match/game_manager.h"
#include "progression/items.h"
#include "progression/params.h"
#include "progression/prefs.h"

namespace match_test {

inline void ResetProcessState(uint64_t seed) {
    Prefs::store().deleteAll();
    Params::ResetStatics();
    Items::IDs = 1;
    BattleTimer::timer = 0;
    BattleTimer::isStart = false;
    GameManager::enemyCount = 20;
    MoveJoystick::direction = {};
    FireJoystick::isDown = false;
    engine::Settings::reset();
    engine::Random::game().setSeed(seed);
    engine::Random::looks().setSeed(seed + 1);
    engine::Log::clear();
    engine::StoreReview::resetRecord();
    engine::UrlOpener::reset();
    engine::Localization::setLanguage("English");
}

}  // namespace match_test
