/*
 * Cuts the text at newlines, trims each line and keeps those that parse completely as an int.
 */
#include "engine/core/int_lines.h"

#include <charconv>

#include "engine/core/log.h"

namespace engine {

std::vector<int> parseIntLines(const std::string& text, const std::string& origin) {
    std::vector<int> out;
    int lineNo = 0;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        ++lineNo;
        size_t a = text.find_first_not_of(" \t\r", start);
        size_t b = text.find_last_not_of(" \t\r", end == 0 ? 0 : end - 1);
        // On a blank line the search for `a` runs on into later lines: in "5\n\n7" the second line
        // gives a = 3, past its end of 2.
        if (a != std::string::npos && a < end && b != std::string::npos && b >= a) {
            const char* first = text.data() + a;
            const char* last = text.data() + b + 1;
            int v = 0;
            auto [p, ec] = std::from_chars(first, last, v);
            // "12x" stops at the x, so p is not last; a number too large for int sets ec.
            if (ec == std::errc() && p == last) {
                out.push_back(v);
            } else {
                Log::warning(origin + ":" + std::to_string(lineNo) + ": not a whole number, line skipped");
            }
        }
        start = end + 1;
    }
    return out;
}

}  // namespace engine
