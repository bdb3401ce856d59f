// The skin catalogue: any bytes give either the looks or a CatalogueError, nothing else.
#include <cstdlib>

#include "art/skin_catalogue.h"
#include "engine/core/utf8.h"
#include "fuzz/fuzz_support.h"

HS_FUZZ_QUIET_LOG

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<art::SkinLook> looks;
    try {
        looks = art::parseSkinCatalogue(engine::utf8::sanitize(fuzz::text(data, size)));
    } catch (const art::CatalogueError&) {
        return 0;
    }
    for (const auto& l : looks) {
        if (l.family == art::SkinFamily::Default ? l.number != -1 : l.number < 1) std::abort();
        (void)art::lookupFamily(looks, l.family);
    }
    return 0;
}
