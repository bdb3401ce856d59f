/*
 * Hands out review clients that count their own use. createManager() wraps whatever the installed
 * factory returns, or a substitute whose requests fail, in a recorder, so callers pass the same
 * counters whichever flow is underneath. The counters sit in one record shared by the clients and
 * outliving them.
 */
#include "engine/review/store_review.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {
namespace {

StoreReview::Factory g_factory;
StoreReview::Record g_record;

class UnavailableReview final : public ReviewManager {
public:
    void RequestReviewFlow(std::function<void(ReviewInfo, std::string)> done) override {
        World::get().enqueueMainThread([done] { done({}, "no store review on this device"); });
    }
    void LaunchReviewFlow(const ReviewInfo&, std::function<void()> done) override {
        World::get().enqueueMainThread(done);
    }
};

// Counts what the installed flow is asked and answers, for every flow alike.
class RecordingReview final : public ReviewManager {
public:
    explicit RecordingReview(std::unique_ptr<ReviewManager> inner) : _inner(std::move(inner)) {}
    void RequestReviewFlow(std::function<void(ReviewInfo, std::string)> done) override {
        ++g_record.requests;
        // The callback captures done but not this, so an answer that comes after this recorder is
        // gone still counts without touching it.
        _inner->RequestReviewFlow([done](ReviewInfo info, std::string error) {
            if (!error.empty()) ++g_record.failedRequests;
            done(info, std::move(error));
        });
    }
    void LaunchReviewFlow(const ReviewInfo& info, std::function<void()> done) override {
        ++g_record.launches;
        _inner->LaunchReviewFlow(info, [done] {
            ++g_record.launchesDone;
            done();
        });
    }

private:
    std::unique_ptr<ReviewManager> _inner;
};

}  // namespace

void StoreReview::setFactory(Factory factory) { g_factory = std::move(factory); }

std::unique_ptr<ReviewManager> StoreReview::createManager() {
    // No factory and a factory that returns null both end in the failing flow; the recorder
    // dereferences inner unchecked, so it must not be null.
    std::unique_ptr<ReviewManager> inner = g_factory ? g_factory() : nullptr;
    if (!inner) inner = std::make_unique<UnavailableReview>();
    return std::make_unique<RecordingReview>(std::move(inner));
}

StoreReview::Record& StoreReview::record() { return g_record; }

void StoreReview::resetRecord() { g_record = {}; }

}  // namespace engine
