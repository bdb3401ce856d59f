#pragma once
// The desktop's store-review card: five stars and "Not now" over whatever is showing.
#include "engine/review/store_review.h"

namespace engine {
class World;
}

engine::ReviewCard buildReviewCard(engine::World& w);
