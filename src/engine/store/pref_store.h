#pragma once
// Key-value preference store (int, float, string under string keys) kept in an SQLite file.
//
// Reads and writes go to an in-memory map; writes and deletes stay pending until flush(),
// which commits all of them in one transaction. Main thread only.
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace engine {

class PrefStore {
public:
    static constexpr const char* kFileName = "prefs.sqlite";

    struct Entry {
        std::string key;
        std::string type;  // "int", "float" or "string"
        int intValue = 0;
        float floatValue = 0.0f;
        std::string stringValue;
    };

    PrefStore() = default;
    ~PrefStore();  // flushes
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // Opens or creates the file (and its folder). An unreadable or foreign file is moved
    // aside and a fresh store begins. Returns false when the store can only live in memory.
    bool open(const std::string& path);
    void close();  // flushes, then keeps running in memory
    bool isPersistent() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }

    int getInt(const std::string& key, int def = 0) const;
    float getFloat(const std::string& key, float def = 0.0f) const;
    std::string getString(const std::string& key, const std::string& def = "") const;
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const;
    void deleteKey(const std::string& key);
    void deleteAll();
    // Commits every pending write and delete in one transaction. False if it failed (the
    // writes stay pending and the next flush tries again).
    bool flush();
    bool hasPendingChanges() const { return deleteAllPending_ || !pending_.empty(); }

    std::vector<Entry> all() const;  // sorted by key

    // $XDG_DATA_HOME/hornsnake or ~/.local/share/hornsnake, created if missing.
    static std::string defaultDataDir();

private:
    using Value = std::variant<int, float, std::string>;

    enum class OpenOutcome { Ok, Unreadable, CannotCreate };
    OpenOutcome openFile(const std::string& path, std::string& reason);
    bool checkAndLoad(std::string& reason);
    bool applySchema(std::string& reason);
    void closeDb();
    std::string moveAside(const std::string& path);
    void set(const std::string& key, Value value);

    sqlite3* db_ = nullptr;
    std::string path_;
    std::map<std::string, Value> values_;
    // nullopt marks a delete.
    std::map<std::string, std::optional<Value>> pending_;
    bool deleteAllPending_ = false;
};

}  // namespace engine
