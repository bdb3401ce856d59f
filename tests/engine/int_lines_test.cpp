/*
 * Feeds parseIntLines texts with good and bad lines and checks the numbers it returns and the
 * warnings it logs.
 */
#include "engine/core/int_lines.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

using engine::Log;
using engine::parseIntLines;

TEST(IntLines, ReadsOneNumberPerLineAndSkipsWhatIsNot) {
    struct Case {
        std::string text;
        std::vector<int> numbers;
        // Blank lines are skipped without a warning; 2147483648, one above the int range, costs
        // one.
        int warnings;
    } cases[] = {
        {"100\n250\n600\n", {100, 250, 600}, 0},
        {"100\r\n250\r\n", {100, 250}, 0},
        {"  7 \n\n\t8", {7, 8}, 0},
        {"", {}, 0},
        {"-5\n2147483647\n", {-5, 2147483647}, 0},
        {"2147483648\n12\n", {12}, 1},
        {"1e3\n0x10\n+4\nten\n3 4\n9", {9}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Log::clear();
        EXPECT_EQ(parseIntLines(c.text, "XPlimits"), c.numbers);
        size_t warnings = 0;
        // rfind from position 0 is a starts-with test, adding 1 per matching entry.
        for (const auto& e : Log::entries()) warnings += e.text.rfind("XPlimits:", 0) == 0;
        EXPECT_EQ(warnings, size_t(c.warnings));
    }
    Log::clear();
    parseIntLines("1\nabc\n", "primativeCoins");
    EXPECT_TRUE(Log::contains("primativeCoins:2: not a whole number"));
}
