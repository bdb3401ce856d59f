/*
 * Runs HTTP requests on one worker thread and delivers their answers on the main thread. send
 * checks a request, records it in requests_ and queues a job in the shared WebCore; the worker
 * drives the transfers with curl's multi interface and queues completions. Nothing reaches a
 * handle or callback until poll takes those completions and passes each to complete. Releasing a
 * pending handle settles its state at once and queues a cancel for the worker. The destructor
 * stops and joins the worker before it frees the curl handle they share.
 */
#include "engine/net/web.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <set>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace detail {

// Owns all its data, so the worker needs nothing from the main thread's request state while the
// transfer runs.
struct WebJob {
    uint64_t id = 0;
    std::string method;
    std::string url;
    std::vector<std::string> headers;
    std::string body;
    long timeoutMs = 0;
};

struct WebDone {
    uint64_t id = 0;
    WebResponse response;
};

// Shared by the client and its worker thread; the worker only ever touches this.
struct WebCore {
    // Guards the queues and stop. multi is set before the worker starts and cleared after it has
    // been joined, so the worker may use it without the lock.
    std::mutex mutex;
    std::condition_variable completed;
    std::deque<WebJob> incoming;
    std::vector<uint64_t> cancels;
    std::deque<WebDone> completions;
    bool stop = false;
    CURLM* multi = nullptr;

    // Call with the mutex held: the destructor frees multi under the same mutex, so a wake from a
    // handle cannot meet a handle that is being cleaned up.
    void wake() {
        if (multi != nullptr) curl_multi_wakeup(multi);
    }
    // Takes the mutex itself, so the caller must not hold it. Notifying after the unlock lets the
    // woken thread take the mutex straight away.
    void push(WebDone done) {
        {
            std::lock_guard lock(mutex);
            completions.push_back(std::move(done));
        }
        completed.notify_all();
    }
};

// Main thread only.
struct WebRequestState {
    uint64_t id = 0;
    WebResponse response;
    // Weak, so a handle kept after the client is gone does not keep the core alive; release then
    // skips the cancel.
    std::weak_ptr<WebCore> core;
};

}  // namespace detail

namespace {

using detail::WebCore;
using detail::WebDone;
using detail::WebJob;

const WebResponse kEmptyResponse;

void curlGlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Lives on the heap at a fixed address, because curl holds pointers to it, its error buffer and
// its request body until the easy handle is cleaned up.
struct Transfer {
    uint64_t id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string requestBody;  // kept alive for the whole transfer
    std::string body;
    char error[CURL_ERROR_SIZE] = {};
};

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    static_cast<Transfer*>(user)->body.append(data, size * count);
    // Returning less than was offered would make curl abort the transfer with a write error.
    return size * count;
}

// Turns a finished transfer into a response. A 204 gives Success; a 404 gives ErrorStatus but
// keeps the body, with the error "HTTP status 404". It moves the body out, so call it once per
// transfer and before endTransfer.
WebResponse classify(Transfer& t, CURLcode code) {
    WebResponse r;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
    if (code == CURLE_OK) {
        r.result = r.status >= 200 && r.status < 300 ? WebResult::Success : WebResult::ErrorStatus;
        r.body = std::move(t.body);
        if (r.result != WebResult::Success) r.error = "HTTP status " + std::to_string(r.status);
        return r;
    }
    // The buffer starts zeroed, so an empty one means curl wrote no detail and the general text
    // for the code is used.
    r.error = t.error[0] != '\0' ? t.error : curl_easy_strerror(code);
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT: r.result = WebResult::Timeout; break;
        // Refused by policy (a redirect to another scheme, a loop) rather than the network.
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
        case CURLE_TOO_MANY_REDIRECTS: r.result = WebResult::ErrorStatus; break;
        // Any other curl failure lands here, such as a failed name look-up or a refused
        // connection.
        default: r.result = WebResult::NoNetwork; break;
    }
    return r;
}

