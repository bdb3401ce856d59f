#pragma once
// The in-match panel of the six highest scores, refreshed about once a second.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"

namespace engine::ui {
class Text;
}

class PlayerInfo {
public:
    std::string username;
    int score = 0;
    bool isPlayer = false;

    PlayerInfo() = default;
    PlayerInfo(std::string username_, int score_, bool isPlayer_)
        : username(std::move(username_)), score(score_), isPlayer(isPlayer_) {}
    // Highest score first: negative when this record ranks before the other.
    int CompareTo(const PlayerInfo& other) const;
};

class LeaderboardManager : public engine::ComponentOf<LeaderboardManager, engine::Behaviour> {
public:
    engine::ui::Text* leaderList = nullptr;
    float updateTime = 1;
    std::vector<PlayerInfo> playerList;
    std::string sb;
    int playerRank = 0;

    void CreatePlayerList();
    void MyUpdate();

    void remapReferences(const engine::CloneMap& m) override;
};
