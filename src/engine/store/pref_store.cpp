/*
 * Keeps typed settings in memory and saves them to a SQLite file in batches. open() checks the
 * file and loads the rows it can read into values_; an unreadable file is moved aside and a fresh
 * one started. Reads are answered from values_ alone, while changes go to both values_ and
 * pending_, and flush() writes the pending ones in one transaction. When no writable file is to be
 * had, db_ is null and the same calls work on memory only. close() flushes before it drops the
 * connection.
 */
#include "engine/store/pref_store.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/utf8.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Marks the file as ours ("HSPF"), so a foreign SQLite file is never mistaken for a store.
constexpr int kApplicationId = 0x48535046;

// These numbers are written to the type column, so they are part of the file format; changing one
// would make existing rows be skipped or read as another type.
enum TypeCode : int { kTypeInt = 1, kTypeFloat = 2, kTypeString = 3 };

// Owns one prepared statement. It must be gone before closeDb() runs, because sqlite3_close()
// refuses to close a connection that still has statements; the ones here are locals for that
// reason. Copies are barred, as two owners would finalize the same statement twice.
class Stmt {
public:
    Stmt(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Stmt() { sqlite3_finalize(stmt_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    bool ok() const { return rc_ == SQLITE_OK && stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }
    void bindText(int i, const std::string& s) {
        sqlite3_bind_text64(stmt_, i, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return sqlite3_step(stmt_); }
    void reset() {
        // sqlite3_reset() keeps the old bindings. Without the second call, the ival of an int row
        // would be written into the string row that follows it; cleared parameters are stored as
        // NULL.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    std::string text(int col) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        if (p == nullptr) return {};
        // The byte count is asked after the text, so it is the length of the UTF-8 form just
        // fetched, and a zero byte inside does not cut the string.
        return std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, col)));
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_ERROR;
};

bool exec(sqlite3* db, const char* sql, std::string* error = nullptr) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK && error != nullptr) *error = msg != nullptr ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    return rc == SQLITE_OK;
}

// file: address of a path that SQLite reads without locks or journals.
std::string immutableUri(const std::string& path) {
    std::string uri = "file:";
    std::error_code ec;
    fs::path full = fs::absolute(path, ec);
    for (unsigned char c : (ec ? fs::path(path) : full).string()) {
        // These bytes would change the meaning of the address or are not allowed in it, so they
        // are written as % and two hex digits: a space, 0x20, gives digits 2 and 0, hence %20. The
        // unsigned type matters, since a negative char would index kHex out of range.
        if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f) {
            static const char* const kHex = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        } else {
            uri += char(c);
        }
    }
    return uri + "?immutable=1";
}

bool exists(const std::string& path) {
    std::error_code ec;
    // Does not follow links, so a dangling link counts as present and its name as taken.
    return fs::exists(fs::symlink_status(path, ec));
}

}  // namespace

PrefStore::~PrefStore() { close(); }

bool PrefStore::open(const std::string& path) {
    // Has to come first: it flushes the changes of the previous store, which the clearing below
    // would lose.
    close();
    path_ = path;
    values_.clear();
    pending_.clear();
    deleteAllPending_ = false;

    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);

    std::string reason;
    OpenOutcome outcome = openFile(path, reason);
    // Ok also covers a read-only file, which was loaded but has no connection any more, so the
    // outcome alone does not tell whether changes will be saved.
    if (outcome == OpenOutcome::Ok) return isPersistent();

    if (outcome == OpenOutcome::Unreadable) {
        std::string aside = moveAside(path);
        if (aside.empty()) {
            Log::error("Preference store " + path + " is unreadable (" + reason +
                       ") and could not be moved aside; running in memory only, changes will "
                       "not be saved");
            return false;
        }
        Log::warning("Preference store " + path + " is unreadable; moved aside to " + aside +
                     "; starting with defaults (" + reason + ")");
        // The path is free now, so this call creates a new file.
        if (openFile(path, reason) == OpenOutcome::Ok) return isPersistent();
    }
    Log::error("Preference store " + path + " cannot be created (" + reason +
               "); running in memory only, changes will not be saved");
    return false;
}

