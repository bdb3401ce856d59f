#pragma once
// The game backend as the game sees it: accounts, display name, user data, the player
// profile, statistics and leaderboards. Every request is asynchronous; its result or error
// handler runs on the main thread. The game's managers see only this interface.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine::online {

struct BackendError {
    std::string code;     // the error-code name, e.g. "InvalidEmailOrPassword"
    std::string message;  // readable text
    int httpStatus = 0;   // 0 when no answer arrived
    // The full report for the log: code, status and message.
    std::string report() const;
};

struct Location {
    std::string countryCode;  // ISO 3166-1 alpha-2; empty when the backend knows none
};

struct PlayerProfile {
    std::string playerId;
    std::string displayName;
    std::vector<Location> locations;
};

struct LoginResult {
    std::string playerId;
    bool newlyCreated = false;
};

struct StatisticUpdate {
    std::string name;
    int value = 0;
};

struct LeaderboardEntry {
    std::string playerId;
    std::string displayName;  // may be empty
    int position = 0;         // from 0
    int statValue = 0;
    PlayerProfile profile;
};

struct LeaderboardQuery {
    std::string statisticName;
    int startPosition = 0;
    int maxResults = 50;
    bool showDisplayName = true;
    bool showAvatarUrl = false;
    bool showLocations = false;
};

template <class T>
using ResultHandler = std::function<void(const T&)>;
using DoneHandler = std::function<void()>;
using ErrorHandler = std::function<void(const BackendError&)>;

class GameBackend {
public:
    virtual ~GameBackend() = default;

    virtual void setTitleId(const std::string& titleId) = 0;
    virtual const std::string& titleId() const = 0;
    // Answered locally: a login succeeded on this client.
    virtual bool isLoggedIn() const = 0;

    virtual void registerAccount(const std::string& email, const std::string& password, DoneHandler onDone,
                                 ErrorHandler onError) = 0;
    virtual void loginWithEmail(const std::string& email, const std::string& password,
                                ResultHandler<LoginResult> onDone, ErrorHandler onError) = 0;
    virtual void updateDisplayName(const std::string& name, DoneHandler onDone, ErrorHandler onError) = 0;
    virtual void updateUserData(const std::map<std::string, std::string>& data, bool publicPermission,
                                DoneHandler onDone, ErrorHandler onError) = 0;
    virtual void getPlayerProfile(const std::string& playerId, bool showLocations,
                                  ResultHandler<PlayerProfile> onDone, ErrorHandler onError) = 0;
    virtual void updatePlayerStatistics(const std::vector<StatisticUpdate>& updates, DoneHandler onDone,
                                        ErrorHandler onError) = 0;
    virtual void getLeaderboard(const LeaderboardQuery& query, ResultHandler<std::vector<LeaderboardEntry>> onDone,
                                ErrorHandler onError) = 0;

    // What left this client, oldest first, by request name ("login", "statistics" ...):
    // the record that headless runs and tests read. Never bodies or secrets.
    const std::vector<std::string>& sentRequests() const { return sent_; }
    void clearSentRequests() { sent_.clear(); }

protected:
    void recordSent(const std::string& request) { sent_.push_back(request); }

private:
    std::vector<std::string> sent_;
};

// The process's backend client. Until one is set, a client with no address: every request
// fails with "NotConfigured" and nobody is logged in.
class Backend {
public:
    static GameBackend& client();
    static void use(std::unique_ptr<GameBackend> client);
    static void reset();
};

}  // namespace engine::online
