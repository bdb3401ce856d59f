// The bot names resource: one name per line.
#include <cstdlib>

#include "engine/core/utf8.h"
#include "fuzz/fuzz_support.h"
#include "match/name_script.h"

HS_FUZZ_QUIET_LOG

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // As the game reads it: through the resource loader's cleaning.
    std::string t = engine::utf8::sanitize(fuzz::text(data, size));
    std::vector<std::string> names = nameScript::ParseNames(t);
    size_t total = 0;
    for (const auto& n : names) {
        if (n.find('\n') != std::string::npos || n.find('\r') != std::string::npos) std::abort();
        if (!engine::utf8::isValid(n)) std::abort();
        total += n.size();
    }
    if (total > t.size()) std::abort();
    return 0;
}
