// The one UTF-8 decoder: cleaning always gives valid text and keeps valid text as it is.
#include <cstdlib>

#include "engine/core/utf8.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string t = fuzz::text(data, size);
    std::string clean = engine::utf8::sanitize(t);
    if (!engine::utf8::isValid(clean)) std::abort();
    if (engine::utf8::isValid(t) != (clean == t)) std::abort();
    std::string round;
    char32_t cp;
    for (size_t i = 0; i < clean.size();) {
        size_t n = engine::utf8::decode(clean, i, cp);
        if (n == 0) std::abort();
        engine::utf8::append(round, cp);
        i += n;
    }
    if (round != clean) std::abort();
    return 0;
}
