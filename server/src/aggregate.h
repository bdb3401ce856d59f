#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "hornsnake/server/config.h"

namespace hornsnake::server {

// The stored value after a post; sums saturate so the value stays a 32-bit integer.
inline int64_t aggregate(std::optional<int64_t> stored, int64_t posted, Aggregation how) {
  if (!stored) return posted;
  switch (how) {
    case Aggregation::Max: return std::max(*stored, posted);
    case Aggregation::Min: return std::min(*stored, posted);
    case Aggregation::Last: return posted;
    case Aggregation::Sum:
      return std::clamp<int64_t>(*stored + posted, std::numeric_limits<int32_t>::min(),
                                 std::numeric_limits<int32_t>::max());
  }
  return posted;
}

}  // namespace hornsnake::server
