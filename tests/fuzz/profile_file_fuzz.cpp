// The profile file itself, as a broken disk, another program or a hand edit may leave it: the
// store opens any bytes (or moves them aside), reads every value and saves again.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/utf8.h"
#include "engine/store/pref_store.h"
#include "fuzz/fuzz_support.h"

HS_FUZZ_QUIET_LOG

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // In memory where the system has it: every run writes and syncs a file.
    static const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    static const fs::path dir = base / ("hs-fuzz-profile-" + std::to_string(getpid()));
    static const bool cleanup = [] {
        return std::atexit([] {
                   std::error_code e;
                   fs::remove_all(dir, e);
               }) == 0;
    }();
    (void)cleanup;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    const fs::path file = dir / "profile.db";
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    {
        engine::PrefStore s;
        s.open(file.string());
        for (const auto& e : s.all())
            if (!engine::utf8::isValid(e.key) || !engine::utf8::isValid(e.stringValue)) std::abort();
        s.setInt("battleCount", s.getInt("battleCount") + (s.getInt("battleCount") < 1000 ? 1 : 0));
        s.flush();
    }
    engine::PrefStore again;
    if (!again.open(file.string())) return 0;
    if (!again.hasKey("battleCount")) std::abort();  // a saved value is there after reopening
    return 0;
}
