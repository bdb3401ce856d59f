/*
 * Drives WebClient against small servers on the loopback interface and checks what a request's
 * handle, callback and log line show. A request starts with get and is answered in the background,
 * but its result reaches the handle and the callback only when the test's own thread calls poll,
 * so the tests alternate poll with short sleeps. The server's connection count tells whether a
 * request left the client at all. Delays and time-outs are kept far apart so that only one of them
 * can decide a result.
 */
#include "engine/net/web.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "support/loopback_server.h"

namespace {

using engine::Log;
using engine::RequestHandle;
using engine::WebClient;
using engine::WebResponse;
using engine::WebResult;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

using test_support::LoopbackServer;

// Gives the same reply whatever the path. The lambda captures by value, since the handler is used
// long after these parameters are gone.
LoopbackServer::Handler always(int status, std::string body = "",
                               std::chrono::milliseconds delay = 0ms) {
    return [=](const std::string&) { return LoopbackServer::Reply{status, body, "", delay}; };
}

// A loopback port that refuses connections: bound but never listening, and held for as long
// as the object lives, so that no other test process can take it meanwhile.
class ClosedPort {
public:
    ClosedPort() {
        _fd = socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so the port is 0 and bind lets the system pick a free one; getsockname then
        // reads back which it was.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        _port = ntohs(addr.sin_port);
    }
    ~ClosedPort() { close(_fd); }
    // A copy would close the same descriptor a second time, by when its number may belong to
    // another socket.
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    int port() const { return _port; }

private:
    int _fd = -1;
    int _port = 0;
};

// What the engine does every frame, until the request is finished or a safety limit passes.
bool pumpUntilDone(WebClient& web, const RequestHandle& h, std::chrono::milliseconds limit = 5s) {
    // The steady clock keeps the limit right if the system time is changed. done is read straight
    // after poll because only poll can change it, and the sleep leaves time for the answer to
    // arrive.
    for (auto end = Clock::now() + limit; Clock::now() < end;) {
        web.poll();
        if (h.done()) return true;
        std::this_thread::sleep_for(2ms);
    }
    // The limit passed with the request still open; callers assert on this, since the result would
    // still be Pending.
    return false;
}

class WebClientTest : public ::testing::Test {
protected:
    // Runs once, before the first test creates a client. Both spellings are set because HTTP
    // libraries differ in which one they read; the final 1 overwrites a value already there.
    static void SetUpTestSuite() {
        // A proxy from the environment must not take the loopback requests.
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    }
    // The log is shared by the whole process, so lines of an earlier test could otherwise satisfy
    // a contains check.
    void SetUp() override { Log::clear(); }
};

TEST_F(WebClientTest, ResultFollowsTheServersAnswer) {
    struct Case {
        const char* name;
        LoopbackServer::Reply reply;
        WebResult expected;
        long status;
        std::string body;
        float timeout = 2.0f;
    };
    // Only the last row sets its own time-out: the server answers after 1500 ms, the client gives
    // up after 300 ms, so status stays 0 and the late body is not seen. The error rows show that a
    // body is kept with a 500 too.
    const Case cases[] = {
        {"200 with body", {200, "pong", "", 0ms}, WebResult::Success, 200, "pong"},
        {"204 empty", {204, "", "", 0ms}, WebResult::Success, 204, ""},
        {"500", {500, "boom", "", 0ms}, WebResult::ErrorStatus, 500, "boom"},
        {"404", {404, "", "", 0ms}, WebResult::ErrorStatus, 404, ""},
        {"answers after the time-out", {200, "late", "", 1500ms}, WebResult::Timeout, 0, "", 0.3f},
    };
    WebClient web;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each row, so that the connection count below starts at 0 and covers
        // this request alone.
        LoopbackServer server([&](const std::string&) { return c.reply; });
        RequestHandle h = web.get(server.url("/check"), c.timeout);
        // Holds however fast the server is, because there has been no poll since get.
        EXPECT_FALSE(h.done());
        EXPECT_EQ(h.result(), WebResult::Pending);
        ASSERT_TRUE(pumpUntilDone(web, h));
        EXPECT_EQ(h.result(), c.expected) << engine::toString(h.result()) << " "
                                          << h.response().error;
        EXPECT_EQ(h.success(), c.expected == WebResult::Success);
        EXPECT_EQ(h.status(), c.status);
        EXPECT_EQ(h.body(), c.body);
        EXPECT_EQ(server.connections(), 1);
    }
    EXPECT_EQ(web.pendingCount(), 0u);
}

