#include "match/leaderboard_manager.h"

#include <algorithm>
#include <string>

#include "arena/player.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "match/game_manager.h"
#include "match/name_script.h"

int PlayerInfo::CompareTo(const PlayerInfo& other) const {
    return other.score < score ? -1 : (other.score > score ? 1 : 0);
}

void LeaderboardManager::CreatePlayerList() {
    playerList.assign(size_t(std::max(0, GameManager::enemyCount + 1)), PlayerInfo());
    // Room for any name, so that the updates of a running match copy names without allocating.
    if (GameManager* gm = GameManager::instance; gm && gm->names) {
        const size_t room = std::max(gm->names->longestBotName(), gm->names->getPlayerName().size());
        for (PlayerInfo& r : playerList) r.username.reserve(room);
    }
    sb = std::string();
    sb.reserve(512);
    playerRank = GameManager::enemyCount + 1;
}

void LeaderboardManager::MyUpdate() {
    GameManager* gm = GameManager::instance;
    if (!gm || gm->gameState != GameState::InGame || gm->allPlayers.size() <= 1) return;
    updateTime -= engine::Time::deltaTime();
    if (updateTime > 0) return;
    updateTime = 1;
    sb.clear();

    const auto& snakes = gm->allPlayers;
    // More snakes than records cannot happen in any mode; the guard keeps a bad roster
    // from writing past the list.
    size_t n = std::min(snakes.size(), playerList.size());
    for (size_t i = 0; i < n; ++i) {
        PlayerInfo& r = playerList[i];
        r.username = snakes[i]->name;
        r.score = snakes[i]->score;
        r.isPlayer = snakes[i]->IsPlayer();
    }
    std::sort(playerList.begin(), playerList.end(),
              [](const PlayerInfo& a, const PlayerInfo& b) { return a.CompareTo(b) < 0; });

    size_t rows = std::min<size_t>(6, playerList.size());
    for (size_t i = 0; i < rows; ++i) {
        const PlayerInfo& r = playerList[i];
        int place = int(i) + 1;
        sb += std::to_string(place);
        if (r.isPlayer) {
            sb += ".  <color=#05d244>";
            sb += r.username;
            sb += "</color> <color=#fdfca0>";
            playerRank = place;
        } else {
            sb += ".  ";
            sb += r.username;
            sb += "  <color=#fdfca0>";
        }
        sb += std::to_string(r.score);
        sb += "</color>\n";
    }
    if (leaderList) leaderList->setText(sb);
}

void LeaderboardManager::remapReferences(const engine::CloneMap& m) { leaderList = m.map(leaderList); }
