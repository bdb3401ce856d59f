#include "match/leaderboard_manager.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>

#include "arena/player.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "match/game_manager.h"
#include "match/name_script.h"

namespace {
constexpr size_t kRows = 6;
constexpr std::string_view kPlayerOpen = ".  <color=#05d244>", kPlayerScore = "</color> <color=#fdfca0>";
constexpr std::string_view kBotOpen = ".  ", kBotScore = "  <color=#fdfca0>", kRowEnd = "</color>\n";

// The longest text the panel can show with names of at most `name` bytes: one-digit places,
// the longer markup, and scores of any int.
size_t LongestPanel(size_t name) {
    const size_t markup = std::max(kPlayerOpen.size() + kPlayerScore.size(), kBotOpen.size() + kBotScore.size());
    const size_t score = std::to_string(std::numeric_limits<int>::min()).size();
    return kRows * (1 + markup + name + score + kRowEnd.size());
}
}  // namespace

int PlayerInfo::CompareTo(const PlayerInfo& other) const {
    return other.score < score ? -1 : (other.score > score ? 1 : 0);
}

void LeaderboardManager::CreatePlayerList() {
    playerList.assign(size_t(std::max(0, GameManager::enemyCount + 1)), PlayerInfo());
    // Room for any name and for the panel's longest text, so that the updates of a running
    // match copy names and texts without allocating.
    size_t room = 0;
    if (GameManager* gm = GameManager::instance; gm && gm->names) {
        room = std::max(gm->names->longestBotName(), gm->names->getPlayerName().size());
        for (PlayerInfo& r : playerList) r.username.reserve(room);
    }
    sb = std::string();
    sb.reserve(LongestPanel(room));
    if (leaderList) leaderList->reserveText(sb.capacity());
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

    size_t rows = std::min(kRows, playerList.size());
    for (size_t i = 0; i < rows; ++i) {
        const PlayerInfo& r = playerList[i];
        int place = int(i) + 1;
        sb += std::to_string(place);
        if (r.isPlayer) {
            sb += kPlayerOpen;
            sb += r.username;
            sb += kPlayerScore;
            playerRank = place;
        } else {
            sb += kBotOpen;
            sb += r.username;
            sb += kBotScore;
        }
        sb += std::to_string(r.score);
        sb += kRowEnd;
    }
    if (leaderList) leaderList->setText(sb);
}

void LeaderboardManager::remapReferences(const engine::CloneMap& m) { leaderList = m.map(leaderList); }
