#pragma once
// Text resources of decimal integers, one per line ("XPlimits", "primativeCoins").
#include <string>
#include <vector>

namespace engine {

// The numbers in file order. Blank lines are skipped; a line that is not a whole number in
// int range is skipped with a warning naming `origin` and the line.
std::vector<int> parseIntLines(const std::string& text, const std::string& origin);

}  // namespace engine
