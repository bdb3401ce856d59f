#include "services/store_review_prompt.h"

#include "engine/core/log.h"

void StoreReviewPrompt::RatingRequest() { StartCoroutine(RatingRequestIE()); }

engine::Sequence StoreReviewPrompt::RatingRequestIE() {
    engine::Log::info("Start review");
    _reviewManager = engine::StoreReview::createManager();
    // The answers may come after this object is gone: they only touch this shared state.
    auto step = std::make_shared<Step>();
    _step = step;
    std::shared_ptr<engine::ReviewManager> manager = _reviewManager;
    manager->RequestReviewFlow([step](engine::ReviewInfo info, std::string error) {
        step->info = info;
        step->error = std::move(error);
        step->requested = true;
    });
    co_await engine::until([this] { return _step->requested; });
    if (!_step->error.empty()) co_return;  // a failed request ends silently

    manager->LaunchReviewFlow(_step->info, [step, manager] { step->launched = true; });
    co_await engine::until([this] { return _step->launched; });
}
