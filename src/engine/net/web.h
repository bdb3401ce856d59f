#pragma once
// Asynchronous HTTP(S) requests. Transfers run on a worker thread; results are handed over on
// the main thread by WebClient::poll(), which the engine calls at the start of each frame.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace engine {

enum class WebResult { Pending, Success, Timeout, NoNetwork, ErrorStatus };

const char* toString(WebResult result);

// Percent-encodes text for one path segment or query value of an address.
std::string urlEncode(const std::string& text);

struct WebResponse {
    WebResult result = WebResult::Pending;
    long status = 0;    // HTTP status; 0 when no response arrived
    std::string body;
    std::string error;  // why it failed, for the log
};

// A request other than a plain GET. Header lines ("Name: value") and the body are never
// logged, so they may carry a session token.
struct WebRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::string> headers;
    std::string body;
    float timeoutSeconds = 10.0f;
    bool logFailures = true;  // false: the caller reports failures itself
};

namespace detail {
struct WebCore;
struct WebRequestState;
}  // namespace detail

// Shared view of one request. Copies see the same request. Read it on the main thread.
class RequestHandle {
public:
    RequestHandle() = default;

    bool valid() const { return state_ != nullptr; }
    bool done() const;  // false while pending and for an empty handle
    WebResult result() const;
    bool success() const { return result() == WebResult::Success; }
    long status() const;
    const std::string& body() const;
    const WebResponse& response() const;

    // Gives the request up: the transfer is stopped, its callback will not run, and this
    // handle becomes empty. Other copies keep their last state. Safe at any time.
    void release();

private:
    friend class WebClient;
    explicit RequestHandle(std::shared_ptr<detail::WebRequestState> s) : state_(std::move(s)) {}
    std::shared_ptr<detail::WebRequestState> state_;
};

class WebClient {
public:
    using Callback = std::function<void(const WebResponse&)>;

    WebClient();
    // Stops every transfer and joins the worker; callbacks of unfinished requests never run.
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // timeoutSeconds bounds the whole request, name look-up included. Only http:// and
    // https:// addresses are fetched; anything else completes as ErrorStatus unsent.
    RequestHandle get(const std::string& url, float timeoutSeconds);
    RequestHandle get(const std::string& url, float timeoutSeconds, Callback onDone);
    // The same for any method; an error status keeps the answer's body.
    RequestHandle send(WebRequest request, Callback onDone);

    // Main thread: applies finished requests to their handles and runs their callbacks.
    void poll();
    // Blocks until every request made so far has its answer (each is bounded by its
    // time-out); the next poll() then hands them all over.
    void awaitAnswers();
    size_t pendingCount() const { return requests_.size(); }

private:
    struct Tracked {
        std::shared_ptr<detail::WebRequestState> state;
        Callback callback;
        std::string name;  // method, scheme and host, for the log
        float timeoutSeconds = 0.0f;
        bool logFailures = true;
    };
    void complete(uint64_t id, WebResponse response);

    std::shared_ptr<detail::WebCore> core_;
    std::thread worker_;
    std::map<uint64_t, Tracked> requests_;
    uint64_t nextId_ = 1;
};

}  // namespace engine
