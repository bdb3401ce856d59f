#pragma once
// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

constexpr char32_t kReplacement = 0xFFFD;

// Length of the valid sequence at s[i] (its code point in cp), or 0 when none starts there.
size_t decode(std::string_view s, size_t i, char32_t& cp);
bool isValid(std::string_view s);
void append(std::string& out, char32_t cp);
// Each run of invalid bytes becomes one U+FFFD.
std::string sanitize(std::string_view s);

}  // namespace engine::utf8