TEST_F(WebClientTest, NothingListeningIsNotSuccess) {
    ClosedPort closed;
    WebClient web;
    // The refusal comes long before the 2 seconds are over, so the result must be NoNetwork and
    // not Timeout.
    RequestHandle h = web.get("http://127.0.0.1:" + std::to_string(closed.port()) + "/", 2.0f);
    ASSERT_TRUE(pumpUntilDone(web, h));
    EXPECT_EQ(h.result(), WebResult::NoNetwork) << h.response().error;
    EXPECT_EQ(h.status(), 0);
}

TEST_F(WebClientTest, OnlyHttpAndHttpsAreFetched) {
    LoopbackServer server(always(200, "ok"));
    const std::string port = std::to_string(server.port());
    // Most of these carry the port of a live server, so a request that did go out would show in
    // its connection count. The last one is built with a length of 3 to keep the zero byte and the
    // x after it; without the length the string would end at the slash.
    const std::string refused[] = {
        "ftp://127.0.0.1:" + port + "/",
        "gopher://127.0.0.1:" + port + "/",
        "telnet://127.0.0.1:" + port,
        "file:///etc/passwd",
        "127.0.0.1:" + port + "/no-scheme",
        "",
        "http://",
        "javascript:alert(1)",
        std::string("http://127.0.0.1:") + port + std::string("/\0x", 3),
    };
    WebClient web;
    bool callbackRan = false;
    for (const std::string& url : refused) {
        SCOPED_TRACE(url);
        // Cleared for each address, or the callback of the one before would hide one that did not
        // run.
        callbackRan = false;
        RequestHandle h = web.get(url, 0.3f, [&](const WebResponse& r) {
            callbackRan = true;
            EXPECT_EQ(r.result, WebResult::ErrorStatus);
        });
        EXPECT_FALSE(h.done()) << "results arrive through poll only";
        // One poll is enough: a refused address waits for no network.
        web.poll();
        ASSERT_TRUE(h.done());
        EXPECT_EQ(h.result(), WebResult::ErrorStatus);
        EXPECT_EQ(h.status(), 0);
        EXPECT_TRUE(h.body().empty());
        EXPECT_TRUE(callbackRan);
    }
    // Scheme names are case-blind; this one is fetched and shows the server saw only it.
    RequestHandle ok = web.get("HTTP://127.0.0.1:" + port + "/", 2.0f);
    ASSERT_TRUE(pumpUntilDone(web, ok));
    EXPECT_EQ(ok.result(), WebResult::Success) << ok.response().error;
    EXPECT_EQ(server.connections(), 1);
}

TEST_F(WebClientTest, InvalidTimeOutIsRefusedUnsent) {
    LoopbackServer server(always(200));
    WebClient web;
    // NAN compares false with everything and INFINITY is above zero, so a plain test for zero or
    // less would let both through.
    for (float t : {0.0f, -1.0f, NAN, INFINITY}) {
        SCOPED_TRACE(t);
        RequestHandle h = web.get(server.url("/"), t);
        web.poll();
        ASSERT_TRUE(h.done());
        EXPECT_EQ(h.result(), WebResult::ErrorStatus);
    }
    EXPECT_EQ(server.connections(), 0);
}

TEST_F(WebClientTest, RedirectsStayOnHttp) {
    // Captured by reference and filled in below, because the port is known only once the server
    // exists. The handler reads it only for /old, which is requested after that.
    int port = 0;
    LoopbackServer server([&](const std::string& path) {
        LoopbackServer::Reply r;
        if (path == "/old") {
            r.status = 302;
            r.headers = "Location: http://127.0.0.1:" + std::to_string(port) + "/new\r\n";
        } else if (path == "/to-file") {
            r.status = 302;
            r.headers = "Location: file:///etc/passwd\r\n";
        } else if (path == "/new") {
            r.body = "moved here";
        } else {
            r.status = 404;
        }
        return r;
    });
    port = server.port();
    WebClient web;
    RequestHandle moved = web.get(server.url("/old"), 2.0f);
    // Both requests are open together, so pumping for the first may finish this one as well; the
    // second pump then returns after a single poll.
    RequestHandle toFile = web.get(server.url("/to-file"), 2.0f);
    ASSERT_TRUE(pumpUntilDone(web, moved));
    ASSERT_TRUE(pumpUntilDone(web, toFile));
    EXPECT_EQ(moved.result(), WebResult::Success);
    EXPECT_EQ(moved.body(), "moved here");
    EXPECT_EQ(toFile.result(), WebResult::ErrorStatus) << toFile.response().error;
    // The password file normally has a root: entry, so finding one would mean the redirect had
    // read the local file.
    EXPECT_EQ(toFile.body().find("root:"), std::string::npos);
}

