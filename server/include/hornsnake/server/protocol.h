// The game backend's wire protocol: paths, JSON field names and error-code names.
// HTTP/1.1, JSON bodies (UTF-8). Every request except register, login and health carries
// "Authorization: Bearer <session_token>" and acts only on the caller's own account.
// Success answers 200 with a JSON object; a failure answers 4xx/5xx with
//   {"error": "<error-code name>", "message": "<text for a person>"}.
#pragma once

#include <string_view>

namespace hornsnake::server::protocol {

// POST {"title_id", "email", "password"}
//   -> {"player_id"}
inline constexpr std::string_view kRegisterPath = "/v1/register";
// POST {"title_id", "email", "password"}
//   -> {"player_id", "newly_created": bool (first login of the account),
//       "session_token", "expires_in": seconds}
inline constexpr std::string_view kLoginPath = "/v1/login";
// POST {"display_name"} -> {"display_name"}
inline constexpr std::string_view kDisplayNamePath = "/v1/display-name";
// POST {"data": {"<key>": "<value>", ...}, "permission": "public" | "private"} -> {}
inline constexpr std::string_view kUserDataPath = "/v1/user-data";
// GET /v1/players/<player_id>/profile
//   -> {"player_id", "display_name", "locations": [{"country_code": "AB"}, ...]}
// A player with no known country has an empty "locations" list.
inline constexpr std::string_view kPlayersPrefix = "/v1/players/";
inline constexpr std::string_view kProfileSuffix = "/profile";
// POST {"statistics": [{"name", "value": 32-bit integer}, ...]}
//   -> {"statistics": [{"name", "value"}, ...]}  (the values after aggregation)
inline constexpr std::string_view kStatisticsPath = "/v1/statistics";
// GET /v1/leaderboards/<statistic>?start=<position>&max=<1..100>
//   -> {"statistic", "entries": [{"player_id", "display_name", "position" (from 0),
//        "value", "locations": [{"country_code"}]}, ...]}
// Equal values rank by who reached the value first.
inline constexpr std::string_view kLeaderboardsPrefix = "/v1/leaderboards/";
// GET -> {"status": "ok"}
inline constexpr std::string_view kHealthPath = "/v1/health";

inline constexpr int kMaxLeaderboardResults = 100;
inline constexpr int kMaxDisplayNameLength = 25;  // characters (code points)

// JSON field names.
namespace field {
inline constexpr const char* kTitleId = "title_id";
inline constexpr const char* kEmail = "email";
inline constexpr const char* kPassword = "password";
inline constexpr const char* kPlayerId = "player_id";
inline constexpr const char* kNewlyCreated = "newly_created";
inline constexpr const char* kSessionToken = "session_token";
inline constexpr const char* kExpiresIn = "expires_in";
inline constexpr const char* kDisplayName = "display_name";
inline constexpr const char* kData = "data";
inline constexpr const char* kPermission = "permission";
inline constexpr const char* kLocations = "locations";
inline constexpr const char* kCountryCode = "country_code";
inline constexpr const char* kStatistics = "statistics";
inline constexpr const char* kStatistic = "statistic";
inline constexpr const char* kName = "name";
inline constexpr const char* kValue = "value";
inline constexpr const char* kEntries = "entries";
inline constexpr const char* kPosition = "position";
inline constexpr const char* kStart = "start";
inline constexpr const char* kMax = "max";
inline constexpr const char* kStatus = "status";
inline constexpr const char* kError = "error";
inline constexpr const char* kMessage = "message";
}  // namespace field

inline constexpr std::string_view kPermissionPublic = "public";
inline constexpr std::string_view kPermissionPrivate = "private";

enum class ErrorCode {
  InvalidRequest,             // 400: body is not a JSON object, a field is missing, of the
                              //      wrong type or unknown
  InvalidTitleId,             // 400: the title id is not this server's
  InvalidEmailAddress,        // 400
  InvalidPassword,            // 400: length outside 6..100
  EmailAddressNotAvailable,   // 409: an account with this e-mail exists
  InvalidEmailOrPassword,     // 401: login refused
  TooManyLoginAttempts,       // 429: failed logins throttled for this account or address
  NotAuthenticated,           // 401: no or unknown session token
  SessionExpired,             // 401
  NotAuthorized,              // 403: the request names another player's account
  InvalidDisplayName,         // 400: not 1..25 printable characters
  InvalidUserData,            // 400: bad key, value or permission
  UnknownStatistic,           // 400: not configured on this server
  InvalidStatisticValue,      // 400: not a 32-bit integer
  InvalidLeaderboardRange,    // 400: start < 0 or max outside 1..100
  PlayerNotFound,             // 404
  NotFound,                   // 404: no such request path
  MethodNotAllowed,           // 405
  RequestTooLarge,            // 413
  ServiceUnavailable,         // 503: storage failed
};

constexpr std::string_view errorCodeName(ErrorCode code) {
  switch (code) {
    case ErrorCode::InvalidRequest: return "InvalidRequest";
    case ErrorCode::InvalidTitleId: return "InvalidTitleId";
    case ErrorCode::InvalidEmailAddress: return "InvalidEmailAddress";
    case ErrorCode::InvalidPassword: return "InvalidPassword";
    case ErrorCode::EmailAddressNotAvailable: return "EmailAddressNotAvailable";
    case ErrorCode::InvalidEmailOrPassword: return "InvalidEmailOrPassword";
    case ErrorCode::TooManyLoginAttempts: return "TooManyLoginAttempts";
    case ErrorCode::NotAuthenticated: return "NotAuthenticated";
    case ErrorCode::SessionExpired: return "SessionExpired";
    case ErrorCode::NotAuthorized: return "NotAuthorized";
    case ErrorCode::InvalidDisplayName: return "InvalidDisplayName";
    case ErrorCode::InvalidUserData: return "InvalidUserData";
    case ErrorCode::UnknownStatistic: return "UnknownStatistic";
    case ErrorCode::InvalidStatisticValue: return "InvalidStatisticValue";
    case ErrorCode::InvalidLeaderboardRange: return "InvalidLeaderboardRange";
    case ErrorCode::PlayerNotFound: return "PlayerNotFound";
    case ErrorCode::NotFound: return "NotFound";
    case ErrorCode::MethodNotAllowed: return "MethodNotAllowed";
    case ErrorCode::RequestTooLarge: return "RequestTooLarge";
    case ErrorCode::ServiceUnavailable: return "ServiceUnavailable";
  }
  return "Unknown";
}

constexpr int httpStatus(ErrorCode code) {
  switch (code) {
    case ErrorCode::EmailAddressNotAvailable: return 409;
    case ErrorCode::InvalidEmailOrPassword:
    case ErrorCode::NotAuthenticated:
    case ErrorCode::SessionExpired: return 401;
    case ErrorCode::TooManyLoginAttempts: return 429;
    case ErrorCode::NotAuthorized: return 403;
    case ErrorCode::PlayerNotFound:
    case ErrorCode::NotFound: return 404;
    case ErrorCode::MethodNotAllowed: return 405;
    case ErrorCode::RequestTooLarge: return 413;
    case ErrorCode::ServiceUnavailable: return 503;
    default: return 400;
  }
}

}  // namespace hornsnake::server::protocol
