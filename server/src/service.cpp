/*
 * Carries out the backend's requests: it checks the texts that come in, calls the store and builds
 * the JSON answer. Registration and login check the title named in the body; the other requests
 * first pass their token to authenticate, and those that touch a player's data use the account id
 * it returns. Input is checked in full before the store writes what was asked for, and a refusal
 * leaves as an ApiError. The service keeps nothing between requests, so lasting state such as
 * login failures and sessions is in the store. Every time it uses comes from clock_.
 */
#include "service.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>

#include "api_error.h"
#include "crypto.h"
#include "validate.h"

namespace hornsnake::server {

namespace field = protocol::field;
using protocol::ErrorCode;
using nlohmann::json;

// Wall-clock time is needed here, since expiry times are stored and compared again after a
// restart, when a steady clock could have begun anew.
int64_t systemSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The answer is a list of one or no places: a known country gives one object, an empty country
// gives an empty list rather than an object with an empty code.
json locationsOf(const std::string& country) {
  json locations = json::array();
  if (!country.empty()) locations.push_back({{field::kCountryCode, country}});
  return locations;
}

namespace {

std::string lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// A decimal query parameter; empty gives the fallback.
int64_t queryNumber(const std::string& text, int64_t fallback, const char* name) {
  // The fallback stands in for an absent number only; a malformed one is an error. Ranges are left
  // to the caller, so "-5" passes here.
  if (text.empty()) return fallback;
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size())
    throw ApiError(ErrorCode::InvalidLeaderboardRange, std::string("\"") + name + "\" must be a whole number");
  return value;
}

}  // namespace

// config, store and geo are held by reference and must outlive the service.
Service::Service(const ServerConfig& config, Store& store, Geo& geo, Clock clock)
    : config_(config), store_(store), geo_(geo), clock_(std::move(clock)) {}

void Service::checkTitle(const json& body) {
  if (requireString(body, field::kTitleId) != config_.titleId)
    throw ApiError(ErrorCode::InvalidTitleId, "this server does not serve that title");
}

json Service::registerAccount(const std::string& body) {
  json request = parseObject(body, {field::kTitleId, field::kEmail, field::kPassword});
  checkTitle(request);
  std::string email = lowercase(requireString(request, field::kEmail));
  const std::string& password = requireString(request, field::kPassword);
  checkEmail(email);
  checkPassword(password);
  std::string id = newPlayerId();
  // The insert itself decides whether the address is free. Asking first and inserting afterwards
  // would let two registrations at the same moment both see it as free.
  if (!store_.createAccount(id, email, hashPassword(password), clock_()))
    throw ApiError(ErrorCode::EmailAddressNotAvailable, "an account with this e-mail address exists");
  return {{field::kPlayerId, id}};
}

// Has two uses. With record false it reads the count and throws once the limit is reached; with
// record true it adds one failure and does not throw. With a limit of 5, five failures inside the
// window make the sixth attempt fail before its password is looked at.
void Service::throttle(const std::string& subject, int allowed, bool record) {
  int failures = store_.loginFailures(subject, clock_(), config_.loginFailureWindowSeconds, record);
  if (!record && failures >= allowed)
    throw ApiError(ErrorCode::TooManyLoginAttempts,
                   "too many failed logins; try again in a few minutes");
}

