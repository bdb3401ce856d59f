/*
 * Runs the review flow with a star card shown by the program itself. A request hands out an id; a
 * launch builds the card with the installed builder, and choosing stars records the rating, thanks
 * the player and opens the store page if one is set. A closer component on the card's root then
 * counts down, destroys the card and reports the launch as ended. The shared cardShowing flag
 * keeps a second card from opening meanwhile.
 */
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "engine/device/open_url.h"
#include "engine/locale/localization.h"
#include "engine/review/store_review.h"
#include "engine/ui/widgets.h"

namespace engine {
namespace {

constexpr Color kStarLit = Color::rgb(0xffc83d);

LocalStoreReview::CardBuilder g_builder;
// Starts at 1 because LaunchReviewFlow refuses id 0.
uint64_t g_nextId = 1;

// Sits on the card's root: closes it once the player has chosen, and ends the launch.
// Counts frames, not game time, so the diagnostic pause does not hold the card open.
class ReviewCardCloser final : public ComponentOf<ReviewCardCloser, Behaviour> {
public:
    std::function<void()> done;
    int framesLeft = -1;  // counting down once a choice is made

    // The first call wins; a later one neither shortens nor restarts the countdown.
    void close(int afterFrames) {
        if (framesLeft < 0) framesLeft = afterFrames;
    }
    void Update() override {
        // With 2 frames left, two updates count down to 0 and the third closes; with 0 the next
        // update closes.
        if (framesLeft < 0 || framesLeft-- > 0) return;
        finish();
        World::get().destroy(gameObject());
    }
    // Ends the launch also when the card is destroyed some other way; after a normal close, done
    // is empty and nothing happens.
    void OnDestroy() override { finish(); }

private:
    void finish() {
        if (!done) return;
        StoreReview::record().cardShowing = false;
        // Emptied before the call so that it cannot run twice, and cardShowing is already false,
        // so the handler may launch again.
        auto d = std::move(done);
        done = nullptr;
        d();
    }
};

class LocalReview final : public ReviewManager {
public:
    void RequestReviewFlow(std::function<void(ReviewInfo, std::string)> done) override {
        World::get().enqueueMainThread([done] {
            if (Settings::get("store_review") == "off") {
                done({}, "store review is off");
                return;
            }
            done({g_nextId++}, "");
        });
    }

    void LaunchReviewFlow(const ReviewInfo& info, std::function<void()> done) override {
        World& w = World::get();
        if (info.id == 0 || !g_builder || StoreReview::record().cardShowing) {
            w.enqueueMainThread(done);  // nothing to show, or one card is showing already
            return;
        }
        ReviewCard card = g_builder(w);
        if (!card.root) {
            w.enqueueMainThread(done);
            return;
        }
        // Keeps the card, and with it the pending launch, through a scene change.
        w.dontDestroyOnLoad(card.root);
        auto* closer = card.root->AddComponent<ReviewCardCloser>();
        closer->done = std::move(done);
        StoreReview::record().cardShowing = true;
        for (int i = 0; i < 5; ++i) {
            if (!card.stars[size_t(i)]) continue;
            // Button i stands for i + 1 stars, so the third one, i = 2, records 3.
            card.stars[size_t(i)]->addListener([card, closer, stars = i + 1] { choose(card, closer, stars); });
        }
        if (card.notNow) card.notNow->addListener([closer] { closer->close(0); });
    }

private:
    static void choose(const ReviewCard& card, ReviewCardCloser* closer, int stars) {
        if (closer->framesLeft >= 0) return;  // already chosen
        StoreReview::record().rating = stars;
        for (int i = 0; i < stars; ++i)
            if (ui::Text* t = card.starLabels[size_t(i)]) t->setColor(kStarLit);
        for (ui::Button* b : card.stars)
            if (b) {
                b->disabledColor = b->normalColor;  // the card keeps its look while it thanks
                b->interactable = false;
            }
        if (card.notNow) card.notNow->interactable = false;
        if (card.title) card.title->setText(Localization::translate("Thank you!"));
        std::string page = Settings::get("store_page_url");
        if (!page.empty()) UrlOpener::open(page);
        closer->close(LocalStoreReview::kThanksFrames);
    }
};

}  // namespace

void LocalStoreReview::install(CardBuilder builder) {
    g_builder = std::move(builder);
    StoreReview::setFactory([] { return std::make_unique<LocalReview>(); });
}

}  // namespace engine