// On success the caller owns the result and must pass it to endTransfer. On failure everything
// made so far has been freed and null is returned.
Transfer* startTransfer(CURLM* multi, const WebJob& job) {
    auto* t = new Transfer;
    t->id = job.id;
    t->easy = curl_easy_init();
    if (t->easy == nullptr) {
        delete t;
        return nullptr;
    }
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // inspect sees only the first address, so curl has to apply the scheme limit to redirects
    // itself; classify reports such a refusal as ErrorStatus.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, job.timeoutMs);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, job.timeoutMs);
    // Keeps curl from using signals for its time-outs, which does not mix with several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075700
    // Do not wait for a name look-up that is still running when a transfer is dropped.
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
#endif
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Hornsnake");
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
    // Lets runWorker get from a finished easy handle back to its Transfer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t);
    for (const std::string& h : job.headers) t->headers = curl_slist_append(t->headers, h.c_str());
    if (t->headers != nullptr) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    // Since redirects are not followed here, a 302 answer to a POST comes back as ErrorStatus with
    // status 302.
    if (job.method != "GET") {
        t->requestBody = job.body;
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, job.method.c_str());
        // curl does not copy this buffer, so it must point into the Transfer and not into the job.
        // The explicit size lets the body hold NUL bytes.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->requestBody.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t->requestBody.size()));
        // A redirect must not turn the request into a GET or resend the body elsewhere.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    }
    if (curl_multi_add_handle(multi, e) != CURLM_OK) {
        curl_easy_cleanup(e);
        curl_slist_free_all(t->headers);
        delete t;
        return nullptr;
    }
    return t;
}

// The order matters: the easy handle leaves the multi handle before it is cleaned up, and the
// headers and Transfer it points to are freed only after that.
void endTransfer(CURLM* multi, Transfer* t) {
    curl_multi_remove_handle(multi, t->easy);
    curl_easy_cleanup(t->easy);
    curl_slist_free_all(t->headers);
    delete t;
}

