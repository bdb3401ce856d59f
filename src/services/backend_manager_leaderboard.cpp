// The online leaderboard panel of BackendManager.
#include "engine/core/log.h"
#include "engine/locale/localization.h"
#include "engine/ui/widgets.h"
#include "progression/prefs.h"
#include "services/backend_manager.h"
#include "services/post_to_leaderboard.h"
#include "services/ui_leaderboard_item.h"

using engine::Log;
using engine::online::Backend;

// Gathers the row widgets under the panel; their order in lstLeader decides which entry each one
// gets in FillRows. Clearing first lets a repeated call start afresh, and without a panel the list
// stays empty and FillRows has nothing to write.
void BackendManager::CollectRows() {
    lstLeader.clear();
    if (!leaderboardPanel) return;
    leaderboardPanel->GetComponentsInChildren<UILeaderboardItem>(lstLeader, true);
}

void BackendManager::ShowLeaderboard() { ShowBoard(PostToLeaderboard::kBestScore, "best scores desc", true); }

void BackendManager::ShowTotalMassLeaderboard() {
    ShowBoard(PostToLeaderboard::kTotalMass, "total mass desc", true);
}

void BackendManager::ShowTournamentLeaderboard() {
    ShowBoard(PostToLeaderboard::kTournaments, "tournament wins", false);
}

void BackendManager::HideLeaderboard() { engine::setActive(leaderboardPanel, false); }

// The common path of the three boards: it opens the panel with its loading sign, asks for the top
// entries and leaves the filling to the answer. Without a login it returns before touching
// anything, so the panel and the shown statistic stay as they were.
void BackendManager::ShowBoard(const std::string& statistic, const std::string& titleTerm, bool logCount) {
    auto& backend = Backend::client();
    if (!backend.isLoggedIn()) return;
    engine::setActive(leaderboardPanel, true);
    engine::setActive(loadingLeaderboard, true);
    if (titleRating) titleRating->setText(engine::Localization::translate(titleTerm));
    _shownStatistic = statistic;
    // Only the answer to the latest press fills the rows: an earlier one arriving late
    // would put another statistic's entries under this title.
    unsigned request = ++_boardRequest;
    engine::online::LeaderboardQuery q;
    q.statisticName = statistic;
    q.startPosition = 0;
    q.maxResults = kLeaderboardSize;
    q.showDisplayName = true;
    q.showAvatarUrl = true;
    q.showLocations = true;
    // The handler holds its own share of the flag, which therefore outlives the manager and can
    // still be read after OnDestroy has set it to false.
    auto alive = _alive;
    backend.getLeaderboard(
        q,
        [this, alive, request, logCount](const std::vector<engine::online::LeaderboardEntry>& entries) {
            // The flag must be tested first, because _boardRequest is a member and the manager may
            // be gone. With presses numbered 1 and 2, answer 1 finds 2 here and is dropped, and
            // the loading sign stays until answer 2.
            if (!*alive || request != _boardRequest) return;
            leaderboardItems = entries;
            if (logCount) Log::info(" Leaderboard count " + std::to_string(entries.size()));
            FillRows(entries);
            engine::setActive(loadingLeaderboard, false);
        },
        [](const engine::online::BackendError& e) { Log::warning(e.message); });
}

// Fills rows from the top and drops entries beyond the last row. With 3 entries and 5 rows, the
// last two become placeholders with ranks 4 and 5.
void BackendManager::FillRows(const std::vector<engine::online::LeaderboardEntry>& entries) {
    const std::string myId = Prefs::GetString("id");
    size_t row = 0;
    for (const auto& e : entries) {
        if (row >= lstLeader.size()) break;
        std::string country = e.profile.locations.empty() ? std::string() : e.profile.locations.front().countryCode;
        std::string name = e.displayName.empty() ? std::string("Player") : e.displayName;
        // Without the empty check, a player with no stored id would match an entry that has no id
        // either.
        bool isPlayer = !myId.empty() && e.playerId == myId;
        // Positions count from zero, so position 0 is shown as rank 1.
        lstLeader[row++]->AssignValues(country, e.position + 1, name, std::to_string(e.statValue), isPlayer);
    }
    for (; row < lstLeader.size(); ++row) {
        UILeaderboardItem* item = lstLeader[row];
        item->AssignValues("0", int(row) + 1, "Player", "0", false);
        if (item->countryFlag) {
            item->countryFlag->setSprite(defaultAvatar);
            // With no default avatar the image is made fully transparent instead of showing as a
            // plain white box.
            item->countryFlag->setColor(engine::Color(1, 1, 1, defaultAvatar ? 1.0f : 0.0f));
        }
    }
}
