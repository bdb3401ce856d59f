// The stored strings of unlocked skins, as any earlier version or a hand edit left them.
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "progression/items.h"

HS_FUZZ_QUIET_LOG

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    int n = 0;
    std::memcpy(&n, data, sizeof n);
    std::string set = fuzz::text(data + 4, size - 4);
    std::string grown = Items::SkinSetWith(set, n);
    // Unlocking never removes a member and always makes the new one found.
    if (grown.compare(0, set.size(), set) != 0) std::abort();
    if (!set.empty() && set.back() == '_' && !Items::SkinSetContains(grown, n)) std::abort();
    for (int k = -2; k < 40; ++k)
        if (Items::SkinSetContains(set, k) && !Items::SkinSetContains(grown, k)) std::abort();
    return 0;
}
