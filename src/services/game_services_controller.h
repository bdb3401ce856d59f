#pragma once
// Counts how often the game was opened; the platform game-services hooks are kept for a
// phone build and called by nothing here.
#include <string>

#include "engine/core/behaviour.h"

class GameServicesController : public engine::ComponentOf<GameServicesController, engine::Behaviour> {
public:
    std::string leaderBoardNameIOS;  // the scene sets it from the settings
    bool isIOSAuthenticated = false;
    int openCount = 0;

    void Start() override;

    void ProcessIOSAuthentication(bool a_success) { isIOSAuthenticated = a_success; }
    // Raises the stored best score when score is higher.
    static void PostScoreToLeaderboard(int score);
    void ShowLeaderboards() {}
};
