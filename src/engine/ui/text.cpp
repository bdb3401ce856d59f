/*
 * Turns label markup into coloured runs, works out how much of a filled image shows, and edits
 * UTF-8 strings by code point. Text::runs() splits the string into tokens, pairs colour tags, then
 * walks the tokens with a colour stack; plainText() joins the same runs, so both agree on what
 * counts as a tag. Setters call touch() only when the value really changes. The functions in
 * detail keep text input within its limit without splitting a character.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "engine/core/utf8.h"
#include "engine/ui/ui_internal.h"
#include "engine/ui/widgets.h"

namespace engine::ui {
namespace {

// Returns -1 for anything but a hex digit, which makes parseOpenTag reject the whole tag.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Only s is folded, so word must be given in lower case. at must not exceed s.size(), or the
// unsigned subtraction wraps.
bool startsWithNoCase(std::string_view s, size_t at, std::string_view word) {
    if (s.size() - at < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[at + i])) != word[i]) return false;
    return true;
}

std::optional<Color> namedColor(std::string_view name) {
    struct Named {
        std::string_view name;
        uint32_t rgb;
    };
    static constexpr Named kNames[] = {
        {"aqua", 0x00ffff},  {"black", 0x000000},     {"blue", 0x0000ff},   {"brown", 0xa52a2a},
        {"cyan", 0x00ffff},  {"darkblue", 0x0000a0},  {"fuchsia", 0xff00ff}, {"green", 0x008000},
        {"grey", 0x808080},  {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},   {"magenta", 0xff00ff},
        {"maroon", 0x800000}, {"navy", 0x000080},     {"olive", 0x808000},  {"orange", 0xffa500},
        {"purple", 0x800080}, {"red", 0xff0000},      {"silver", 0xc0c0c0}, {"teal", 0x008080},
        {"white", 0xffffff}, {"yellow", 0xffff00},
    };
    for (auto& n : kNames)
        if (n.name == name) return Color::rgb(n.rgb);
    return std::nullopt;
}

// "<color=#rrggbb>", "<color=#rrggbbaa>", "<color=red>", optionally quoted. Returns the tag's
// length and colour, or nothing when the text there is not such a tag.
std::optional<std::pair<size_t, Color>> parseOpenTag(std::string_view s, size_t at) {
    if (!startsWithNoCase(s, at, "<color=")) return std::nullopt;
    size_t i = at + 7;
    char quote = 0;
    if (i < s.size() && (s[i] == '"' || s[i] == '\'')) quote = s[i++];
    size_t start = i;
    while (i < s.size() && s[i] != '>' && s[i] != quote) ++i;
    // Without a quote the value ends at '>'; with one it ends at the matching quote, which must be
    // followed directly by '>'.
    std::string_view value = s.substr(start, i - start);
    if (quote) {
        if (i >= s.size() || s[i] != quote) return std::nullopt;
        ++i;
    }
    if (i >= s.size() || s[i] != '>') return std::nullopt;
    // Counts from '<' through '>'. For "<color=red>" at 0, the value starts at 7, i stops at 10
    // and the length is 11.
    size_t length = i + 1 - at;
    if (!value.empty() && value[0] == '#') {
        std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        // Alpha starts at 255, so six digits give an opaque colour, while "#ff000080" replaces it
        // with 128, about half.
        int bytes[4] = {0, 0, 0, 255};
        for (size_t k = 0; k < hex.size(); k += 2) {
            int hi = hexDigit(hex[k]), lo = hexDigit(hex[k + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            bytes[k / 2] = hi * 16 + lo;
        }
        return std::pair{length, Color(bytes[0] / 255.f, bytes[1] / 255.f, bytes[2] / 255.f, bytes[3] / 255.f)};
    }
    std::string lower(value);
    // The cast matters because tolower is undefined for negative char values, which non-ASCII
    // bytes can be.
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (auto c = namedColor(lower)) return std::pair{length, *c};
    return std::nullopt;
}

struct Token {
    enum Kind { Literal, Open, Close } kind;
    // Views into the label's string, so tokens must not outlive it or a change to it.
    std::string_view text;  // the literal text, or the tag as written
    Color color;
    // Set on both halves of a pair. A tag left unmatched is shown as written.
    bool matched = false;
};

}  // namespace

// ---------------------------------------------------------------- Text

void Text::setText(const std::string& t) {
    // Callers may set the same text every frame, as an input field does, without touching the
    // label.
    if (t == _text) return;
    _text = t;
    touch();
}

// Works in two passes because an open tag counts only once its close is found.
// "a<color=red>b</color>c" gives three runs, while "a<color=red>b" gives a single run with the tag
// visible. Neighbouring pieces of equal colour are merged.
std::vector<Text::Run> Text::runs() const {
    std::vector<Run> out;
    auto add = [&out](std::string_view s, Color c) {
        if (s.empty()) return;
        if (!out.empty() && out.back().color == c)
            out.back().text += s;
        else
            out.push_back({std::string(s), c});
    };
    if (!richText) {
        add(_text, color);
        return out;
    }

    std::vector<Token> tokens;
    std::vector<size_t> open;  // unmatched open tags
    std::string_view s = _text;
    size_t literalStart = 0;
    auto flushLiteral = [&](size_t end) {
        if (end > literalStart) tokens.push_back({Token::Literal, s.substr(literalStart, end - literalStart), {}});
    };
    for (size_t i = 0; i < s.size();) {
        if (s[i] != '<') {
            ++i;
            continue;
        }
        if (auto tag = parseOpenTag(s, i)) {
            flushLiteral(i);
            // Stores the index the open tag is about to take, so this must come before the push.
            open.push_back(tokens.size());
            tokens.push_back({Token::Open, s.substr(i, tag->first), tag->second});
            i += tag->first;
            literalStart = i;
        } else if (startsWithNoCase(s, i, "</color>")) {
            flushLiteral(i);
            Token close{Token::Close, s.substr(i, 8), {}};
            // A close pairs with the latest open tag still waiting, so tags nest. A stray close
            // stays unmatched.
            if (!open.empty()) {
                tokens[open.back()].matched = true;
                close.matched = true;
                open.pop_back();
            }
            tokens.push_back(close);
            i += 8;
            literalStart = i;
        } else {
            // literalStart is not moved, so a '<' that starts no tag remains part of the
            // surrounding literal.
            ++i;
        }
    }
    flushLiteral(s.size());

    // Tag colours keep the label's alpha, so fading a label fades its coloured words too.
    std::vector<Color> stack{color};
    for (auto& t : tokens) {
        if (t.kind == Token::Literal || !t.matched) {
            add(t.text, stack.back());
        } else if (t.kind == Token::Open) {
            stack.push_back(Color(t.color.r, t.color.g, t.color.b, t.color.a * color.a));
        } else {
            // Each matched close follows its own matched open, so the label's base colour is never
            // popped.
            stack.pop_back();
        }
    }
    return out;
}

std::string Text::plainText() const {
    std::string out;
    for (auto& r : runs()) out += r.text;
    return out;
}

// ---------------------------------------------------------------- Image

void Image::setFillAmount(float f) {
    // NaN becomes 0; stored as it is, it would compare unequal to itself and touch the image on
    // every call.
    float v = std::isnan(f) ? 0.f : clamp01(f);
    if (v == _fill) return;
    _fill = v;
    touch();
}

void Image::setSprite(SpriteRef s) {
    if (s == sprite) return;
    sprite = std::move(s);
    touch();
}

// The left edge stays fixed: a 200-wide rect at fill 0.25 becomes 50 wide. Other fill types keep
// the full rect.
Rect Image::filledRect(const Rect& r) const {
    if (type != Type::Filled || fillMethod != FillMethod::Horizontal) return r;
    return {r.x, r.y, r.w * _fill, r.h};
}

// offset runs from the centre of the sweep to the tested point. A point straight right has the
// angle pi/2, so a clockwise fill of 0.5 covers it. Counter-clockwise the angle becomes 3pi/2, and
// 0.5 does not reach it.
bool Image::radialCovers(Vec2 offset) const {
    if (type != Type::Filled || fillMethod != FillMethod::Radial360) return true;
    if (_fill >= 1) return true;
    if (_fill <= 0) return false;
    constexpr float kTwoPi = 6.2831853f;
    // Angle from the top, clockwise on screen (y runs down).
    float angle = std::atan2(offset.x, -offset.y);
    if (angle < 0) angle += kTwoPi;
    // Angle 0 is left alone, since mirroring it would give a full turn and drop the top line from
    // partial fills.
    if (!fillClockwise && angle > 0) angle = kTwoPi - angle;
    return angle <= _fill * kTwoPi;
}

// ---------------------------------------------------------------- UTF-8

namespace detail {
namespace {

// A length of 0 marks bytes that do not decode; callers must then step one byte themselves or they
// would loop forever.
size_t sequenceLength(std::string_view s, size_t i) {
    char32_t cp;
    return utf8::decode(s, i, cp);
}

}  // namespace

size_t codePointCount(std::string_view s) {
    size_t count = 0;
    for (size_t i = 0; i < s.size();) {
        size_t n = sequenceLength(s, i);
        i += n ? n : 1;
        if (n) ++count;
    }
    return count;
}

// The limit covers what out already holds and counts code points, not bytes; 0 or less means no
// limit. Control characters and malformed bytes are dropped without using it up. With out "ab",
// limit 3 and input "c", tab, "d", the result is "abc".
void appendLimited(std::string& out, std::string_view in, int limit) {
    size_t count = codePointCount(out);
    for (size_t i = 0; i < in.size();) {
        size_t n = sequenceLength(in, i);
        if (n == 0) {
            ++i;
            continue;
        }
        auto b = static_cast<unsigned char>(in[i]);
        bool control = n == 1 && (b < 0x20 || b == 0x7f);
        if (!control) {
            if (limit > 0 && count >= size_t(limit)) return;
            out.append(in.substr(i, n));
            ++count;
        }
        i += n;
    }
}

// Steps back over continuation bytes (10xxxxxx) to the lead byte, so a two-byte character such as
// C3 A9 is removed whole.
void popCodePoint(std::string& s) {
    if (s.empty()) return;
    size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xc0) == 0x80) --i;
    s.erase(i);
}

}  // namespace detail
}  // namespace engine::ui
