// "XPlimits" and "primativeCoins": decimal integers, one per line.
#include <cstdlib>

#include "engine/core/int_lines.h"
#include "fuzz/fuzz_support.h"

HS_FUZZ_QUIET_LOG

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string t = fuzz::text(data, size);
    std::vector<int> numbers = engine::parseIntLines(t, "XPlimits");
    // Starts at 1 because n newlines separate n + 1 lines: "5\n6" has one newline and may give two
    // numbers.
    size_t lines = 1;
    for (char c : t) lines += c == '\n';
    if (numbers.size() > lines) std::abort();
    return 0;
}
