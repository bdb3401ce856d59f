/*
 * Converts between UTF-8 bytes and code points, and repairs broken text. The checking of input
 * sits in decode; isValid and sanitize advance by the length it returns and take 0 as a bad byte.
 * Encoding is append's job, which sanitize uses for the replacement mark.
 */
#include "engine/core/utf8.h"

namespace engine::utf8 {

// Needs i < s.size(), as the first byte is read before any length check. After a 0, cp may hold a
// partial value.
size_t decode(std::string_view s, size_t i, char32_t& cp) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
    unsigned char b = byte(0);
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    size_t n;
    char32_t min;
    if ((b & 0xe0) == 0xc0) {
        // min is the smallest code point that needs n bytes: C0 80 decodes to 0, below 0x80, so it
        // is refused as overlong.
        n = 2, cp = b & 0x1f, min = 0x80;
    } else if ((b & 0xf0) == 0xe0) {
        n = 3, cp = b & 0x0f, min = 0x800;
    } else if ((b & 0xf8) == 0xf0) {
        n = 4, cp = b & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((byte(k) & 0xc0) != 0x80) return 0;
        cp = (cp << 6) | (byte(k) & 0x3f);
    }
    if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
    return n;
}

bool isValid(std::string_view s) {
    char32_t cp;
    for (size_t i = 0; i < s.size();) {
        size_t n = decode(s, i, cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

void append(std::string& out, char32_t cp) {
    if (cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) cp = kReplacement;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xc0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        out += char(0xe0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3f));
        out += char(0x80 | (cp & 0x3f));
    } else {
        out += char(0xf0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3f));
        out += char(0x80 | ((cp >> 6) & 0x3f));
        out += char(0x80 | (cp & 0x3f));
    }
}

std::string sanitize(std::string_view s) {
    if (isValid(s)) return std::string(s);
    std::string out;
    out.reserve(s.size() + 8);
    char32_t cp;
    bool inBad = false;
    for (size_t i = 0; i < s.size();) {
        size_t n = decode(s, i, cp);
        if (n == 0) {
            if (!inBad) append(out, kReplacement);
            inBad = true;
            // Moving on by one byte keeps good text after a broken sequence: E2 82 41 gives one
            // U+FFFD, then "A".
            ++i;
            continue;
        }
        inBad = false;
        out.append(s.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace engine::utf8
