/*
 * Checks request bodies and single values, and throws an ApiError whose code names the kind of
 * value that was wrong. parseObject takes the body and refuses unknown fields through requireOnly;
 * requireString and requireInt32 then read values out of the parsed JSON. The rules for passwords,
 * display names and user data values rest on printableLength, which decodes UTF-8 itself. Values
 * are accepted or refused as they stand, without trimming, and no state is kept between calls.
 */
#include "validate.h"

#include <algorithm>
#include <limits>

#include "api_error.h"

namespace hornsnake::server {

using protocol::ErrorCode;

nlohmann::json parseObject(const std::string& body, std::initializer_list<std::string_view> allowed) {
  // With exceptions switched off, bad JSON comes back as a discarded value, which the next line
  // turns into an ApiError.
  nlohmann::json object = nlohmann::json::parse(body, nullptr, false);
  if (object.is_discarded()) throw ApiError(ErrorCode::InvalidRequest, "the body is not valid JSON");
  if (!object.is_object()) throw ApiError(ErrorCode::InvalidRequest, "the body must be a JSON object");
  requireOnly(object, allowed, "the body");
  return object;
}

void requireOnly(const nlohmann::json& object, std::initializer_list<std::string_view> allowed,
                 const std::string& where) {
  for (const auto& [key, value] : object.items()) {
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
      throw ApiError(ErrorCode::InvalidRequest, "unknown field \"" + key + "\" in " + where);
  }
}

// The result points into object, so object must outlive it and keep that field unchanged.
const std::string& requireString(const nlohmann::json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end())
    throw ApiError(ErrorCode::InvalidRequest, std::string("missing field \"") + name + "\"");
  if (!it->is_string())
    throw ApiError(ErrorCode::InvalidRequest, std::string("field \"") + name + "\" must be a string");
  return it->get_ref<const std::string&>();
}

int32_t requireInt32(const nlohmann::json& value, const std::string& what) {
  if (!value.is_number_integer())
    throw ApiError(ErrorCode::InvalidStatisticValue, what + " must be an integer");
  // Unsigned values are compared as uint64_t: 9223372036854775808 read as int64_t would turn
  // negative and escape the upper limit.
  if (value.is_number_unsigned()) {
    if (value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
      throw ApiError(ErrorCode::InvalidStatisticValue, what + " does not fit in 32 bits");
    return static_cast<int32_t>(value.get<uint64_t>());
  }
  int64_t v = value.get<int64_t>();
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    throw ApiError(ErrorCode::InvalidStatisticValue, what + " does not fit in 32 bits");
  return static_cast<int32_t>(v);
}

int printableLength(std::string_view text) {
  int count = 0;
  for (std::size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    // The high bits of the lead byte give the number of bytes to follow: 0xC3 >> 5 is 6, so one. A
    // stray continuation byte such as 0x80 matches no pattern and gives -1.
    int extra = byte < 0x80 ? 0 : (byte >> 5) == 0x6 ? 1 : (byte >> 4) == 0xE ? 2 : (byte >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) return -1;
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // extra bytes. For 0xC3 0xA9 this gives 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
    uint32_t cp = extra == 0 ? byte : byte & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return -1;
      cp = (cp << 6) | (next & 0x3F);
    }
    static constexpr uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms, so a character has one encoding only: 0xC0 0x80 decodes to 0, below
    // the minimum 0x80. Surrogates and values past the end of Unicode go too.
    if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    // Control characters include tab and newline, so multi-line text is refused as well as the two
    // Unicode line separators.
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x2028 || cp == 0x2029) return -1;
    i += static_cast<std::size_t>(extra) + 1;
    ++count;
  }
  return count;
}

void checkEmail(const std::string& email) {
  auto at = email.find('@');
  bool ok = email.size() <= 254 && at != std::string::npos && at > 0 && at <= 64 &&
            at + 1 < email.size() && email.find('@', at + 1) == std::string::npos &&
            email.find('.', at + 1) != std::string::npos && email.back() != '.' &&
            std::all_of(email.begin(), email.end(), [](char c) {
              auto u = static_cast<unsigned char>(c);
              return u > 0x20 && u < 0x7F && c != '<' && c != '>' && c != '"' && c != ',';
            });
  if (!ok) throw ApiError(ErrorCode::InvalidEmailAddress, "the e-mail address is not valid");
}

void checkPassword(const std::string& password) {
  int length = printableLength(password);
  // Invalid text counts as -1 and so fails the lower limit with the same error as a short
  // password.
  if (length < 6 || length > 100)
    throw ApiError(ErrorCode::InvalidPassword,
                   "the password must be 6 to 100 printable characters");
}

void checkDisplayName(const std::string& name) {
  int length = printableLength(name);
  if (length < 1 || length > protocol::kMaxDisplayNameLength)
    throw ApiError(ErrorCode::InvalidDisplayName,
                   "the display name must be 1 to 25 printable characters");
}

void checkUserDataKey(const std::string& key) {
  bool ok = !key.empty() && key.size() <= 64 && std::all_of(key.begin(), key.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u < 0x7F;
  });
  if (!ok)
    throw ApiError(ErrorCode::InvalidUserData,
                   "user data keys are 1 to 64 visible ASCII characters");
}

void checkUserDataValue(const std::string& key, const std::string& value) {
  // The limit is in bytes, not code points. An empty value has length 0 and passes.
  if (value.size() > 1000 || printableLength(value) < 0)
    throw ApiError(ErrorCode::InvalidUserData,
                   "the value of \"" + key + "\" must be printable text of at most 1000 bytes");
}

}  // namespace hornsnake::server
