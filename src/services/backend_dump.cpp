/*
 * Builds a JSON snapshot of the online account and the leaderboard panel from the backend client,
 * the preferences, the static record of posts and the widgets themselves. The rows carry the text
 * on the labels, not the entries the server sent. Without a world, or without a BackendManager in
 * it, the panel fields fall back to false, empty text and an empty list, so the set of keys stays
 * the same.
 */
#include "services/backend_dump.h"

#include "engine/core/world.h"
#include "engine/online/game_backend.h"
#include "engine/store/credentials.h"
#include "engine/ui/widgets.h"
#include "progression/prefs.h"
#include "services/backend_manager.h"
#include "services/post_to_leaderboard.h"
#include "services/ui_leaderboard_item.h"

namespace {

std::string TextOf(const engine::ui::Text* t) { return t ? t->text() : std::string(); }

// The flag's code from its sprite name ("flags/DE" gives "DE"); the default avatar and no
// sprite give "".
std::string FlagOf(const UILeaderboardItem& row) {
    if (!row.countryFlag || !row.countryFlag->sprite) return "";
    const std::string& n = row.countryFlag->sprite->name;
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // prefix test; 6 is the length of "flags/". A name without the prefix comes back whole.
    return n.rfind("flags/", 0) == 0 ? n.substr(6) : n;
}

}  // namespace

nlohmann::ordered_json dumpBackend() {
    nlohmann::ordered_json b;
    auto& client = engine::online::Backend::client();
    b["loggedIn"] = client.isLoggedIn();
    b["registered"] = Prefs::HasKey("Registered");
    b["playerId"] = Prefs::GetString("id");
    b["credentialStore"] = engine::Credentials::store().kind();
    nlohmann::ordered_json posted = nlohmann::ordered_json::object();
    for (const auto& [name, p] : PostToLeaderboard::lastPosted) posted[name] = {{"value", p.value}, {"state", p.state}};
    b["lastPosted"] = posted;
    b["requestsSent"] = client.sentRequests().size();

    BackendManager* bm = engine::World::exists() ? engine::World::get().findObjectOfType<BackendManager>() : nullptr;
    bool open = bm && bm->leaderboardPanel && bm->leaderboardPanel->activeInHierarchy();
    b["leaderboardOpen"] = open;
    // A true open implies that bm is not null, so it has to stand first in this chain.
    b["leaderboardLoading"] = open && bm->loadingLeaderboard && bm->loadingLeaderboard->activeInHierarchy();
    b["statistic"] = bm ? bm->shownStatistic() : std::string();
    b["title"] = bm ? TextOf(bm->titleRating) : std::string();
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    if (bm) {
        for (const UILeaderboardItem* row : bm->lstLeader) {
            // This asks for the row's own switch and not its parents', so rows are still listed
            // while the panel around them is closed.
            if (!row->gameObject()->activeSelf()) continue;
            rows.push_back({{"rank", TextOf(row->txtRank)},
                            {"name", TextOf(row->txtName)},
                            {"score", TextOf(row->txtScore)},
                            {"flag", FlagOf(*row)},
                            {"isPlayer", row->bgImage && row->bgImage->activeSelf()}});
        }
    }
    b["rows"] = rows;
    return b;
}