// The worker's loop: take the queued work, start and cancel transfers, let curl make progress,
// report what finished, then sleep. The core is taken by value, so it lives as long as the thread
// does.
void runWorker(std::shared_ptr<WebCore> core) {
    CURLM* multi = core->multi;
    std::map<uint64_t, Transfer*> active;
    for (;;) {
        std::deque<WebJob> jobs;
        std::vector<uint64_t> cancels;
        {
            std::lock_guard lock(core->mutex);
            if (core->stop) break;
            // Swapping keeps the lock short; the transfers themselves run without it.
            jobs.swap(core->incoming);
            cancels.swap(core->cancels);
        }
        for (const WebJob& job : jobs) {
            if (Transfer* t = startTransfer(multi, job)) {
                active[job.id] = t;
            } else {
                WebDone done{job.id, {}};
                done.response.result = WebResult::NoNetwork;
                done.response.error = "could not start the transfer";
                core->push(std::move(done));
            }
        }
        // Cancels come after the new jobs, so a request sent and released within one round is
        // found in active. The other way round its cancel would be lost and the transfer would run
        // on.
        for (uint64_t id : cancels) {
            auto it = active.find(id);
            if (it == active.end()) continue;  // already finished
            endTransfer(multi, it->second);
            active.erase(it);
            WebDone done{id, {}};
            done.response.result = WebResult::ErrorStatus;
            done.response.error = "request released";
            core->push(std::move(done));
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            char* priv = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
            auto* t = reinterpret_cast<Transfer*>(priv);
            // Copied before endTransfer, because removing the easy handle invalidates msg.
            CURLcode code = msg->data.result;
            core->push({t->id, classify(*t, code)});
            active.erase(t->id);
            endTransfer(multi, t);
        }
        // Sleeps for at most a second, less if a socket or curl's own timers need attention. A
        // wake sent before the sleep begins still ends it at once, so a job queued since the swap
        // does not wait.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // These get no completion; the destructor settles the requests that are still pending.
    for (auto& [id, t] : active) endTransfer(multi, t);
}

// What the log may show of an address: scheme and host only, since paths and queries may carry
// tokens. And why it may not be fetched: empty when it may.
struct Address {
    std::string logName = "(invalid address)";
    std::string problem;
};

Address inspect(const std::string& url) {
    Address a;
    CURLU* u = curl_url();
    if (u == nullptr) {
        a.problem = "out of memory";
        return a;
    }
    // Unknown schemes are let through the parser so that an ftp address gets the specific message
    // below instead of a general parse error.
    CURLUcode rc = curl_url_set(u, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME);
    if (rc != CURLUE_OK) {
        a.problem = std::string("malformed address: ") + curl_url_strerror(rc);
    } else {
        char* scheme = nullptr;
        char* host = nullptr;
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
        curl_url_get(u, CURLUPART_HOST, &host, 0);
        if (scheme != nullptr) a.logName = std::string(scheme) + "://" + (host != nullptr ? host : "");
        std::string s = scheme != nullptr ? scheme : "";
        for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (s != "http" && s != "https") a.problem = "only http and https addresses are allowed";
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(u);
    // c_str() ends at the first NUL, so curl parsed only the part before it; this looks at the
    // whole string.
    if (url.find('\0') != std::string::npos) a.problem = "the address contains a NUL character";
    return a;
}

}  // namespace

std::string urlEncode(const std::string& text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    // Works byte by byte, and unsigned keeps the table index from going negative. The bytes C3 A9
    // become %C3%A9: C3 >> 4 is 12, giving C, and C3 & 15 is 3.
    for (unsigned char c : text) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || c == '.' || c == '~';
        if (plain) {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

const char* toString(WebResult result) {
    switch (result) {
        case WebResult::Pending: return "Pending";
        case WebResult::Success: return "Success";
        case WebResult::Timeout: return "Timeout";
        case WebResult::NoNetwork: return "NoNetwork";
        case WebResult::ErrorStatus: return "ErrorStatus";
    }
    return "?";
}

// An empty handle reads as a pending request with no answer.
bool RequestHandle::done() const { return response().result != WebResult::Pending; }
WebResult RequestHandle::result() const { return response().result; }
long RequestHandle::status() const { return response().status; }
const std::string& RequestHandle::body() const { return response().body; }

const WebResponse& RequestHandle::response() const {
    return state_ != nullptr ? state_->response : kEmptyResponse;
}

void RequestHandle::release() {
    if (state_ == nullptr) return;
    if (state_->response.result == WebResult::Pending) {
        // Settled before the cancel is queued, so complete drops whatever answer still arrives and
        // does not run the callback.
        state_->response.result = WebResult::ErrorStatus;
        state_->response.error = "request released";
        if (auto core = state_->core.lock()) {
            std::lock_guard lock(core->mutex);
            core->cancels.push_back(state_->id);
            core->wake();
        }
    }
    state_.reset();
}

WebClient::WebClient() : core_(std::make_shared<WebCore>()) {
    curlGlobalInit();
    core_->multi = curl_multi_init();
    if (core_->multi == nullptr) {
        Log::error("Web: could not set up the transfer engine; requests will fail");
        return;
    }
    // Started last, because runWorker reads multi without the lock. If the set-up failed there is
    // no worker, and send refuses each request.
    worker_ = std::thread(runWorker, core_);
}

WebClient::~WebClient() {
    {
        std::lock_guard lock(core_->mutex);
        core_->stop = true;
        core_->wake();
    }
    // Joined before the clean-up below, since the worker uses multi until it returns. It is not
    // joinable when the set-up failed.
    if (worker_.joinable()) worker_.join();
    {
        std::lock_guard lock(core_->mutex);
        if (core_->multi != nullptr) curl_multi_cleanup(core_->multi);
        core_->multi = nullptr;
    }
    // Handles may outlive the client, so pending ones get a final result here; their callbacks are
    // not run.
    for (auto& [id, tracked] : requests_) {
        if (tracked.state->response.result != WebResult::Pending) continue;
        tracked.state->response.result = WebResult::ErrorStatus;
        tracked.state->response.error = "web client shut down";
    }
}

RequestHandle WebClient::get(const std::string& url, float timeoutSeconds) {
    return get(url, timeoutSeconds, nullptr);
}

RequestHandle WebClient::get(const std::string& url, float timeoutSeconds, Callback onDone) {
    WebRequest request;
    request.url = url;
    request.timeoutSeconds = timeoutSeconds;
    return send(std::move(request), std::move(onDone));
}

// A refused request also returns a valid handle: its error goes through the completion queue, so
// the callback runs from poll and not inside send.
RequestHandle WebClient::send(WebRequest request, Callback onDone) {
    auto state = std::make_shared<detail::WebRequestState>();
    state->id = nextId_++;
    state->core = core_;
    const std::string& url = request.url;
    const float timeoutSeconds = request.timeoutSeconds;
    Address address = inspect(url);
    // Registered before the checks, so that complete finds the callback and log name of a refused
    // request too. The method is copied here because the job takes it by move later.
    requests_[state->id] = {state, std::move(onDone), request.method + " " + address.logName, timeoutSeconds,
                            request.logFailures};

    std::string problem = std::move(address.problem);
    bool methodOk = !request.method.empty() &&
                    std::all_of(request.method.begin(), request.method.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    // The first problem found is the one reported. A method such as "get" is refused, as is an
    // empty one.
    if (problem.empty() && !methodOk) problem = "the method must be an uppercase word";
    for (const std::string& h : request.headers)
        if (problem.empty() && h.find_first_of("\r\n") != std::string::npos) problem = "a header line holds a line break";
    if (problem.empty() && !(std::isfinite(timeoutSeconds) && timeoutSeconds > 0.0f))
        problem = "the time-out must be a positive number of seconds";
    if (problem.empty() && core_->multi == nullptr) problem = "the transfer engine is not running";
    if (!problem.empty()) {
        WebDone done{state->id, {}};
        done.response.result = WebResult::ErrorStatus;
        done.response.error = problem;
        core_->push(std::move(done));
        return RequestHandle(state);
    }

    constexpr double kMaxMs = 24.0 * 3600.0 * 1000.0;
    // Rounded up because curl takes 0 as no limit: 0.0004 s becomes 1 ms. The cap of one day,
    // 86,400,000 ms, fits a 32-bit long.
    double ms = std::ceil(static_cast<double>(timeoutSeconds) * 1000.0);
    WebJob job{state->id, std::move(request.method), std::move(request.url), std::move(request.headers),
               std::move(request.body), static_cast<long>(ms < kMaxMs ? ms : kMaxMs)};
    {
        std::lock_guard lock(core_->mutex);
        core_->incoming.push_back(std::move(job));
        core_->wake();
    }
    return RequestHandle(state);
}

// Blocks until each tracked request has a completion queued, but delivers none of them; that takes
// a poll afterwards. Released requests still count, since the worker answers their cancels too.
void WebClient::awaitAnswers() {
    if (requests_.empty()) return;
    std::set<uint64_t> waiting;
    float longest = 0.0f;
    for (const auto& [id, tracked] : requests_) {
        waiting.insert(id);
        // Refused requests keep the time-out they were given, which may be infinite or NaN. A
        // longest time-out of 10 s gives a wait of 15 s.
        if (std::isfinite(tracked.timeoutSeconds)) longest = std::max(longest, tracked.timeoutSeconds);
    }
    // Each transfer ends by its own time-out; the margin only guards against a stuck worker.
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(static_cast<long long>(std::min(longest, 86400.0f) * 1000.0f) + 5000);
    std::unique_lock lock(core_->mutex);
    auto allAnswered = [&] {
        size_t seen = 0;
        // Counting is enough because an id is completed only once.
        for (const WebDone& d : core_->completions) seen += waiting.count(d.id);
        return seen >= waiting.size();
    };
    if (!core_->completed.wait_until(lock, deadline, allAnswered))
        Log::warning("Web: a request outlived its time-out; going on without its answer");
}

void WebClient::poll() {
    std::deque<WebDone> finished;
    {
        std::lock_guard lock(core_->mutex);
        finished.swap(core_->completions);
    }
    // Runs without the lock, so a callback may call send or release, which take the same mutex. A
    // request refused during a callback is answered at the next poll.
    for (WebDone& done : finished) complete(done.id, std::move(done.response));
}

void WebClient::complete(uint64_t id, WebResponse response) {
    auto it = requests_.find(id);
    if (it == requests_.end()) return;
    // Taken out of the table before the callback runs, because a callback that sends another
    // request changes requests_.
    Tracked tracked = std::move(it->second);
    requests_.erase(it);
    // Released by its handle: nobody is waiting any more.
    if (tracked.state->response.result != WebResult::Pending) return;
    tracked.state->response = std::move(response);
    const WebResponse& r = tracked.state->response;
    if (r.result != WebResult::Success && tracked.logFailures)
        Log::warning("Web " + tracked.name + " failed: " + toString(r.result) + " (" + r.error +
                     ")");
    // The local tracked keeps the state alive, so r stays valid even if the callback releases its
    // handle.
    if (tracked.callback) tracked.callback(r);
}

}  // namespace engine
