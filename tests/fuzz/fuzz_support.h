#pragma once
// Shared by the fuzz targets: the input as text, and a quiet log.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/log.h"

namespace fuzz {

inline std::string text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// The log ring stays small and nothing goes to the console, so runs stay fast.
inline void quietLog() {
    engine::Log::setConsole(false);
    engine::Log::setRingCapacity(16);
}

// libFuzzer calls this hook before the first input.
#define HS_FUZZ_QUIET_LOG                                        \
    extern "C" int LLVMFuzzerInitialize(int*, char***) {         \
        fuzz::quietLog();                                        \
        return 0;                                                \
    }

}  // namespace fuzz
