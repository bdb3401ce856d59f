// Sessions already looked up, by token digest. A stored session never changes and is
// deleted only after it has ended, so a kept one gives the same answer as the store, from
// any process.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "store.h"

namespace hornsnake::server {

class SessionCache {
 public:
  static constexpr std::size_t kMaxSessions = 1 << 16;

  std::optional<SessionInfo> find(const std::string& tokenHash) {
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(tokenHash);
    if (it == sessions_.end()) return std::nullopt;
    return it->second;
  }

  void keep(const std::string& tokenHash, const SessionInfo& session) {
    std::lock_guard lock(mutex_);
    if (sessions_.size() >= kMaxSessions) sessions_.clear();
    sessions_.emplace(tokenHash, session);
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::string, SessionInfo> sessions_;
};

}  // namespace hornsnake::server
