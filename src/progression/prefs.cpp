/*
 * Owns the process's single preference store, attaches it to a profile file and offers int
 * arithmetic that stops at the limits.
 */
#include "progression/prefs.h"

#include <limits>

#include "engine/core/log.h"

engine::PrefStore& Prefs::store() {
    static engine::PrefStore s;
    return s;
}

bool Prefs::open(const std::string& path) {
    engine::PrefStore& s = store();
    if (s.isPersistent()) s.close();
    bool ok = s.open(path);
    if (!ok) engine::Log::warning("Profile store could not be opened at " + path + "; the profile lives in memory");
    return ok;
}

// Both "/data" and "/data/" lead to "/data/profile.db".
bool Prefs::openInDataDir(const std::string& dataDir) {
    std::string dir = dataDir.empty() ? engine::PrefStore::defaultDataDir() : dataDir;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return open(dir + kFileName);
}

void Prefs::close() { store().close(); }

// A sum can overflow only when both numbers have the same sign, so the sign of b tells which limit
// was crossed.
int Prefs::SaturatingAdd(int a, int b) {
    int out = 0;
    if (!__builtin_add_overflow(a, b, &out)) return out;
    return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

int Prefs::Increment(const std::string& key, int def) {
    int v = SaturatingAdd(GetInt(key, def), 1);
    SetInt(key, v);
    return v;
}
