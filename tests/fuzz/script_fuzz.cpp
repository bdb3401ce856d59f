// The --script file: any bytes either parse into actions in time order or give one error line.
#include <cstdlib>

#include "app/script.h"
#include "engine/core/utf8.h"
#include "fuzz/fuzz_support.h"

HS_FUZZ_QUIET_LOG

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    app::Script script;
    std::string error;
    bool ok = app::parseScript(fuzz::text(data, size), "fuzz.txt", script, error);
    if (!ok) {
        if (error.rfind("fuzz.txt:", 0) != 0) std::abort();  // every error names its line
        return 0;
    }
    double last = 0;
    for (const auto& a : script.actions) {
        if (!(a.seconds >= last)) std::abort();  // sorted, no NaN
        last = a.seconds;
        if (!engine::utf8::isValid(a.arg) || !engine::utf8::isValid(a.text)) std::abort();
    }
    return 0;
}
