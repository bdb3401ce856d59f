#pragma once
// What the local house advertisements promote: the game's own modes and features.
#include <vector>

#include "engine/ads/house_ads.h"

std::vector<engine::HouseCreative> HouseAdCreatives();
