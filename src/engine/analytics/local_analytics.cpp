/*
 * Appends each event to a file under a mutex, while a worker thread reads the file back from the
 * last accepted byte and posts the lines in batches. Two byte counts link the two sides:
 * reportEvent() raises _written after a flush, and poster() raises _sent after a successful post.
 * activate() has to come first, since it opens the file, picks the session, restores _sent and
 * starts the worker. The destructor stops and joins the worker before it closes the file. One
 * service at a time may also own the process's terminate handler, which writes a last event.
 */
#include "engine/analytics/local_analytics.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace engine {
namespace {

long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// UTC, to the millisecond: 2026-12-25T17:05:01.123Z
std::string IsoTime(long long ms) {
    // Whole seconds give the date and the remainder gives the decimals: 1123 ms is second 1 and
    // .123.
    std::time_t s = std::time_t(ms / 1000);
    std::tm tm{};
    gmtime_r(&s, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, int(ms % 1000));
    return buf;
}

// A random (version 4) UUID.
template <class Random>
std::string NewUuid(Random& random) {
    unsigned char b[16];
    for (auto& x : b) x = static_cast<unsigned char>(random());
    // The UUID's fixed bits: byte 6 gets the high digit 4 and byte 8 the top bits 10, so 0xff
    // becomes 0x4f and 0xbf.
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
    char out[37];
    std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return out;
}

std::string NewSessionId() {
    std::random_device rd;
    return NewUuid(rd);
}

std::string Line(const std::string& id, const std::string& session, const std::string& name,
                 const std::string& parameters) {
    nlohmann::ordered_json j;
    j["id"] = id;
    j["time"] = IsoTime(NowMs());
    j["session"] = session;
    j["event"] = name;
    // Stored as a JSON string, not parsed into a nested object, so malformed parameters cannot
    // break the line.
    j["parameters"] = parameters;
    // Indent -1 keeps the object on one line and line breaks inside strings are escaped, so a
    // newline in the file ends a record. Invalid UTF-8 is replaced instead of throwing.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// Scheme and host only: an address may carry a user and password.
std::string HostOf(const std::string& url) {
    size_t scheme = url.find("://");
    size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    size_t end = url.find_first_of("/?#", start);
    std::string host = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // The last '@' ends the user part, so one inside the password is cut off too.
    if (size_t at = host.rfind('@'); at != std::string::npos) host = host.substr(at + 1);
    return url.substr(0, start) + host;
}

// Crash reports go to the file of the running service.
std::atomic<LocalAnalytics*> g_crashTarget{nullptr};
// Written by the service that wins g_crashTarget and put back by its destructor.
std::terminate_handler g_previousTerminate = nullptr;

// libcurl takes a count other than the full size as a write error, so the whole block is claimed
// and dropped.
size_t Discard(char*, size_t size, size_t n, void*) { return size * n; }

// A non-zero result makes curl_easy_perform give up, so a slow server does not hold up the
// destructor's join.
int StopCheck(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(stop)->load() ? 1 : 0;
}
}  // namespace

LocalAnalytics::LocalAnalytics(std::string folder, std::string url)
    : _folder(std::move(folder)), _url(std::move(url)) {
    std::random_device rd;
    std::seed_seq seed{rd(), rd(), rd(), rd(), rd(), rd(), rd(), rd()};
    _ids.seed(seed);
}

LocalAnalytics::~LocalAnalytics() {
    {
        // Set under the lock: otherwise the worker could test its condition, miss the notify and
        // sleep out its back-off.
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    // Atomic because StopCheck reads it during a transfer, when the worker does not hold the lock.
    _abort = true;
    _wake.notify_all();
    if (_worker.joinable()) _worker.join();
    LocalAnalytics* self = this;
    // A failed exchange overwrites its first argument, hence the local copy. A service that never
    // took the crash target leaves the handler alone.
    if (g_crashTarget.compare_exchange_strong(self, nullptr)) std::set_terminate(g_previousTerminate);
    if (_file) std::fclose(_file);
}

std::string LocalAnalytics::path(const char* name) const { return (std::filesystem::path(_folder) / name).string(); }

void LocalAnalytics::activate(const AnalyticsConfig& config) {
    if (_active) return;
    _config = config;
    // Append mode puts each write at the current end of the file, which also holds after
    // compactIfAllSent() has emptied it.
    _file = std::fopen(path(kFile).c_str(), "ab");
    if (!_file) {
        Log::warning("Analytics: cannot write " + path(kFile) + "; events are not kept");
        return;
    }
    _active = true;
    _session = NewSessionId();
    std::error_code ec;
    _written = (long long)std::filesystem::file_size(path(kFile), ec);
    // On an error file_size returns the largest unsigned value, which is no usable size.
    if (ec) _written = 0;
    if (_written > 0) {
        // A run that stopped mid-line must not glue its half line to the next event.
        std::ifstream last(path(kFile), std::ios::binary);
        last.seekg(_written - 1);
        // The repair counts only once flushed: a file of 120 bytes ending in '}' becomes 121.
        if (last.get() != '\n' && std::fputc('\n', _file) != EOF && std::fflush(_file) == 0) ++_written;
    }

    if (config.crashReporting) {
        LocalAnalytics* none = nullptr;
        // Succeeds only while no other service is the target; a second one still records events
        // but installs no handler.
        if (g_crashTarget.compare_exchange_strong(none, this)) {
            g_previousTerminate = std::set_terminate([] {
                if (LocalAnalytics* a = g_crashTarget.load()) {
                    std::string reason = "unknown";
                    // Null when terminate was called with no exception in flight; then, as for a
                    // thrown type outside std::exception, the reason stays "unknown".
                    if (auto e = std::current_exception()) {
                        try {
                            std::rethrow_exception(e);
                        } catch (const std::exception& x) {
                            reason = x.what();
                        } catch (...) {
                        }
                    }
                    a->reportEvent("Crash", nlohmann::json({{"reason", reason}}).dump());
                }
                if (g_previousTerminate) g_previousTerminate();
                // A terminate handler must not return, so this covers a previous handler that
                // does, or none at all.
                std::abort();
            });
        }
    }

    if (!config.dataSending || _url.empty()) return;
    if (!Analytics::validApiKey(config.apiKey)) {
        Log::warning(std::string("Analytics: the API key is ") + (config.apiKey.empty() ? "not set" : "malformed") +
                     " (a UUID expected); events stay in " + kFile + " and are not posted");
        return;
    }
    _posting = true;
    // Needs _written from above to check the saved offset, and must finish before the thread
    // starts because it takes no lock.
    loadSentOffset();
    _pending = true;  // what earlier runs left
    _worker = std::thread([this] { poster(); });
}

void LocalAnalytics::reportEvent(const std::string& name, const std::string& parameters) {
    if (!_active) return;
    std::string line;
    {
        // One lock covers the id generator, the session and the file, so lines do not interleave
        // and _written matches their order.
        std::lock_guard lock(_mutex);
        line = Line(NewUuid(_ids), _session, name, parameters);
        if (std::fwrite(line.data(), 1, line.size(), _file) != line.size() || std::fflush(_file) != 0) {
            Log::warning("Analytics: could not write the event \"" + name + "\" to " + kFile);
            return;
        }
        // Raised after the flush: the worker reads through its own stream and may rely on the
        // bytes below _written being there.
        _written += (long long)line.size();
        _pending = true;
    }
    _wake.notify_all();
}

void LocalAnalytics::appPaused() {
    std::lock_guard lock(_mutex);
    _pausedAt = NowMs();
}

void LocalAnalytics::appResumed() {
    std::lock_guard lock(_mutex);
    // With a time-out of 10, a pause of 10000 ms keeps the session and 10001 ms starts a new one.
    // A resume without a pause finds -1 and changes nothing.
    if (_pausedAt >= 0 && NowMs() - _pausedAt > (long long)_config.sessionTimeoutSeconds * 1000) _session = NewSessionId();
    _pausedAt = -1;
}

std::string LocalAnalytics::session() const {
    std::lock_guard lock(_mutex);
    return _session;
}

bool LocalAnalytics::active() const { return _active; }

long long LocalAnalytics::sentBytes() const {
    std::lock_guard lock(_mutex);
    return _sent;
}

int LocalAnalytics::failedPosts() const {
    std::lock_guard lock(_mutex);
    return _failures;
}

// Polls, since the worker does not signal _wake after a batch. The last check after the deadline
// lets a wait of 0 report the present state.
bool LocalAnalytics::waitUntilSent(int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        {
            std::lock_guard lock(_mutex);
            if (_sent >= _written) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::lock_guard lock(_mutex);
    return _sent >= _written;
}

// ---------------------------------------------------------------- the queue on disk

void LocalAnalytics::loadSentOffset() {
    // The value kept when no offset file exists. A saved 5000 against a file of 1200 bytes also
    // ends as 0.
    _sent = 0;
    std::ifstream f(path(kSentFile));
    if (!f) return;
    long long v = -1;
    if (!(f >> v) || v < 0) {
        Log::warning(std::string("Analytics: ") + kSentFile + " is unreadable; every kept event is posted again");
        return;
    }
    // A file that was emptied or replaced starts again from its beginning.
    _sent = v <= _written ? v : 0;
}

bool LocalAnalytics::storeSentOffset(long long offset) {
    // Written beside the real file and renamed over it, so a stop midway leaves the old offset or
    // the new one, not half a number.
    std::string tmp = path(kSentFile) + ".tmp";
    {
        std::ofstream f(tmp, std::ios::trunc);
        f << offset << "\n";
        f.flush();
        if (!f) {
            Log::warning(std::string("Analytics: cannot write ") + kSentFile);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path(kSentFile), ec);
    if (ec) Log::warning(std::string("Analytics: cannot write ") + kSentFile + ": " + ec.message());
    return !ec;
}

// Called with the lock held, once the server has everything. The offset goes back to 0
// before the file is emptied: a stop in between posts the old events again (their ids let
// the server drop them) rather than skipping new ones.
void LocalAnalytics::compactIfAllSent() {
    // Both counts must agree, because emptying the file would lose events appended during the last
    // post.
    if (_sent != _written || _written < compactBytes) return;
    if (!storeSentOffset(0)) return;
    std::error_code ec;
    std::filesystem::resize_file(path(kFile), 0, ec);
    if (ec) {
        Log::warning(std::string("Analytics: cannot empty ") + kFile + ": " + ec.message());
        // The file kept its lines, so the true offset goes back; a 0 left on disk would post them
        // again on the next run.
        storeSentOffset(_sent);
        return;
    }
    _sent = _written = 0;
}

void LocalAnalytics::poster() {
    using clock = std::chrono::steady_clock;
    auto nextTry = clock::now();
    std::unique_lock lock(_mutex);
    while (!_stop) {
        _wake.wait_until(lock, nextTry, [&] { return _stop || (_pending && clock::now() >= nextTry); });
        if (_stop) break;
        if (!_pending || clock::now() < nextTry) continue;
        // Copied under the lock, which is then released so that reportEvent() does not wait for
        // the file or the network.
        long long from = _sent;
        long long upto = _written;
        lock.unlock();

        // Up to a batch of whole lines from where the server stopped taking them.
        std::string body = "[";
        long long taken = from;
        size_t count = 0;
        std::ifstream f(path(kFile), std::ios::binary);
        f.seekg(from);
        std::string line;
        while (count < kBatch && taken < upto && std::getline(f, line)) {
            if (f.eof()) break;  // no end of line yet
            // getline drops the newline, hence the 1: lines of 150 and 170 characters move the
            // offset from 0 to 151 and then 322.
            taken += (long long)line.size() + 1;
            // The offset has already moved past a damaged line, so it cannot block the events
            // behind it.
            if (!nlohmann::json::accept(line)) {
                Log::warning(std::string("Analytics: a damaged line of ") + kFile + " is skipped");
                continue;
            }
            if (count++) body += ",";
            body += line;
        }
        body += "]";

        // True from the start, so a batch of nothing but damaged lines still advances the offset
        // without a post.
        bool ok = true;
        long status = 0;
        std::string error;
        if (count > 0) ok = postBatch(body, status, error);

        lock.lock();
        if (ok) {
            if (_failures > 0) Log::info("Analytics: posting works again");
            _failures = 0;
            _sent = taken;
            // The offset is saved without the lock, so events can be written meanwhile;
            // compactIfAllSent() then looks at the counts afresh.
            lock.unlock();
            storeSentOffset(taken);
            lock.lock();
            compactIfAllSent();
            // Covers events that arrived during the post. If nothing could be taken, the flag
            // waits for the next event instead of reading the same bytes again.
            _pending = _sent < _written && taken > from;
            nextTry = clock::now();
        } else {
            ++_failures;
            if (_failures == 1 || _failures % 10 == 0)
                Log::warning("Analytics: posting " + std::to_string(count) + " events to " + HostOf(_url) + " failed (" +
                             (status ? "HTTP " + std::to_string(status) : error) +
                             "); they stay queued and are posted later");
            // Seconds by failure: 5, 10, 20, 40, 80, 160, then 320 cut to 300. The inner limit
            // keeps the shift from overflowing after many failures.
            int backoff = std::min(300, 5 << std::min(_failures - 1, 6));
            nextTry = clock::now() + std::chrono::seconds(backoff);
        }
    }
}

// Runs on the worker without the lock; the address is constant and the configuration is not
// changed after activation.
bool LocalAnalytics::postBatch(const std::string& body, long& status, std::string& error) {
    CURL* curl = curl_easy_init();
    if (!curl) {
        error = "no HTTP client";
        return false;
    }
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: application/json");
    headers = curl_slist_append(headers, "Expect:");  // the body goes at once
    std::string key = std::string(kKeyHeader) + ": " + _config.apiKey;
    headers = curl_slist_append(headers, key.c_str());
    curl_easy_setopt(curl, CURLOPT_URL, _url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // libcurl keeps this pointer without copying, so the body must live until the transfer ends.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 5L);
    // Keeps libcurl's time-outs from using signals, which do not suit a worker thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
    // Progress callbacks are off by default; without this StopCheck would not run.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, StopCheck);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &_abort);
    CURLcode rc = curl_easy_perform(curl);
    // The status stays 0 when the transfer itself fails, which tells poster() to log the error
    // text instead.
    if (rc == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    else error = curl_easy_strerror(rc);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    // Redirects are not followed, so a 3xx answer counts as a failure and the batch stays queued.
    return rc == CURLE_OK && status >= 200 && status < 300;
}

}  // namespace engine
