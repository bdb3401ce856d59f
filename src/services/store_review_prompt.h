#pragma once
// Asks the store for its in-app review dialog, so that the player can rate the game
// without leaving it.
#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/sequence.h"
#include "engine/review/store_review.h"

class StoreReviewPrompt : public engine::ComponentOf<StoreReviewPrompt, engine::Behaviour> {
public:
    // The client of the store's review flow, created anew for each request.
    std::shared_ptr<engine::ReviewManager> _reviewManager;

    void RatingRequest();                // for a rate-the-game control
    engine::Sequence RatingRequestIE();  // the review sequence

private:
    struct Step {
        bool requested = false;
        engine::ReviewInfo info;
        std::string error;
        bool launched = false;
    };
    std::shared_ptr<Step> _step;  // of the latest sequence
};