json Service::login(const std::string& body, const std::string& address) {
  json request = parseObject(body, {field::kTitleId, field::kEmail, field::kPassword});
  checkTitle(request);
  std::string email = lowercase(requireString(request, field::kEmail));
  const std::string& password = requireString(request, field::kPassword);
  // The prefixes keep accounts and addresses apart, as both kinds of subject share one table of
  // counts.
  const std::string accountKey = "account:" + email;
  const std::string addressKey = "address:" + address;
  // A login without credentials (a new installation's first) guesses nothing: not counted.
  if (email.empty() || password.empty())
    throw ApiError(ErrorCode::InvalidEmailOrPassword, "the e-mail address or the password is not correct");
  // Both limits are tested before the account is looked up, so a blocked subject is refused even
  // with the right password.
  throttle(accountKey, config_.loginFailuresPerAccount, false);
  throttle(addressKey, config_.loginFailuresPerAddress, false);
  std::optional<Account> account = store_.findAccountByEmail(email);
  // An unknown e-mail and a wrong password take the same branch: both are counted and both get the
  // same code and text, so the answer does not say which of the two was wrong.
  if (!account || !verifyPassword(account->passwordHash, password)) {
    throttle(accountKey, config_.loginFailuresPerAccount, true);
    throttle(addressKey, config_.loginFailuresPerAddress, true);
    throw ApiError(ErrorCode::InvalidEmailOrPassword, "the e-mail address or the password is not correct");
  }
  // Only the account's count is cleared. The address keeps its own until the window passes,
  // otherwise one good login would wipe out the failures made from there against other accounts.
  store_.clearLoginFailures(accountKey);
  // The client receives the token itself while the store receives only its digest. authenticate
  // digests the presented token again to find the session.
  std::string token = newSessionToken();
  int64_t now = clock_();
  // recordLogin returns the number of logins before this one, so 0 marks the first login and is
  // reported as newly created. Registering does not count as a login.
  int64_t before = store_.recordLogin(account->id, geo_.country(address), tokenDigest(token),
                                      now + config_.sessionSeconds, now);
  return {{field::kPlayerId, account->id},
          {field::kNewlyCreated, before == 0},
          {field::kSessionToken, token},
          {field::kExpiresIn, config_.sessionSeconds}};
}

std::string Service::authenticate(const std::string& token) {
  if (token.empty())
    throw ApiError(ErrorCode::NotAuthenticated, "this request needs a session token");
  std::optional<SessionInfo> session = store_.findSession(tokenDigest(token));
  if (!session) throw ApiError(ErrorCode::NotAuthenticated, "the session token is not known");
  // The store also returns sessions that have ended, so the expiry has to be tested here. A
  // session that expires at 1000 is accepted at 999 and refused at 1000.
  if (session->expiresAt <= clock_())
    throw ApiError(ErrorCode::SessionExpired, "the session has expired; log in again");
  return session->accountId;
}

json Service::updateDisplayName(const std::string& token, const std::string& body) {
  std::string account = authenticate(token);
  json request = parseObject(body, {field::kDisplayName});
  const std::string& name = requireString(request, field::kDisplayName);
  checkDisplayName(name);
  store_.setDisplayName(account, name);
  return {{field::kDisplayName, name}};
}

json Service::updateUserData(const std::string& token, const std::string& body) {
  std::string account = authenticate(token);
  json request = parseObject(body, {field::kData, field::kPermission});
  auto data = request.find(field::kData);
  if (data == request.end() || !data->is_object())
    throw ApiError(ErrorCode::InvalidRequest, "field \"data\" must be an object of texts");
  if (data->empty() || data->size() > 10)
    throw ApiError(ErrorCode::InvalidUserData, "an update holds 1 to 10 keys");
  // Without a permission the keys become private, including a key that was public before, because
  // the store overwrites the flag together with the value. One permission covers all keys of the
  // request.
  bool isPublic = false;
  if (request.contains(field::kPermission)) {
    const std::string& permission = requireString(request, field::kPermission);
    if (permission != protocol::kPermissionPublic && permission != protocol::kPermissionPrivate)
      throw ApiError(ErrorCode::InvalidUserData, "permission must be \"public\" or \"private\"");
    isPublic = permission == protocol::kPermissionPublic;
  }
  // Entries are collected first and stored in one call, so a bad key at the end of the request
  // leaves the earlier ones unstored too.
  std::vector<std::pair<std::string, std::string>> entries;
  for (const auto& [key, value] : data->items()) {
    checkUserDataKey(key);
    if (!value.is_string())
      throw ApiError(ErrorCode::InvalidUserData, "the value of \"" + key + "\" must be a string");
    checkUserDataValue(key, value.get_ref<const std::string&>());
    entries.emplace_back(key, value.get<std::string>());
  }
  store_.setUserData(account, entries, isPublic);
  return json::object();
}

