// The local event analytics service: the event file, and the batches posted from it to a
// loopback server that fails, comes back and is started again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/analytics/local_analytics.h"
#include "engine/core/log.h"
#include "support/loopback_server.h"

namespace {

namespace fs = std::filesystem;
using engine::AnalyticsConfig;
using engine::LocalAnalytics;
using engine::Log;

// The well-formed key: 36 characters in lower-case hex groups of 8-4-4-4-12. The last analytics
// test varies this value by case, by dashes and by an added line break, and expects each variant
// to be refused.
constexpr const char* kApiKey = "0f8fad5b-d9cb-469f-a165-70867728950e";

struct LocalAnalyticsTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        // Process id plus test name keeps runs side by side out of each other's event file. The
        // folder is removed before it is created because an aborted run with the same id may have
        // left one, and its old lines would upset the counts.
        dir = fs::temp_directory_path() / ("hs_analytics_" + std::to_string(getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The log is shared by the whole process, so it is emptied here to let the log checks see
        // only this test's entries.
        Log::clear();
    }
    void TearDown() override { fs::remove_all(dir); }

    // Parses strictly: a torn or blank line throws and fails the test instead of being skipped. A
    // missing file gives an empty list.
    std::vector<nlohmann::json> lines() const {
        std::vector<nlohmann::json> out;
        std::ifstream f(dir / LocalAnalytics::kFile);
        std::string line;
        while (std::getline(f, line)) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    // Returns "" for a missing file as well as for an empty one.
    std::string fileText() const {
        std::ifstream f(dir / LocalAnalytics::kFile);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    static AnalyticsConfig config(std::string key = kApiKey) {
        AnalyticsConfig c;
        c.apiKey = std::move(key);
        return c;
    }
};

// What a collector received: every event once, in order.
struct Collector {
    // Guards the fields below, since posts are taken while the test thread reads results.
    std::mutex mutex;
    std::vector<std::string> events;
    std::vector<std::string> ids;
    std::vector<std::string> keys;
    // Posts still to be refused. With 1, the first post gets a 503 and the second is taken.
    int failuresLeft = 0;
    // A refused post records nothing, not even its key, so the lists hold only what was
    // acknowledged. Repeats are not filtered out: an event posted twice appears twice and breaks
    // the comparisons in the tests.
    test_support::LoopbackServer::Reply take(const test_support::LoopbackServer::Request& r) {
        std::lock_guard lock(mutex);
        if (failuresLeft > 0) {
            --failuresLeft;
            return {503, "busy"};
        }
        keys.push_back(r.header("X-Api-Key"));
        // The body is an array with one object per event. The key above is stored once per post,
        // so keys and events can differ in length.
        for (const auto& e : nlohmann::json::parse(r.body)) {
            events.push_back(e["event"].get<std::string>());
            ids.push_back(e["id"].get<std::string>());
        }
        return {200, "{}"};
    }
    // Hands out a copy made under the lock, so the caller can compare it without holding the
    // mutex.
    std::vector<std::string> received() {
        std::lock_guard lock(mutex);
        return events;
    }
};

TEST_F(LocalAnalyticsTest, EveryEventIsOneLineAppendedAtOnce) {
    std::string firstSession;
    {
        LocalAnalytics a(dir.string(), "");
        a.reportEvent("Before", "");  // not started yet: nothing is kept
        a.activate(config());
        a.activate(config());  // a repeated start is ignored
        a.reportEvent("Battle finish", R"({"Count":1})");
        // Read while the service is still alive. A count of 1 also shows that "Before" was
        // dropped.
        EXPECT_EQ(lines().size(), 1u) << "written before the next event, not at exit";
        a.reportEvent("ADS Intersitial watched", "");
        firstSession = a.session();
    }
    {
        // A second object on the same folder stands for the next run of the program: same file,
        // new session.
        LocalAnalytics b(dir.string(), "");
        b.activate(config());
        b.reportEvent("ADS Rewarded watched", R"({"placement":"ADS Double XP"})");
        EXPECT_NE(b.session(), firstSession);
    }
    auto l = lines();
    ASSERT_EQ(l.size(), 3u) << "a second run adds to the file";
    EXPECT_EQ(l[0]["event"], "Battle finish");
    EXPECT_EQ(l[0]["parameters"], R"({"Count":1})") << "the parameter text, as a string";
    EXPECT_EQ(l[1]["parameters"], "");
    EXPECT_EQ(l[2]["parameters"], R"({"placement":"ADS Double XP"})");
    EXPECT_EQ(l[0]["session"], firstSession);
    EXPECT_EQ(l[2]["session"].get<std::string>().size(), 36u);
    for (const auto& line : l) {
        std::vector<std::string> keys;
        // A json object iterates its keys in sorted order, so the expected list is alphabetical
        // whatever order was written. Comparing the full list also catches an extra field.
        for (auto it = line.begin(); it != line.end(); ++it) keys.push_back(it.key());
        EXPECT_EQ(keys, (std::vector<std::string>{"event", "id", "parameters", "session", "time"}));
        // 10 characters of date, the T, 12 of time with milliseconds and the Z make 24.
        EXPECT_EQ(line["time"].get<std::string>().size(), 24u) << line["time"];  // 2026-12-25T17:05:01.123Z
    }
    EXPECT_EQ(fileText().find(kApiKey), std::string::npos);
    std::set<std::string> ids;
    for (const auto& line : l) ids.insert(line["id"].get<std::string>());
    EXPECT_EQ(ids.size(), l.size()) << "every event has its own id";
    EXPECT_EQ(l[0]["id"].get<std::string>().size(), 36u);
}

TEST_F(LocalAnalyticsTest, HalfLineLeftByACrashIsEndedBeforeTheNextEvent) {
    // The temporary stream closes at the end of this statement, so both pieces are on disk before
    // the service opens the file. The second record has no line end.
    std::ofstream(dir / LocalAnalytics::kFile) << R"({"time":"x","session":"s","event":"A","parameters":""})" << "\n"
                                               << R"({"time":"x","sess)";
    LocalAnalytics a(dir.string(), "");
    a.activate(config());
    a.reportEvent("B", "");
    // Read raw, because lines() would throw on the half record.
    std::ifstream f(dir / LocalAnalytics::kFile);
    std::string line;
    std::vector<std::string> all;
    while (std::getline(f, line)) all.push_back(line);
    // The whole record, the torn one and B. Had B been joined to the torn record there would be
    // two lines, and the assertion stops before all[2] is read.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(nlohmann::json::parse(all[2])["event"], "B");
}

TEST_F(LocalAnalyticsTest, BatchesReachTheServerOnceEvenThroughFailuresAndRestarts) {
    // Declared before the server, so it is destroyed after it; the handler holds a reference to
    // it.
    Collector c;
    c.failuresLeft = 1;
    test_support::LoopbackServer server([&](const test_support::LoopbackServer::Request& r) { return c.take(r); },
                                        std::chrono::seconds(60));
    {
        LocalAnalytics a(dir.string(), server.url("/events"));
        a.activate(config());
        for (int i = 0; i < 3; ++i) a.reportEvent("E" + std::to_string(i), "");
        // The first post fails; the events wait on disk for the next try.
        for (int i = 0; i < 400 && a.failedPosts() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(a.failedPosts(), 1);
        EXPECT_TRUE(Log::contains("they stay queued"));
    }  // the program ends before the retry
    EXPECT_TRUE(c.received().empty());
    {
        LocalAnalytics b(dir.string(), server.url("/events"));
        b.activate(config());
        // Nothing has been reported in this run yet, so activate alone has to get E0 to E2 from
        // the file to the server.
        ASSERT_TRUE(b.waitUntilSent(5000)) << "what the last run left goes first";
        b.reportEvent("E3", "");
        ASSERT_TRUE(b.waitUntilSent(5000));
    }
    {
        // A third run with nothing left over. If the position already sent were not remembered
        // between runs, E0 to E3 would arrive again ahead of E4.
        LocalAnalytics again(dir.string(), server.url("/events"));
        again.activate(config());
        again.reportEvent("E4", "");
        ASSERT_TRUE(again.waitUntilSent(5000));
    }
    EXPECT_EQ(c.received(), (std::vector<std::string>{"E0", "E1", "E2", "E3", "E4"}));
    for (const std::string& k : c.keys) EXPECT_EQ(k, kApiKey);
    for (const auto& e : Log::entries()) EXPECT_EQ(e.text.find(kApiKey), std::string::npos) << e.text;
    // Sending alone does not shorten the file. compactBytes keeps its default here, unlike in the
    // next test.
    EXPECT_EQ(lines().size(), 5u) << "the file keeps every event";
}

TEST_F(LocalAnalyticsTest, AFileTheServerHasWholeStartsAgainEmptyWithoutLosingOrRepeatingEvents) {
    Collector c;
    test_support::LoopbackServer server([&](const test_support::LoopbackServer::Request& r) { return c.take(r); },
                                        std::chrono::seconds(60));
    std::vector<std::string> fileIds;
    {
        LocalAnalytics a(dir.string(), server.url("/events"));
        // With a threshold of one byte, any event is enough to make the file due for emptying once
        // all of it is sent.
        a.compactBytes = 1;
        a.activate(config());
        a.reportEvent("E0", "");
        // Taken now, because the file is emptied further down.
        fileIds.push_back(lines().at(0)["id"]);
        a.reportEvent("E1", "");
        a.reportEvent("E2", "");
        ASSERT_TRUE(a.waitUntilSent(5000));
        // Allows for the file being emptied slightly after waitUntilSent returns.
        for (int i = 0; i < 400 && !fileText().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(fileText(), "") << "everything was taken";
        // The sent position has to return to 0 together with the file; an old offset would point
        // past the start of E3.
        EXPECT_EQ(a.sentBytes(), 0);
        a.reportEvent("E3", "");
        ASSERT_TRUE(a.waitUntilSent(5000));
    }
    {
        LocalAnalytics b(dir.string(), server.url("/events"));
        b.activate(config());
        b.reportEvent("E4", "");
        ASSERT_TRUE(b.waitUntilSent(5000));
    }
    EXPECT_EQ(c.received(), (std::vector<std::string>{"E0", "E1", "E2", "E3", "E4"}));
    // Taken only after received() has returned, as that locks the same non-recursive mutex and
    // would otherwise deadlock.
    std::lock_guard lock(c.mutex);
    ASSERT_FALSE(c.ids.empty());
    EXPECT_EQ(c.ids[0], fileIds.at(0)) << "the id posted is the one kept, so a repeated post carries it again";
    EXPECT_EQ(std::set<std::string>(c.ids.begin(), c.ids.end()).size(), c.ids.size());
}

TEST_F(LocalAnalyticsTest, WithoutAWellFormedKeyNothingIsPostedButEverythingIsKept) {
    Collector c;
    test_support::LoopbackServer server([&](const test_support::LoopbackServer::Request& r) { return c.take(r); });
    // An empty key, upper case, no dashes, and the good key followed by a line break that would
    // start another header line.
    for (std::string key : {"", "0F8FAD5B-D9CB-469F-A165-70867728950E", "0f8fad5bd9cb469fa16570867728950e",
                            "0f8fad5b-d9cb-469f-a165-70867728950e\r\nX: y"}) {
        SCOPED_TRACE(key);
        // Cleared every round, so the message below must come from this key and not from the one
        // before.
        Log::clear();
        LocalAnalytics a(dir.string(), server.url("/events"));
        a.activate(config(key));
        a.reportEvent("E", "");
        EXPECT_TRUE(Log::contains("Analytics: the API key is"));
        // An empty key is left out because find("") returns 0 on any text, never npos, and the
        // check would fail for every entry.
        if (!key.empty()) {
            for (const auto& e : Log::entries()) EXPECT_EQ(e.text.find(key.substr(0, 8)), std::string::npos);
        }
    }
    // Checked after each service is gone, so no late post can follow. Not even a connection was
    // opened.
    EXPECT_EQ(server.connections(), 0);
    EXPECT_EQ(lines().size(), 4u);
}

}  // namespace