PrefStore::OpenOutcome PrefStore::openFile(const std::string& path, std::string& reason) {
    const bool existed = exists(path);
    std::error_code ec;
    // Follows links, so a link to a regular file is accepted. A folder at this path is reported as
    // CannotCreate, which open() answers without moving it aside.
    if (existed && !fs::is_regular_file(path, ec)) {
        reason = "not a regular file";
        return OpenOutcome::CannotCreate;
    }
    // A failed open leaves no connection and no values behind.
    auto fail = [&](OpenOutcome outcome) {
        closeDb();
        values_.clear();
        return outcome;
    };
    // The same failure means two things: a file that was already there is unreadable and gets
    // moved aside, while with nothing there before, there is nothing to move.
    const OpenOutcome broken = existed ? OpenOutcome::Unreadable : OpenOutcome::CannotCreate;
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually gives a handle even when the open fails, and it must be closed too, which
        // fail() does; it is null only when memory ran out.
        reason = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return fail(broken);
    }
    sqlite3_extended_result_codes(db_, 1);
    // Waits up to 2000 ms for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db_, 2000);
    // Until the file is known to be good, closing must not fold a journal into it or
    // delete the journal: both belong with the file if it has to be moved aside.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    if (!checkAndLoad(reason)) {
        // A journalled file that we may not write, in a folder we may not write, cannot be
        // read the usual way (the reader needs a shared-memory file beside it); read it as
        // an unchanging file instead.
        if (!existed || sqlite3_db_readonly(db_, "main") != 1) return fail(broken);
        // The first attempt may have loaded some rows before it failed; the second must start from
        // nothing.
        closeDb();
        values_.clear();
        // If the second attempt fails as well, the reason reported is that of the ordinary way of
        // reading.
        std::string firstReason = reason;
        rc = sqlite3_open_v2(immutableUri(path).c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc != SQLITE_OK || !checkAndLoad(reason)) {
            reason = firstReason;
            return fail(broken);
        }
    }
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // values_ is kept, so the saved settings can still be read, but with db_ null flush() will
    // drop later changes and return false.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        Log::error("Preference store " + path +
                   " is read-only; running in memory only, changes will not be saved");
        closeDb();
        return OpenOutcome::Ok;
    }
    // The contents have passed their checks by now, so a failure here is not Unreadable and open()
    // leaves the file where it is.
    if (!applySchema(reason)) return fail(OpenOutcome::CannotCreate);
    return OpenOutcome::Ok;
}

