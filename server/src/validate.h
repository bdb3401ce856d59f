// Strict reading of request bodies and the rules for each value.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace hornsnake::server {

// Parses a body that must be a JSON object holding only the allowed fields.
nlohmann::json parseObject(const std::string& body, std::initializer_list<std::string_view> allowed);
void requireOnly(const nlohmann::json& object, std::initializer_list<std::string_view> allowed,
                 const std::string& where);
const std::string& requireString(const nlohmann::json& object, const char* name);
// A JSON integer (not a float, not a string) within 32 bits.
int32_t requireInt32(const nlohmann::json& value, const std::string& what);

// Code points of valid UTF-8, or -1 when the text is not valid UTF-8 or holds a control
// character.
int printableLength(std::string_view text);

void checkEmail(const std::string& email);
void checkPassword(const std::string& password);
void checkDisplayName(const std::string& name);
void checkUserDataKey(const std::string& key);
void checkUserDataValue(const std::string& key, const std::string& value);

}  // namespace hornsnake::server
