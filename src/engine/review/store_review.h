#pragma once
// The store's in-app review flow: a request step and a launch step, both asynchronous and
// completed on the main thread in a later frame. The program installs the flow in use; what
// every flow did is recorded for the dump.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class World;
class GameObject;
namespace ui {
class Button;
class Text;
}  // namespace ui

struct ReviewInfo {
    uint64_t id = 0;
};

class ReviewManager {
public:
    virtual ~ReviewManager() = default;
    // done(info, error) with an empty error on success.
    virtual void RequestReviewFlow(std::function<void(ReviewInfo, std::string error)> done) = 0;
    // done() when the store is finished; whether it showed anything is not told.
    virtual void LaunchReviewFlow(const ReviewInfo& info, std::function<void()> done) = 0;
};

class StoreReview {
public:
    using Factory = std::function<std::unique_ptr<ReviewManager>()>;
    static void setFactory(Factory factory);
    // A new client of the installed flow; without one, every request fails.
    static std::unique_ptr<ReviewManager> createManager();

    struct Record {
        int requests = 0;
        int failedRequests = 0;
        int launches = 0;
        int launchesDone = 0;
        bool cardShowing = false;  // the desktop's review card
        int rating = 0;            // stars chosen on it last; 0 for none
    };
    static Record& record();
    static void resetRecord();
};

// The widgets of the desktop's review card, built by the game's scenes.
struct ReviewCard {
    GameObject* root = nullptr;  // made persistent, so a scene load does not cut a launch short
    ui::Text* title = nullptr;
    std::array<ui::Button*, 5> stars{};
    std::array<ui::Text*, 5> starLabels{};  // lit up to the chosen star
    ui::Button* notNow = nullptr;
};

// The desktop's flow: the request fails when the setting "store_review" is "off"; the
// launch shows the review card; a chosen star opens the setting "store_page_url" when set.
class LocalStoreReview {
public:
    using CardBuilder = std::function<ReviewCard(World&)>;
    static void install(CardBuilder builder);
    static constexpr int kThanksFrames = 40;  // the lit stars stay this long after a choice
};

}  // namespace engine