TEST_F(WebClientTest, CallbackRunsOnceInsidePollOnThePollingThread) {
    LoopbackServer server(always(200, "hello"));
    WebClient web;
    int calls = 0;
    std::thread::id ranOn;
    WebResponse seen;
    RequestHandle h = web.get(server.url("/"), 2.0f, [&](const WebResponse& r) {
        ++calls;
        ranOn = std::this_thread::get_id();
        // Copied, so that the response can be compared after the callback has returned.
        seen = r;
    });
    // Give the worker ample time to finish: nothing may reach the game without poll().
    for (auto end = Clock::now() + 2s; server.connections() == 0 && Clock::now() < end;)
        std::this_thread::sleep_for(2ms);
    // The loop above ends when the server has the connection; this leaves time for the reply to
    // come back and wait for a poll.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(h.done());
    ASSERT_TRUE(pumpUntilDone(web, h));
    // Further polls must not hand the same answer over again.
    web.poll();
    web.poll();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(seen.result, WebResult::Success);
    EXPECT_EQ(seen.body, "hello");
    EXPECT_EQ(h.body(), "hello");
}

TEST_F(WebClientTest, CallbackMayStartTheNextRequest) {
    LoopbackServer server(always(200, "x"));
    WebClient web;
    // Declared before the first request, whose callback assigns it from inside poll. The client
    // must therefore accept a new request while it is handing over an answer.
    RequestHandle second;
    RequestHandle first = web.get(server.url("/1"), 2.0f, [&](const WebResponse&) {
        second = web.get(server.url("/2"), 2.0f);
    });
    ASSERT_TRUE(pumpUntilDone(web, first));
    ASSERT_TRUE(second.valid());
    ASSERT_TRUE(pumpUntilDone(web, second));
    EXPECT_EQ(second.result(), WebResult::Success);
}

TEST_F(WebClientTest, ManyRequestsInFlightAllComplete) {
    // Echoes the path, so an answer delivered to the wrong handle shows as a wrong body.
    LoopbackServer server([](const std::string& path) {
        return LoopbackServer::Reply{200, path, "", 0ms};
    });
    WebClient web;
    std::vector<RequestHandle> hs;
    for (int i = 0; i < 12; ++i) hs.push_back(web.get(server.url("/r" + std::to_string(i)), 3.0f));
    for (size_t i = 0; i < hs.size(); ++i) {
        ASSERT_TRUE(pumpUntilDone(web, hs[i]));
        EXPECT_EQ(hs[i].result(), WebResult::Success);
        EXPECT_EQ(hs[i].body(), "/r" + std::to_string(i));
    }
}