json Service::profile(const std::string& token, const std::string& playerId) {
  std::string account = authenticate(token);
  // Compared before any lookup, so a foreign id gets the same answer whether or not such a player
  // exists.
  if (playerId != account)
    throw ApiError(ErrorCode::NotAuthorized, "a session reads only its own profile");
  std::optional<Profile> p = store_.profile(account);
  if (!p) throw ApiError(ErrorCode::PlayerNotFound, "no such player");
  return {{field::kPlayerId, p->id},
          {field::kDisplayName, p->displayName},
          {field::kLocations, locationsOf(p->country)}};
}

json Service::updateStatistics(const std::string& token, const std::string& body) {
  std::string account = authenticate(token);
  json request = parseObject(body, {field::kStatistics});
  auto list = request.find(field::kStatistics);
  if (list == request.end() || !list->is_array())
    throw ApiError(ErrorCode::InvalidRequest, "field \"statistics\" must be a list");
  if (list->empty() || list->size() > 16)
    throw ApiError(ErrorCode::InvalidRequest, "an update holds 1 to 16 statistics");
  std::vector<StatisticUpdate> updates;
  for (const json& item : *list) {
    if (!item.is_object())
      throw ApiError(ErrorCode::InvalidRequest, "each statistic must be an object");
    requireOnly(item, {field::kName, field::kValue}, "a statistic");
    const std::string& name = requireString(item, field::kName);
    // How values combine comes from the server's configuration; a client that sends its own rule
    // is refused by requireOnly above.
    auto how = config_.statistics.find(name);
    if (how == config_.statistics.end())
      throw ApiError(ErrorCode::UnknownStatistic, "no statistic \"" + name + "\" on this server");
    auto value = item.find(field::kValue);
    if (value == item.end())
      throw ApiError(ErrorCode::InvalidRequest, "missing field \"value\" in a statistic");
    updates.push_back({name, requireInt32(*value, "the value of \"" + name + "\""), how->second});
  }
  // The stored values come back in the order of updates, which the loop below relies on to pair
  // them by index. They can differ from what was posted: with max, posting 30 over a stored 50
  // answers 50.
  std::vector<int64_t> stored = store_.updateStatistics(account, updates);
  json answer = json::array();
  for (std::size_t i = 0; i < updates.size(); ++i)
    answer.push_back({{field::kName, updates[i].name}, {field::kValue, stored[i]}});
  return {{field::kStatistics, answer}};
}

json Service::leaderboard(const std::string& token, const std::string& statistic,
                          const std::string& startText, const std::string& maxText) {
  // The account id is not needed, since the board is the same for every player; the call only
  // insists on a valid session.
  authenticate(token);
  if (!config_.statistics.contains(statistic))
    throw ApiError(ErrorCode::UnknownStatistic, "no statistic \"" + statistic + "\" on this server");
  // Positions count from 0, so with neither parameter given the answer holds the first ten
  // entries.
  int64_t start = queryNumber(startText, 0, field::kStart);
  int64_t max = queryNumber(maxText, 10, field::kMax);
  if (start < 0 || start > std::numeric_limits<int32_t>::max())
    throw ApiError(ErrorCode::InvalidLeaderboardRange, "\"start\" must be 0 or more");
  // This bound also makes the narrowing of max to int below lossless.
  if (max < 1 || max > protocol::kMaxLeaderboardResults)
    throw ApiError(ErrorCode::InvalidLeaderboardRange, "\"max\" must be 1 to 100");
  json entries = json::array();
  for (const LeaderboardEntry& e : store_.leaderboard(statistic, start, static_cast<int>(max))) {
    entries.push_back({{field::kPlayerId, e.playerId},
                       {field::kDisplayName, e.displayName},
                       {field::kPosition, e.position},
                       {field::kValue, e.value},
                       {field::kLocations, locationsOf(e.country)}});
  }
  return {{field::kStatistic, statistic}, {field::kEntries, entries}};
}

}  // namespace hornsnake::server
