#pragma once
// The local event analytics service. Every event is one JSON line in analytics.jsonl in the
// data folder, {"time", "session", "event", "parameters"}, appended and flushed at once, so
// an offline device loses nothing. With an address set, a worker thread posts the lines in
// batches (a JSON array) with the API key as a header, and writes down in analytics.sent how
// far the server has taken them: a failed post keeps its events for a later try. Every event
// carries a random "id", so a batch posted again (the server took it, but the answer or the
// record of it was lost) can be recognised by the server. Once the server has everything and
// the file has reached `compactBytes`, the file starts again empty.
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "engine/analytics/analytics.h"

namespace engine {

class LocalAnalytics : public AnalyticsService {
public:
    static constexpr const char* kFile = "analytics.jsonl";
    static constexpr const char* kSentFile = "analytics.sent";
    static constexpr size_t kBatch = 100;
    static constexpr const char* kKeyHeader = "X-Api-Key";

    // url: where batches go (http or https); empty: events stay in the file.
    LocalAnalytics(std::string folder, std::string url);
    ~LocalAnalytics() override;
    LocalAnalytics(const LocalAnalytics&) = delete;
    LocalAnalytics& operator=(const LocalAnalytics&) = delete;

    void activate(const AnalyticsConfig& config) override;
    void reportEvent(const std::string& name, const std::string& parameters) override;

    // The app went to the background or came back; after more than the session time-out
    // away, a new session begins.
    void appPaused();
    void appResumed();

    std::string session() const;
    bool active() const;
    // Bytes of the file the server has taken; waits up to `ms` for the worker to catch up
    // with everything written (for tests and a tidy exit).
    long long sentBytes() const;
    bool waitUntilSent(int ms);
    int failedPosts() const;

    long long compactBytes = 1 << 20;  // set before activate

private:
    void poster();
    bool postBatch(const std::string& body, long& status, std::string& error);
    void loadSentOffset();
    bool storeSentOffset(long long offset);
    void compactIfAllSent();
    std::string path(const char* name) const;

    const std::string _folder;
    const std::string _url;
    AnalyticsConfig _config;
    bool _active = false;
    bool _posting = false;
    std::string _session;
    long long _pausedAt = -1;  // wall-clock milliseconds
    std::FILE* _file = nullptr;
    std::mt19937_64 _ids;  // event ids

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    bool _stop = false;
    std::atomic<bool> _abort{false};  // ends a post in flight
    bool _pending = false;
    long long _written = 0;  // bytes of the file, as far as this process knows
    long long _sent = 0;
    int _failures = 0;
    std::thread _worker;
};

}  // namespace engine