TEST_F(WebClientTest, ReleasedRequestIsDroppedAndItsCallbackNeverRuns) {
    // Neither the answer at 3 s nor the time-out at 5 s can end the request within the 1.5 s
    // allowed below, so only the release can.
    LoopbackServer server(always(200, "late", 3000ms));
    WebClient web;
    bool ran = false;
    RequestHandle h = web.get(server.url("/"), 5.0f, [&](const WebResponse&) { ran = true; });
    // Stands for another holder of the same request, which must see it end when h lets go.
    RequestHandle copy = h;
    for (auto end = Clock::now() + 2s; server.connections() == 0 && Clock::now() < end;)
        std::this_thread::sleep_for(2ms);
    h.release();
    EXPECT_FALSE(h.valid());
    EXPECT_TRUE(copy.done()) << "a waiting sequence must not hang on a released request";
    EXPECT_EQ(copy.result(), WebResult::ErrorStatus);
    // Well before the server would answer, the worker must have dropped the transfer.
    for (auto end = Clock::now() + 1500ms; web.pendingCount() > 0 && Clock::now() < end;) {
        web.poll();
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_EQ(web.pendingCount(), 0u);
    EXPECT_FALSE(ran);
    h.release();  // twice is harmless
}

TEST_F(WebClientTest, ClientShutsDownWhileRequestsAreInFlight) {
    LoopbackServer server(always(200, "late", 3000ms));
    bool ran = false;
    // The handles are declared outside the block so that they outlive the client, which is
    // destroyed at the closing brace with both requests unanswered.
    RequestHandle h;
    RequestHandle stillQueued;
    {
        WebClient web;
        h = web.get(server.url("/"), 10.0f, [&](const WebResponse&) { ran = true; });
        stillQueued = web.get(server.url("/2"), 10.0f, [&](const WebResponse&) { ran = true; });
        // Waits for a first connection, so that at least one transfer is under way when the client
        // goes.
        for (auto end = Clock::now() + 2s; server.connections() == 0 && Clock::now() < end;)
            std::this_thread::sleep_for(2ms);
    }
    EXPECT_FALSE(ran);
    EXPECT_TRUE(h.done());
    EXPECT_EQ(h.result(), WebResult::ErrorStatus);
    EXPECT_TRUE(stillQueued.done());
    h.release();  // the client is gone; must not touch it
    stillQueued.release();
}

TEST_F(WebClientTest, FailuresAreLoggedWithoutPathOrQuery) {
    LoopbackServer server(always(500));
    WebClient web;
    RequestHandle h = web.get(server.url("/secret/path?token=abc123"), 2.0f);
    ASSERT_TRUE(pumpUntilDone(web, h));
    EXPECT_EQ(h.result(), WebResult::ErrorStatus);
    // The port is left out of the line as well: the host is followed directly by the word failed.
    EXPECT_TRUE(Log::contains("Web GET http://127.0.0.1 failed: ErrorStatus"));
    EXPECT_FALSE(Log::contains("abc123"));
    EXPECT_FALSE(Log::contains("/secret"));
}

}  // namespace

// Headless runs wait for the answers before each frame: the answer of a slow server is
// handed over at the first poll after the wait, whatever its delay, so a run replays.
TEST_F(WebClientTest, AwaitingAnswersHandsEveryAnswerOverAtTheNextPoll) {
    ClosedPort closed;
    // In the first row 300 ms is well inside the 4 s time-out; in the second the time-out at 0.4 s
    // comes long before the answer at 3 s.
    struct Case {
        const char* what;
        std::chrono::milliseconds delay;
        float timeout;
        WebResult result;
    } cases[] = {
        {"slow answer", 300ms, 4.0f, WebResult::Success},
        {"answer after the time-out", 3000ms, 0.4f, WebResult::Timeout},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackServer server(always(204, "", c.delay));
        WebClient web;
        int calls = 0;
        RequestHandle slow = web.get(server.url("/ok"), c.timeout, [&](const WebResponse&) { ++calls; });
        // Has no callback, so calls counts the slow request alone.
        RequestHandle refused = web.get("http://127.0.0.1:" + std::to_string(closed.port()) + "/", c.timeout);
        web.poll();
        web.awaitAnswers();
        EXPECT_FALSE(slow.done()) << "handed over only by poll";
        // This single poll must deliver both results, the early refusal and the slow one, with no
        // pumping loop.
        web.poll();
        EXPECT_TRUE(slow.done());
        EXPECT_TRUE(refused.done());
        EXPECT_EQ(slow.result(), c.result);
        EXPECT_EQ(refused.result(), WebResult::NoNetwork);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(WebClientTest, AwaitingWithNothingOpenReturnsAtOnce) {
    WebClient web;
    auto start = Clock::now();
    web.awaitAnswers();
    // Refused for its scheme, so nothing is opened and the wait below has nothing to wait for.
    // Sitting out its 1 s time-out would break the limit at the end.
    RequestHandle bad = web.get("ftp://127.0.0.1/", 1.0f);
    web.awaitAnswers();
    web.poll();
    EXPECT_TRUE(bad.done());
    EXPECT_LT(Clock::now() - start, 1s);
}
