// The settings file: any bytes load without crashing; every stored value passes its check.
#include <cstdlib>

#include "engine/core/settings.h"
#include "engine/core/utf8.h"
#include "fuzz/fuzz_support.h"

HS_FUZZ_QUIET_LOG

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Settings::reset();
    engine::Settings::loadFromText(fuzz::text(data, size), "fuzz.cfg");
    for (const auto& k : engine::Settings::known()) {
        std::string v = engine::Settings::get(k.key);
        if (!engine::Settings::problemWith(k.check, v).empty()) std::abort();
        if (!engine::utf8::isValid(v)) std::abort();
    }
    for (const auto& e : engine::Log::entries())
        if (!engine::utf8::isValid(e.text)) std::abort();
    return 0;
}
