/*
 * Sends one value for one statistic to the backend and follows its outcome in a static record. The
 * three public methods differ only in the statistic's name and share one path, which notes "sent"
 * before the request and lets the answer turn that into "posted" or "failed".
 */
#include "services/post_to_leaderboard.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/online/game_backend.h"

void PostToLeaderboard::PostValueOnLeaderboard(int score, bool) { Post(kBestScore, score); }
void PostToLeaderboard::PostValueOnLeaderboardTotalMass(int score, bool) { Post(kTotalMass, score); }
void PostToLeaderboard::PostValueOnLeaderboardTournament(int score, bool) { Post(kTournaments, score); }

PostToLeaderboard* PostToLeaderboard::Find() {
    return engine::World::exists() ? engine::World::get().findObjectOfType<PostToLeaderboard>() : nullptr;
}

void PostToLeaderboard::Post(const std::string& statistic, int value) {
    auto& backend = engine::online::Backend::client();
    if (!backend.isLoggedIn()) return;
    lastPosted[statistic] = {value, "sent"};
    // The handlers may run after a scene load: they touch only the static record.
    backend.updatePlayerStatistics(
        {{statistic, value}},
        [statistic, value] {
            engine::Log::info("Score Posted");
            auto it = lastPosted.find(statistic);
            // The value check keeps a late answer from marking a newer post: after 120 and then
            // 150 are sent, the answer for 120 finds 150 and changes nothing.
            if (it != lastPosted.end() && it->second.value == value) it->second.state = "posted";
        },
        [statistic, value](const engine::online::BackendError& e) {
            engine::Log::warning(e.report());
            auto it = lastPosted.find(statistic);
            if (it != lastPosted.end() && it->second.value == value) it->second.state = "failed";
        });
}
