// The one UTF-8 decoder: what it refuses, and what text looks like after cleaning.
#include <gtest/gtest.h>

#include "engine/core/utf8.h"
#include "engine/ui/ui_internal.h"

using namespace engine;

// The cases sit on both sides of each limit: the highest code point is accepted and the next one
// refused, and overlong forms are refused at two, three and four bytes.
TEST(Utf8, DecodesOnlyWellFormedSequences) {
    struct Case {
        const char* what;
        std::string bytes;
        size_t length;  // 0: refused
        char32_t cp;
    } cases[] = {
        {"ascii", "A", 1, U'A'},
        {"two bytes", "\xc3\xa9", 2, 0xe9},
        {"three bytes", "\xe2\x82\xac", 3, 0x20ac},
        {"four bytes", "\xf0\x9f\x90\x8d", 4, 0x1f40d},
        {"highest code point", "\xf4\x8f\xbf\xbf", 4, 0x10ffff},
        {"above U+10FFFF", "\xf4\x90\x80\x80", 0, 0},
        {"surrogate", "\xed\xa0\x80", 0, 0},
        {"last surrogate", "\xed\xbf\xbf", 0, 0},
        {"overlong two bytes", "\xc0\x80", 0, 0},
        {"overlong three bytes", "\xe0\x80\x80", 0, 0},
        {"overlong four bytes", "\xf0\x80\x80\x80", 0, 0},
        {"lone continuation", "\x80", 0, 0},
        {"cut short", "\xe2\x82", 0, 0},
        {"five-byte lead", "\xf8\x88\x80\x80\x80", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char32_t cp = 0;
        EXPECT_EQ(utf8::decode(c.bytes, 0, cp), c.length);
        if (c.length) {
            EXPECT_EQ(cp, c.cp);
        }
        // Works because each case holds a single sequence: the text is valid exactly when decoding
        // consumes all of it.
        EXPECT_EQ(utf8::isValid(c.bytes), c.length == c.bytes.size());
    }
}

TEST(Utf8, SanitizeReplacesEachBadRunOnce) {
    const std::string r = "\xef\xbf\xbd";
    // The literal is split because a hex escape takes in every hex digit that follows, and "e"
    // would become part of it.
    EXPECT_EQ(utf8::sanitize("Ay\xc5\x9f" "e"), "Ay\xc5\x9f" "e");
    EXPECT_EQ(utf8::sanitize("a\xf4\x90\x80\x80" "b"), "a" + r + "b");
    EXPECT_EQ(utf8::sanitize("\xed\xa0\x80"), r);
    // The "y" separates two bad runs, so there are two replacements, though the first run has
    // three bytes.
    EXPECT_EQ(utf8::sanitize("x\xe0\x80\x80y\x80"), "x" + r + "y" + r);
    for (const std::string s : {"\xff\xfe", "\xc3", "ok\xe2\x82"}) EXPECT_TRUE(utf8::isValid(utf8::sanitize(s)));
}

TEST(Utf8, TypedTextDropsWhatTheDecoderRefuses) {
    std::string out;
    // Refused bytes are dropped without a replacement and do not use up the limit of 3, so "c"
    // still fits and "d" is cut.
    ui::detail::appendLimited(out, "ab\xed\xa0\x80\xf4\x90\x80\x80\xe0\x80\x80" "cd", 3);
    EXPECT_EQ(out, "abc");
    EXPECT_EQ(ui::detail::codePointCount("\xed\xa0\x80x"), 1u);
}
