/*
 * Turns backend operations into HTTP requests and their JSON answers into typed results or a
 * BackendError. An operation builds a path and body and hands them to call(), which checks the
 * address and session token, sends through the shared web client and parses the reply. Replies are
 * handled while the web client is polled; local refusals go through the World's main-thread queue
 * instead. A login stores the token that later calls send. That session state is shared with the
 * handlers in flight, so an answer can still be handled after the client object is gone.
 */
#include "engine/online/http_game_backend.h"

#include <nlohmann/json.hpp>

#include "hornsnake/server/protocol.h"

#include <cstdint>

#include "engine/core/world.h"
#include "engine/net/web_service.h"

namespace engine::online {

// Code "NotLoggedIn", status 0 and message "log in first" give "NotLoggedIn: log in first"; with
// status 401 the text " (HTTP 401)" would follow the code.
std::string BackendError::report() const {
    std::string r = code.empty() ? std::string("Error") : code;
    if (httpStatus != 0) r += " (HTTP " + std::to_string(httpStatus) + ")";
    if (!message.empty()) r += ": " + message;
    return r;
}

namespace {

namespace proto = hornsnake::server::protocol;
namespace field = proto::field;
using Json = nlohmann::json;
using JsonHandler = std::function<void(const Json&)>;

// Prefers the code and message that the backend put into a JSON body. Without a code it falls back
// on the transport outcome: a time-out gives "Timeout", status 0 gives "ServiceUnavailable", and a
// 502 with an HTML page gives "UnexpectedAnswer".
BackendError errorOf(const WebResponse& r) {
    BackendError e;
    e.httpStatus = int(r.status);
    // With exceptions switched off, malformed text yields a discarded value, which is not an
    // object, so the lookups are skipped.
    Json j = Json::parse(r.body, nullptr, false);
    if (j.is_object()) {
        if (j.contains(field::kError) && j[field::kError].is_string()) e.code = j[field::kError].get<std::string>();
        if (j.contains(field::kMessage) && j[field::kMessage].is_string())
            e.message = j[field::kMessage].get<std::string>();
    }
    // A message that came without a code is replaced too, so both texts stem from the same source.
    if (e.code.empty()) {
        e.code = r.result == WebResult::Timeout ? "Timeout"
                 : r.status == 0                ? "ServiceUnavailable"
                                                : "UnexpectedAnswer";
        e.message = r.error.empty() ? "the backend's answer could not be read" : r.error;
    }
    return e;
}

// A missing key or a value of another type reads as empty. find() returns end() on a value that is
// not an object, so an answer such as "[]" reads as empty too instead of throwing.
std::string str(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Elements that are not objects are dropped, but an object without a country code still adds a
// Location with an empty one.
std::vector<Location> locationsOf(const Json& profile) {
    std::vector<Location> out;
    auto it = profile.find(field::kLocations);
    if (it == profile.end() || !it->is_array()) return out;
    for (const Json& l : *it)
        if (l.is_object()) out.push_back({str(l, field::kCountryCode)});
    return out;
}

// A whole number that fits in 32 bits; anything else reads as 0.
int intOf(const Json& j, const char* key) {
    auto it = j.find(key);
    // A float such as 2.0 is refused here; 3000000000 is an integer and passes, then fails the
    // 32-bit range check.
    if (it == j.end() || !it->is_number_integer()) return 0;
    auto v = it->get<int64_t>();
    return v >= INT32_MIN && v <= INT32_MAX ? int(v) : 0;
}

// Also reads leaderboard entries, which carry the player's fields beside position and value.
PlayerProfile profileOf(const Json& j) {
    PlayerProfile p;
    p.playerId = str(j, field::kPlayerId);
    p.displayName = str(j, field::kDisplayName);
    p.locations = locationsOf(j);
    return p;
}

class HttpGameBackend : public GameBackend {
public:
    // The base and the path are joined without a separator, hence the trimming. A base made only
    // of slashes becomes empty and counts as not configured.
    HttpGameBackend(std::string baseUrl, float timeout) : base_(std::move(baseUrl)), timeout_(timeout) {
        while (!base_.empty() && base_.back() == '/') base_.pop_back();
    }

    void setTitleId(const std::string& titleId) override { titleId_ = titleId; }
    const std::string& titleId() const override { return titleId_; }
    // Tells a registration answer still in flight that it must not use this object any more.
    ~HttpGameBackend() override { state_->alive = false; }

    bool isLoggedIn() const override { return !state_->token.empty(); }

    // The backend's registration opens no session, while the game sends its name right after
    // registering: the client logs the new account in before it reports success.
    void registerAccount(const std::string& email, const std::string& password, DoneHandler onDone,
                         ErrorHandler onError) override {
        Json body = {{field::kTitleId, titleId_}, {field::kEmail, email}, {field::kPassword, password}};
        // The handler holds a bare this, so it needs its own reference to the session to read
        // alive after the client is destroyed.
        auto state = state_;
        call("register", "POST", std::string(proto::kRegisterPath), body, false,
             [this, state, email, password, onDone = std::move(onDone)](const Json& j) mutable {
                 std::string token = str(j, field::kSessionToken);
                 // A token in the answer makes the second login needless, and a destroyed client
                 // cannot make one. The account exists in both cases, so success is reported.
                 if (!token.empty() || !state->alive) {
                     if (!token.empty()) state->token = token;
                     if (onDone) onDone();
                     return;
                 }
                 // Takes any arguments because it ends the login both ways: called with none after
                 // success and with the error after a failure. A failed login therefore still
                 // reports the registration as done.
                 auto finish = [onDone = std::move(onDone)](auto&&...) {
                     if (onDone) onDone();
                 };
                 loginWithEmail(
                     email, password,
                     [state, email, finish](const LoginResult& r) {
                         // loginWithEmail has dealt with any earlier mark before this runs, so the
                         // mark set here lasts until the game's own login with the same address.
                         if (r.newlyCreated) state->createdEmail = email;
                         finish();
                     },
                     finish);
             },
             std::move(onError));
    }

    void loginWithEmail(const std::string& email, const std::string& password, ResultHandler<LoginResult> onDone,
                        ErrorHandler onError) override {
        Json body = {{field::kTitleId, titleId_}, {field::kEmail, email}, {field::kPassword, password}};
        call("login", "POST", std::string(proto::kLoginPath), body, false,
             [state = state_, email, onDone = std::move(onDone)](const Json& j) {
                 LoginResult r;
                 r.playerId = str(j, field::kPlayerId);
                 auto created = j.find(field::kNewlyCreated);
                 // The type is checked first because get<bool>() throws on a value that is not a
                 // boolean.
                 r.newlyCreated = created != j.end() && created->is_boolean() && created->get<bool>();
                 // The first login the game asks for after registering is the new account's.
                 if (!email.empty() && state->createdEmail == email) {
                     // The login inside registerAccount already received the backend's flag, so
                     // the game's login may be answered with false. Clearing the mark makes this
                     // override apply once: a further login reports what the backend says.
                     r.newlyCreated = true;
                     state->createdEmail.clear();
                 }
                 // Stored before onDone runs, so the handler can at once make calls that need the
                 // token.
                 state->token = str(j, field::kSessionToken);
                 if (onDone) onDone(r);
             },
             std::move(onError));
    }

    void updateDisplayName(const std::string& name, DoneHandler onDone, ErrorHandler onError) override {
        call("display-name", "POST", std::string(proto::kDisplayNamePath), {{field::kDisplayName, name}}, true,
             done(std::move(onDone)), std::move(onError));
    }

    void updateUserData(const std::map<std::string, std::string>& data, bool publicPermission, DoneHandler onDone,
                        ErrorHandler onError) override {
        // One permission covers the whole map, so public and private values need separate calls.
        Json body = {{field::kData, data},
                     {field::kPermission, publicPermission ? proto::kPermissionPublic : proto::kPermissionPrivate}};
        call("user-data", "POST", std::string(proto::kUserDataPath), body, true, done(std::move(onDone)),
             std::move(onError));
    }

    // The backend always includes the locations; the flag only says that the caller wants them.
    void getPlayerProfile(const std::string& playerId, bool, ResultHandler<PlayerProfile> onDone,
                          ErrorHandler onError) override {
        // Encoding keeps an id that contains "/" or "?" within its one path segment.
        std::string path = std::string(proto::kPlayersPrefix) + urlEncode(playerId) + std::string(proto::kProfileSuffix);
        call("player-profile", "GET", path, nullptr, true,
             [onDone = std::move(onDone)](const Json& j) {
                 if (onDone) onDone(profileOf(j));
             },
             std::move(onError));
    }

    void updatePlayerStatistics(const std::vector<StatisticUpdate>& updates, DoneHandler onDone,
                                ErrorHandler onError) override {
        // Starting from an explicit array sends an empty update list as [] rather than null.
        Json list = Json::array();
        for (const auto& u : updates) list.push_back({{field::kName, u.name}, {field::kValue, u.value}});
        call("statistics", "POST", std::string(proto::kStatisticsPath), {{field::kStatistics, list}}, true,
             done(std::move(onDone)), std::move(onError));
    }

    // Display names and locations come with every entry; there are no avatar addresses.
    void getLeaderboard(const LeaderboardQuery& q, ResultHandler<std::vector<LeaderboardEntry>> onDone,
                        ErrorHandler onError) override {
        // Only the name needs encoding, since the numbers are plain digits, at most with a minus
        // sign. The query's show flags are not sent.
        std::string path = std::string(proto::kLeaderboardsPrefix) + urlEncode(q.statisticName) + "?" +
                           field::kStart + "=" + std::to_string(q.startPosition) + "&" + field::kMax + "=" +
                           std::to_string(q.maxResults);
        call("leaderboard", "GET", path, nullptr, true,
             [onDone = std::move(onDone)](const Json& j) {
                 // A missing or malformed entry list gives an empty board through onDone, not an
                 // error. Within the list, elements that are not objects are skipped and unusable
                 // fields read as empty or 0.
                 std::vector<LeaderboardEntry> out;
                 auto it = j.find(field::kEntries);
                 if (it != j.end() && it->is_array()) {
                     for (const Json& e : *it) {
                         if (!e.is_object()) continue;
                         LeaderboardEntry le;
                         le.playerId = str(e, field::kPlayerId);
                         le.displayName = str(e, field::kDisplayName);
                         le.position = intOf(e, field::kPosition);
                         le.statValue = intOf(e, field::kValue);
                         le.profile = profileOf(e);
                         out.push_back(std::move(le));
                     }
                 }
                 if (onDone) onDone(out);
             },
             std::move(onError));
    }

private:
    // Adapts a handler without a result: the answer's content is ignored, and any success that
    // parses as JSON counts as done.
    static JsonHandler done(DoneHandler h) {
        return [h = std::move(h)](const Json&) {
            if (h) h();
        };
    }

    // The common route of all operations. A null body means that neither a body nor its content
    // type is sent, as the GET requests need; withToken marks operations that require a session.
    void call(const std::string& name, const std::string& method, const std::string& path, const Json& body,
              bool withToken, JsonHandler onJson, ErrorHandler onError) {
        // Recorded ahead of both checks, so requests refused locally are listed too.
        recordSent(name);
        if (base_.empty()) {
            fail(std::move(onError), {"NotConfigured", "no backend address is set", 0});
            return;
        }
        if (withToken && state_->token.empty()) {
            fail(std::move(onError), {"NotLoggedIn", "log in first", 0});
            return;
        }
        WebRequest r;
        r.method = method;
        r.url = base_ + path;
        r.headers = {"Accept: application/json"};
        if (!body.is_null()) {
            r.headers.push_back("Content-Type: application/json");
            r.body = body.dump();
        }
        if (withToken) r.headers.push_back("Authorization: Bearer " + state_->token);
        r.timeoutSeconds = timeout_;
        r.logFailures = false;  // the game logs each outcome in its own words
        // The callback captures the session and not this, because the answer may arrive after the
        // client has been replaced.
        Web::client().send(std::move(r), [state = state_, onJson = std::move(onJson), onError = std::move(onError)](
                                             const WebResponse& resp) {
            if (resp.result == WebResult::Success) {
                // An empty success body is read as an empty object; parsing the empty text itself
                // would count as a failure.
                Json j = Json::parse(resp.body.empty() ? std::string("{}") : resp.body, nullptr, false);
                if (!j.is_discarded()) {
                    if (onJson) onJson(j);
                    return;
                }
                if (onError) onError({"UnexpectedAnswer", "the backend's answer is not JSON", int(resp.status)});
                return;
            }
            BackendError e = errorOf(resp);
            // The backend no longer knows the session: the next scene start logs in again.
            if (e.code == proto::errorCodeName(proto::ErrorCode::NotAuthenticated) ||
                e.code == proto::errorCodeName(proto::ErrorCode::SessionExpired))
                state->token.clear();
            // After a lost session the token is already cleared here, so isLoggedIn() returns
            // false inside the handler.
            if (onError) onError(e);
        });
    }

    // Handlers run on the main thread at the next frame, as an answer would.
    static void fail(ErrorHandler onError, BackendError e) {
        // Without a world there is no queue to run the handler, so the error is dropped.
        if (!onError || !World::exists()) return;
        World::get().enqueueMainThread([onError = std::move(onError), e = std::move(e)] { onError(e); });
    }

    std::string base_;
    float timeout_;
    std::string titleId_;
    // Shared with the handlers in flight, which may outlive this client.
    struct Session {
        // Empty means not logged in.
        std::string token;
        std::string createdEmail;  // registered here, not yet logged into by the game
        bool alive = true;
    };
    std::shared_ptr<Session> state_ = std::make_shared<Session>();
};

// Built on first use, so it does not depend on the order in which static objects are initialized.
std::unique_ptr<GameBackend>& current() {
    static std::unique_ptr<GameBackend> c = makeHttpGameBackend("");
    return c;
}

}  // namespace

std::unique_ptr<GameBackend> makeHttpGameBackend(const std::string& baseUrl, float timeoutSeconds) {
    return std::make_unique<HttpGameBackend>(baseUrl, timeoutSeconds);
}

GameBackend& Backend::client() { return *current(); }
// Destroys the previous client, so a reference obtained from client() must not be kept across this
// call or reset(). The new client must not be null, as client() dereferences it.
void Backend::use(std::unique_ptr<GameBackend> client) { current() = std::move(client); }
void Backend::reset() { current() = makeHttpGameBackend(""); }

}  // namespace engine::online
