// Leaderboard windows kept between reads, for a store that this process alone writes.
// SQLite empties a connection's page cache whenever another connection has committed, so
// under a steady stream of posts every read of a large board starts cold. A kept window
// stays until a committed change could reach it: an entry moving at or above its last row,
// or a player on it renamed or seen in another country. Changes made by another program
// show once a window's age runs out.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "store.h"

namespace hornsnake::server {

// Where an entry stands: higher values first, equal values by who reached them first.
struct RankKey {
  int64_t value = 0;
  int64_t reached = 0;
};

class LeaderboardCache {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static constexpr std::chrono::milliseconds kMaxAge{2000};
  static constexpr std::size_t kMaxWindows = 256;

  explicit LeaderboardCache(Clock clock = std::chrono::steady_clock::now) : clock_(std::move(clock)) {}

  // A read of a window that is not kept hands back a ticket; the window read from the
  // store is kept only if nothing changed on its statistic since the ticket was taken.
  struct Ticket {
    uint64_t generation = 0;
  };
  std::optional<std::vector<LeaderboardEntry>> find(const std::string& statistic, int64_t start,
                                                    int count, Ticket& ticket);
  // `reached` holds each entry's RankKey::reached, in order.
  void keep(const std::string& statistic, int64_t start, int count,
            const std::vector<LeaderboardEntry>& entries, const std::vector<int64_t>& reached,
            Ticket ticket);

  // After the commit of a change of one entry; `before` is empty for a new entry.
  void entryChanged(const std::string& statistic, std::optional<RankKey> before, RankKey after);
  // After the commit of a player's new display name or country (empty: unchanged).
  void playerChanged(const std::string& playerId, const std::optional<std::string>& displayName,
                     const std::optional<std::string>& country);

 private:
  struct Window {
    int64_t start = 0;
    int count = 0;
    std::vector<LeaderboardEntry> entries;
    std::optional<RankKey> last;  // of a full window
    std::chrono::steady_clock::time_point readAt;
  };
  struct Board {
    uint64_t generation = 0;
    std::vector<Window> windows;
  };
  static std::vector<Window>::iterator findWindow(Board& board, int64_t start, int count);
  std::size_t windowCount() const;

  Clock clock_;
  std::mutex mutex_;
  std::map<std::string, Board> boards_;
};

}  // namespace hornsnake::server
