/*
 * Keeps leaderboard windows in memory and drops them when a change could show in them. A reader
 * calls find(); on a miss it reads the store and passes the rows to keep() with the ticket it got.
 * Writers call entryChanged or playerChanged after their commit, which raises the board's
 * generation and so voids tickets taken earlier. One mutex guards all boards.
 */
#include "leaderboard_cache.h"

#include <algorithm>

namespace hornsnake::server {

namespace {

// True when `key` ranks below `last`, so that neither taking it away nor putting it in
// moves anything at or above `last`.
bool ranksBelow(const RankKey& key, const RankKey& last) {
  // With last at value 100, reached 50, a key of 100 reached at 60 is below it; 100 reached at 50
  // or 40 is not.
  return key.value < last.value || (key.value == last.value && key.reached > last.reached);
}

}  // namespace

std::vector<LeaderboardCache::Window>::iterator LeaderboardCache::findWindow(Board& board, int64_t start,
                                                                            int count) {
  return std::find_if(board.windows.begin(), board.windows.end(),
                      [&](const Window& w) { return w.start == start && w.count == count; });
}

// Takes no lock itself: the caller must hold mutex_.
std::size_t LeaderboardCache::windowCount() const {
  std::size_t n = 0;
  for (const auto& [name, board] : boards_) n += board.windows.size();
  return n;
}

std::optional<std::vector<LeaderboardEntry>> LeaderboardCache::find(const std::string& statistic,
                                                                    int64_t start, int count,
                                                                    Ticket& ticket) {
  std::lock_guard lock(mutex_);
  Board& board = boards_[statistic];
  // Filled in before the lookup, so the ticket predates the caller's read of the store.
  ticket.generation = board.generation;
  const auto it = findWindow(board, start, count);
  if (it == board.windows.end()) return std::nullopt;
  if (clock_() - it->readAt < kMaxAge) return it->entries;
  // An expired window has to go, or keep() would find it and discard the fresh rows.
  board.windows.erase(it);
  return std::nullopt;
}

// If a ticket says 7 and a commit has since made the generation 8, the rows may predate that
// commit and are dropped. At kMaxWindows all windows go, but the boards stay, since their
// generations must still match tickets in use.
void LeaderboardCache::keep(const std::string& statistic, int64_t start, int count,
                            const std::vector<LeaderboardEntry>& entries,
                            const std::vector<int64_t>& reached, Ticket ticket) {
  std::lock_guard lock(mutex_);
  Board& board = boards_[statistic];
  if (board.generation != ticket.generation) return;
  if (findWindow(board, start, count) != board.windows.end()) return;  // another read kept it meanwhile
  if (windowCount() >= kMaxWindows)
    for (auto& [name, b] : boards_) b.windows.clear();
  Window w{start, count, entries, std::nullopt, clock_()};
  // Only a full window has a last row to compare with: 7 rows for a count of 10 leave it empty.
  // `reached` must be as long as `entries`.
  if (!entries.empty() && entries.size() == static_cast<std::size_t>(count))
    w.last = RankKey{entries.back().value, reached.back()};
  board.windows.push_back(std::move(w));
}

void LeaderboardCache::entryChanged(const std::string& statistic, std::optional<RankKey> before,
                                    RankKey after) {
  std::lock_guard lock(mutex_);
  Board& board = boards_[statistic];
  // Raised even when no window is dropped, because a read under way may have missed this change.
  ++board.generation;
  std::erase_if(board.windows, [&](const Window& w) {
    // A window that reaches the end of the board grows with any entry.
    if (!w.last) return true;
    // With a last value of 100, a move from 80 to 90 keeps the window and 80 to 120 drops it.
    // Moves above its first row count too, as they shift its ranks.
    return (before && !ranksBelow(*before, *w.last)) || !ranksBelow(after, *w.last);
  });
}

void LeaderboardCache::playerChanged(const std::string& playerId,
                                     const std::optional<std::string>& displayName,
                                     const std::optional<std::string>& country) {
  std::lock_guard lock(mutex_);
  for (auto& [name, board] : boards_) {
    // The player may be on any board being read right now, so every generation rises; kept windows
    // go only if they show an outdated name or country.
    ++board.generation;
    std::erase_if(board.windows, [&](const Window& w) {
      return std::any_of(w.entries.begin(), w.entries.end(), [&](const LeaderboardEntry& e) {
        return e.playerId == playerId && ((displayName && *displayName != e.displayName) ||
                                          (country && *country != e.country));
      });
    });
  }
}

}  // namespace hornsnake::server
