#pragma once
#include "engine/media/image.h"

namespace art {

// 48 x 33 (a flag's shape): a head-and-shoulders silhouette on a rounded tile, for the
// leaderboard rows that have no entry.
engine::Image paintDefaultAvatar();

}  // namespace art