// Returns true for a sound store with its rows in values_, or for an empty file. On failure reason
// is set and values_ may be partly filled; the caller clears it.
bool PrefStore::checkAndLoad(std::string& reason) {
    {
        // A sound file gives a single row with "ok"; otherwise the rows describe the damage, and
        // the first one is enough for the reason.
        Stmt check(db_, "PRAGMA integrity_check");
        if (!check.ok()) {
            reason = sqlite3_errmsg(db_);
            return false;
        }
        int rc = check.step();
        if (rc != SQLITE_ROW) {
            reason = sqlite3_errmsg(db_);
            return false;
        }
        std::string first = check.text(0);
        if (first != "ok") {
            for (char& ch : first) ch = ch == '\n' ? ' ' : ch;
            reason = "integrity check failed: " + first;
            return false;
        }
    }

    int tables = 0;
    {
        // Counts schema entries of every kind except SQLite's own, such as the automatic index
        // behind the primary key. Zero therefore means an unused file, while another program's
        // database gets past this and fails the id check.
        Stmt count(db_, "SELECT count(*) FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%'");
        if (!count.ok() || count.step() != SQLITE_ROW) {
            reason = sqlite3_errmsg(db_);
            return false;
        }
        tables = sqlite3_column_int(count.get(), 0);
    }
    if (tables == 0) return true;  // a new, empty file

    {
        Stmt appId(db_, "PRAGMA application_id");
        if (!appId.ok() || appId.step() != SQLITE_ROW ||
            sqlite3_column_int(appId.get(), 0) != kApplicationId) {
            reason = "not a preference store";
            return false;
        }
    }
    {
        static const char* const kColumns[] = {"key", "type", "ival", "fval", "sval"};
        // Gives one row per column in table order, with the name in field 1 and the place in the
        // primary key in field 5, 0 for none. An extra, missing or renamed column is refused, and
        // a missing table leaves n at 0. The key must be primary, or INSERT OR REPLACE in flush()
        // would add a second row instead of replacing.
        Stmt info(db_, "PRAGMA table_info(prefs)");
        if (!info.ok()) {
            reason = sqlite3_errmsg(db_);
            return false;
        }
        size_t n = 0;
        bool keyIsPrimary = false;
        while (info.step() == SQLITE_ROW) {
            if (n >= std::size(kColumns) || info.text(1) != kColumns[n]) {
                reason = "unexpected table layout";
                return false;
            }
            if (n == 0) keyIsPrimary = sqlite3_column_int(info.get(), 5) == 1;
            ++n;
        }
        if (n != std::size(kColumns) || !keyIsPrimary) {
            reason = "unexpected table layout";
            return false;
        }
    }

    Stmt rows(db_, "SELECT key, type, ival, fval, sval FROM prefs");
    if (!rows.ok()) {
        reason = sqlite3_errmsg(db_);
        return false;
    }
    int rc;
    while ((rc = rows.step()) == SQLITE_ROW) {
        std::string key = utf8::sanitize(rows.text(0));
        int type = sqlite3_column_int(rows.get(), 1);
        // The column must hold what the type says: SQLite stores whatever it is given, and
        // reading text as a number would give 0 instead of the default.
        int column = type == kTypeInt ? 2 : type == kTypeFloat ? 3 : 4;
        // Asked before the value is read, since a conversion by SQLite can make the reported type
        // meaningless.
        int stored = sqlite3_column_type(rows.get(), column);
        sqlite3_int64 ival = sqlite3_column_int64(rows.get(), 2);
        // SQLite integers have 64 bits. A stored 3000000000 is above the int maximum of 2147483647
        // and would turn into another number, so it goes to the warning below.
        if (type == kTypeInt && stored == SQLITE_INTEGER && ival >= std::numeric_limits<int>::min() &&
            ival <= std::numeric_limits<int>::max()) {
            values_[key] = static_cast<int>(ival);
        } else if (type == kTypeFloat && (stored == SQLITE_FLOAT || stored == SQLITE_INTEGER)) {
            values_[key] = static_cast<float>(sqlite3_column_double(rows.get(), 3));
        } else if (type == kTypeFloat && stored == SQLITE_NULL) {
            values_[key] = std::numeric_limits<float>::quiet_NaN();  // SQLite keeps a NaN as NULL
        } else if (type == kTypeString && stored != SQLITE_BLOB) {
            values_[key] = utf8::sanitize(rows.text(4));
        } else {
            // The row itself stays in the file until its key is set or deleted or everything is
            // wiped, because flush() touches nothing else.
            Log::warning("Preference store " + path_ + ": key \"" + key +
                         "\" has a value this version cannot read; it reads as its default");
        }
    }
    // The loop also ends on an error. Only SQLITE_DONE proves that the rows were read to the end;
    // otherwise part of a store would pass for the whole.
    if (rc != SQLITE_DONE) {
        reason = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

bool PrefStore::applySchema(std::string& reason) {
    // WAL keeps the main file consistent at every instant; FULL syncs each commit.
    {
        Stmt mode(db_, "PRAGMA journal_mode=WAL");
        if (!mode.ok() || mode.step() != SQLITE_ROW) {
            reason = sqlite3_errmsg(db_);
            return false;
        }
    }
    // This and the journal mode are set before BEGIN because SQLite does not change them inside a
    // transaction.
    if (!exec(db_, "PRAGMA synchronous=FULL", &reason)) return false;
    // Table and id are committed together: a crash between them would leave a table without the
    // id, which checkAndLoad() refuses. On an existing store this changes nothing.
    if (!exec(db_,
              "BEGIN IMMEDIATE;"
              "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, "
              "ival INTEGER, fval REAL, sval TEXT);"
              "PRAGMA application_id=1213419590;"
              "COMMIT;",
              &reason)) {
        // If BEGIN itself failed there is nothing to roll back, and the error from this call is
        // ignored.
        exec(db_, "ROLLBACK");
        return false;
    }
    // The SQL text has to spell the id out in decimal; this keeps it equal to the constant that
    // checkAndLoad() compares with.
    static_assert(kApplicationId == 1213419590);
    return true;
}

void PrefStore::closeDb() {
    if (db_ != nullptr) sqlite3_close(db_);
    db_ = nullptr;
}

void PrefStore::close() {
    // Must precede closeDb(), as flush() without a connection discards the pending changes.
    flush();
    closeDb();
}

// Renames the file to the first free name, path.corrupt-1, then path.corrupt-2 and so on, and
// returns that name, or an empty string if the rename fails or 9999 names are taken.
std::string PrefStore::moveAside(const std::string& path) {
    static const char* const kSidecars[] = {"-wal", "-shm", "-journal"};
    for (int n = 1; n < 10000; ++n) {
        std::string aside = path + ".corrupt-" + std::to_string(n);
        bool taken = exists(aside);
        // The sidecar names must be free too: the journals move along under the same number, and a
        // rename would replace a file already there.
        for (const char* s : kSidecars) taken = taken || exists(aside + s);
        if (taken) continue;
        std::error_code ec;
        fs::rename(path, aside, ec);
        // The database goes first, so a failure here leaves it and its journals together as they
        // were.
        if (ec) return {};
        // A journal left beside the old file must not be replayed into the new one.
        for (const char* s : kSidecars) {
            if (exists(path + s)) fs::rename(path + s, aside + s, ec);
        }
        return aside;
    }
    return {};
}

// A value of another type is not converted: after setInt of 5, getFloat on the same key returns
// its default. The other two getters work the same way.
int PrefStore::getInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const int* v = std::get_if<int>(&it->second);
    return v != nullptr ? *v : def;
}

float PrefStore::getFloat(const std::string& key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const float* v = std::get_if<float>(&it->second);
    return v != nullptr ? *v : def;
}

std::string PrefStore::getString(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v != nullptr ? *v : def;
}

void PrefStore::set(const std::string& key, Value value) {
    // Copied here before the next line moves it away. pending_ holds one entry per key, so ten
    // sets of a key before a flush cost one write.
    values_[key] = value;
    pending_[key] = std::move(value);
}

void PrefStore::setInt(const std::string& key, int value) { set(key, value); }
void PrefStore::setFloat(const std::string& key, float value) { set(key, value); }
void PrefStore::setString(const std::string& key, const std::string& value) { set(key, value); }

bool PrefStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

// An entry without a value tells flush() to delete the row. It is queued even when values_ lacks
// the key, since the file may hold a row that could not be loaded.
void PrefStore::deleteKey(const std::string& key) {
    values_.erase(key);
    if (deleteAllPending_)
        pending_.erase(key);  // the pending wipe already removes it from the file
    else
        pending_[key] = std::nullopt;
}

// Earlier pending changes are dropped because the wipe overrides them, and later ones survive
// because flush() wipes first: set a, deleteAll, set b leaves only b in the file.
void PrefStore::deleteAll() {
    values_.clear();
    pending_.clear();
    deleteAllPending_ = true;
}

bool PrefStore::flush() {
    if (!hasPendingChanges()) return true;
    if (db_ == nullptr) {
        pending_.clear();
        deleteAllPending_ = false;
        return false;
    }
    std::string error;
    // The rollback undoes the wipe and the rows already written, and nothing pending has been
    // cleared yet, so the next flush repeats the whole batch. The message is copied into what
    // before ROLLBACK can replace it.
    auto fail = [&](const std::string& what) {
        exec(db_, "ROLLBACK");
        Log::error("Preference store " + path_ + ": flush failed (" + what +
                   "); the changes stay pending");
        return false;
    };
    // IMMEDIATE takes the write lock at once, so a clash with another writer shows here and not
    // halfway through the rows.
    if (!exec(db_, "BEGIN IMMEDIATE", &error)) return fail(error);
    if (deleteAllPending_ && !exec(db_, "DELETE FROM prefs", &error)) return fail(error);

    Stmt upsert(db_, "INSERT OR REPLACE INTO prefs(key, type, ival, fval, sval) "
                     "VALUES(?1, ?2, ?3, ?4, ?5)");
    Stmt erase(db_, "DELETE FROM prefs WHERE key = ?1");
    if (!upsert.ok() || !erase.ok()) return fail(sqlite3_errmsg(db_));

    for (const auto& [key, value] : pending_) {
        Stmt& st = value ? upsert : erase;
        // Needed before binding: SQLite refuses new bindings on a statement that has been stepped
        // and not reset.
        st.reset();
        st.bindText(1, key);
        if (value) {
            if (const int* i = std::get_if<int>(&*value)) {
                sqlite3_bind_int(st.get(), 2, kTypeInt);
                sqlite3_bind_int(st.get(), 3, *i);
            } else if (const float* f = std::get_if<float>(&*value)) {
                sqlite3_bind_int(st.get(), 2, kTypeFloat);
                sqlite3_bind_double(st.get(), 4, static_cast<double>(*f));
            } else {
                sqlite3_bind_int(st.get(), 2, kTypeString);
                st.bindText(5, std::get<std::string>(*value));
            }
        }
        // Deleting a key that has no row also ends in SQLITE_DONE, so it is no failure.
        if (st.step() != SQLITE_DONE) return fail(sqlite3_errmsg(db_));
    }
    if (!exec(db_, "COMMIT", &error)) return fail(error);
    pending_.clear();
    deleteAllPending_ = false;
    return true;
}

// Built from values_, so it includes changes not yet flushed. An entry has only the field of its
// own type filled in; type says which one to read.
std::vector<PrefStore::Entry> PrefStore::all() const {
    std::vector<Entry> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) {
        Entry e;
        e.key = key;
        if (const int* i = std::get_if<int>(&value)) {
            e.type = "int";
            e.intValue = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            e.type = "float";
            e.floatValue = *f;
        } else {
            e.type = "string";
            e.stringValue = std::get<std::string>(value);
        }
        out.push_back(std::move(e));
    }
    return out;
}

// Tries XDG_DATA_HOME, then HOME, then the home folder in the user database, and last the current
// folder. With HOME=/home/u and no XDG value the result is /home/u/.local/share/hornsnake.
std::string PrefStore::defaultDataDir() {
    fs::path base;
    std::error_code ec;
    // XDG says a relative value is to be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] == '\0') {
            const passwd* pw = getpwuid(getuid());
            home = pw != nullptr ? pw->pw_dir : nullptr;
        }
        base = home != nullptr && home[0] != '\0' ? fs::path(home) / ".local" / "share"
                                                   : fs::current_path(ec);
    }
    fs::path dir = base / "hornsnake";
    fs::create_directories(dir, ec);
    // The path is returned even so; a caller must be ready for the folder to be missing.
    if (ec) Log::warning("Cannot create the data folder " + dir.string() + ": " + ec.message());
    return dir.string();
}

}  // namespace engine
