#pragma once
// The one preference store of the process. The program opens it at start-up at
// <data dir>/profile.db; until then (and in tests that never open a file) it lives in memory.
#include <string>

#include "engine/store/pref_store.h"

class Prefs {
public:
    static constexpr const char* kFileName = "profile.db";

    static engine::PrefStore& store();
    // Opens (or creates) the profile file; false when the store can only live in memory.
    static bool open(const std::string& path);
    static bool openInDataDir(const std::string& dataDir);  // <dataDir>/profile.db
    // Flushes and detaches from the file; later reads and writes stay in memory.
    static void close();

    // Plain operations, for the keys outside Items and Params.
    static int GetInt(const std::string& key, int def = 0) { return store().getInt(key, def); }
    static float GetFloat(const std::string& key, float def = 0.0f) { return store().getFloat(key, def); }
    static std::string GetString(const std::string& key, const std::string& def = "") {
        return store().getString(key, def);
    }
    static void SetInt(const std::string& key, int value) { store().setInt(key, value); }
    static void SetFloat(const std::string& key, float value) { store().setFloat(key, value); }
    static void SetString(const std::string& key, const std::string& value) { store().setString(key, value); }
    static bool HasKey(const std::string& key) { return store().hasKey(key); }
    static void DeleteKey(const std::string& key) { store().deleteKey(key); }
    static bool Save() { return store().flush(); }

    // a + b, stopping at the ends of int instead of overflowing (stored values may be extreme).
    static int SaturatingAdd(int a, int b);
    // Adds 1 to the stored int (absent: def), stopping at its maximum; returns the new value.
    static int Increment(const std::string& key, int def = 0);
};
