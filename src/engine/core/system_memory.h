#pragma once
// The device's system memory in megabytes.
#include <functional>

namespace engine {

class SystemMemory {
public:
    // The setting "device_memory_mb" when it is set, else what the platform reports
    // (0 when nothing reports it).
    static int megabytes();
    static void setProvider(std::function<int()> provider);
};

}  // namespace engine
