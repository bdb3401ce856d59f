#pragma once
// Posts the player's values to the three online statistics. Callers find it in the scene by
// type; without a backend login every post does nothing.
#include <map>
#include <string>

#include "engine/core/behaviour.h"

class PostToLeaderboard : public engine::ComponentOf<PostToLeaderboard, engine::Behaviour> {
public:
    static constexpr const char* kBestScore = "rating_worms_best_score";
    static constexpr const char* kTotalMass = "rating_worms_total_mass";
    static constexpr const char* kTournaments = "snake_tournaments";

    // `refresh` is passed as false by every caller and changes nothing.
    void PostValueOnLeaderboard(int score, bool refresh);
    void PostValueOnLeaderboardTotalMass(int score, bool refresh);
    void PostValueOnLeaderboardTournament(int score, bool refresh);

    // The last value sent to each statistic in this run and what came of it
    // ("sent", "posted" or "failed"), for the dump.
    struct Posted {
        int value = 0;
        std::string state;
    };
    static inline std::map<std::string, Posted> lastPosted;

    // The one in the current scene, or null.
    static PostToLeaderboard* Find();

private:
    static void Post(const std::string& statistic, int value);
};
