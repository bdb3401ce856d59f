/*
 * Checks PrefStore against real SQLite files in temporary folders. Round trips write through one
 * store and read through a second one opened on the same path, since only the file links the two.
 * A store sees its own sets and deletes at once, while the file changes on flush or when the store
 * is destroyed, so a second store opened in between shows what has been saved. Other tests leave a
 * damaged file or kill a writing child process, then check what the next open makes of it, partly
 * through the shared log.
 */
#include "engine/store/pref_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "store_test_util.h"

namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::PrefStore;
using store_test::integrityOf;
using store_test::TempDir;

// Binary mode keeps the bytes exact. A missing file yields an empty string, the same as an empty
// file, so a caller that must tell them apart checks for existence first.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class PrefStoreTest : public ::testing::Test {
protected:
    void SetUp() override { Log::clear(); }
    // dir must stay above path: members are initialised in declaration order, and path is built
    // from dir.path.
    TempDir dir;
    fs::path path = dir.path / "prefs.sqlite";
};

TEST_F(PrefStoreTest, TypedReadsGiveTheDefaultForAbsentKeysAndOtherTypes) {
    struct Case {
        const char* key;
        int intValue;         // what getInt(key, -7) answers
        float floatValue;     // what getFloat(key, 2.5f) answers
        const char* strValue; // what getString(key, "dflt") answers
    };
    // The defaults -7, 2.5 and "dflt" match no stored value, so a default is recognisable. A read
    // of another type does not convert: coins holds the int 1234, yet getFloat gives 2.5 and not
    // 1234.0.
    const Case cases[] = {
        {"coins", 1234, 2.5f, "dflt"},
        {"locProgress", -7, 0.6f, "dflt"},
        {"playerName", -7, 2.5f, "Zelkara"},
        {"absent", -7, 2.5f, "dflt"},
    };
    {
        PrefStore s;
        ASSERT_TRUE(s.open(path.string()));
        s.setInt("coins", 1234);
        s.setFloat("locProgress", 0.6f);
        s.setString("playerName", "Zelkara");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string("before flush: ") + c.key);
            EXPECT_EQ(s.getInt(c.key, -7), c.intValue);
            EXPECT_EQ(s.getFloat(c.key, 2.5f), c.floatValue);
            EXPECT_EQ(s.getString(c.key, "dflt"), c.strValue);
            EXPECT_EQ(s.hasKey(c.key), std::string(c.key) != "absent");
        }
        ASSERT_TRUE(s.flush());
    }
    PrefStore s;
    ASSERT_TRUE(s.open(path.string()));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("reopened: ") + c.key);
        EXPECT_EQ(s.getInt(c.key, -7), c.intValue);
        EXPECT_EQ(s.getFloat(c.key, 2.5f), c.floatValue);
        EXPECT_EQ(s.getString(c.key, "dflt"), c.strValue);
        EXPECT_EQ(s.hasKey(c.key), std::string(c.key) != "absent");
    }
    EXPECT_EQ(s.getInt("absent"), 0);
    EXPECT_EQ(s.getFloat("absent"), 0.0f);
    EXPECT_EQ(s.getString("absent"), "");
}

TEST_F(PrefStoreTest, ExtremeValuesAndHostileKeysRoundTripExactly) {
    const std::vector<std::pair<std::string, int>> ints = {
        {"min", INT_MIN}, {"max", INT_MAX}, {"minus", -1}, {"zero", 0}};
    // SQLite turns a NaN bound as a real into NULL, so a plain bind would lose the nan entry.
    // FLT_TRUE_MIN is the smallest subnormal, which flushing to zero would destroy.
    const std::vector<std::pair<std::string, float>> floats = {
        {"tenth", 0.1f},          {"tiny", FLT_TRUE_MIN}, {"big", -FLT_MAX},
        {"inf", INFINITY},        {"third", 1.0f / 3.0f}, {"nan", NAN}};
    // The strings with a NUL are given a length, 7 and 3 bytes, because construction from a bare
    // literal would stop at the NUL and leave "nul" and "a". The empty string must work as a key
    // like the others.
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"'); DROP TABLE prefs; --", "still here"},
        {"", "empty key"},
        {"empty value", ""},
        {std::string("nul\0key", 7), std::string("a\0b", 3)},
        {"unicode", "\xC3\xA7\xC4\x9F\xC5\x9F \xF0\x9F\x90\x8D"},
        {"long", std::string(100000, 'x')},
        {"setList", "_0_3_12_"},
    };
    {
        PrefStore s;
        ASSERT_TRUE(s.open(path.string()));
        for (const auto& [k, v] : ints) s.setInt(k, v);
        for (const auto& [k, v] : floats) s.setFloat(k, v);
        for (const auto& [k, v] : strings) s.setString(k, v);
        ASSERT_TRUE(s.flush());
    }
    EXPECT_EQ(integrityOf(path), "ok");
    PrefStore s;
    ASSERT_TRUE(s.open(path.string()));
    for (const auto& [k, v] : ints) EXPECT_EQ(s.getInt(k, 99), v) << k;
    for (const auto& [k, v] : floats) {
        // NaN equals nothing, itself included, so it has its own check. The others are compared by
        // bit pattern, which allows no rounding at all.
        if (std::isnan(v))
            EXPECT_TRUE(std::isnan(s.getFloat(k, 99.0f))) << k;
        else
            EXPECT_EQ(std::bit_cast<uint32_t>(s.getFloat(k, 99.0f)), std::bit_cast<uint32_t>(v))
                << k;
    }
    for (const auto& [k, v] : strings) EXPECT_EQ(s.getString(k, "dflt"), v) << k;
    EXPECT_FALSE(s.hasKey("nul")) << "a key must not be cut at a NUL";
    EXPECT_EQ(s.all().size(), ints.size() + floats.size() + strings.size());
}

TEST_F(PrefStoreTest, WritingAnotherTypeReplacesTheValue) {
    {
        PrefStore s;
        ASSERT_TRUE(s.open(path.string()));
        s.setInt("k", 5);
        // The int is in the file before the string is set, so the second flush has to replace a
        // saved row and not just a pending value.
        s.flush();
        s.setString("k", "five");
        EXPECT_EQ(s.getInt("k", -1), -1);
        EXPECT_EQ(s.getString("k"), "five");
        s.flush();
    }
    PrefStore s;
    ASSERT_TRUE(s.open(path.string()));
    EXPECT_EQ(s.getInt("k", -1), -1);
    EXPECT_EQ(s.getString("k"), "five");
    ASSERT_EQ(s.all().size(), 1u);
    EXPECT_EQ(s.all()[0].type, "string");
}

TEST_F(PrefStoreTest, DeletesArePendingUntilFlush) {
    PrefStore a;
    ASSERT_TRUE(a.open(path.string()));
    a.setInt("soundOff", 1);
    a.setInt("musicOff", 1);
    a.setInt("coins", 10);
    ASSERT_TRUE(a.flush());

    a.deleteKey("soundOff");
    EXPECT_FALSE(a.hasKey("soundOff"));
    EXPECT_EQ(a.getInt("soundOff", -1), -1);
    {
        PrefStore other;
        ASSERT_TRUE(other.open(path.string()));
        EXPECT_TRUE(other.hasKey("soundOff")) << "an unflushed delete reached the file";
    }
    ASSERT_TRUE(a.flush());
    {
        PrefStore other;
        ASSERT_TRUE(other.open(path.string()));
        EXPECT_FALSE(other.hasKey("soundOff"));
        EXPECT_TRUE(other.hasKey("musicOff"));
    }

    a.deleteAll();
    // Order matters within the pending changes: the wipe applies to what came before it, so after
    // the flush coins is 50 and musicOff is gone. Until then the file still holds 10.
    a.setInt("coins", 50);  // written after the wipe: must survive it
    a.deleteKey("never-stored");
    EXPECT_FALSE(a.hasKey("musicOff"));
    EXPECT_EQ(a.getInt("coins"), 50);
    {
        PrefStore other;
        ASSERT_TRUE(other.open(path.string()));
        EXPECT_TRUE(other.hasKey("musicOff"));
        EXPECT_EQ(other.getInt("coins"), 10);
    }
    ASSERT_TRUE(a.flush());
    PrefStore other;
    ASSERT_TRUE(other.open(path.string()));
    ASSERT_EQ(other.all().size(), 1u);
    EXPECT_EQ(other.getInt("coins"), 50);
}

TEST_F(PrefStoreTest, DeleteThenSetBeforeFlushKeepsTheNewValue) {
    PrefStore a;
    ASSERT_TRUE(a.open(path.string()));
    a.setInt("k", 1);
    a.flush();
    // The last change to a key wins. Here the set follows the delete of a saved key, so the float
    // 2.0 remains; for gone the delete follows a set that was never flushed, so nothing may be
    // stored.
    a.deleteKey("k");
    a.setFloat("k", 2.0f);
    a.flush();
    a.setString("gone", "x");
    a.deleteKey("gone");
    a.flush();
    PrefStore b;
    ASSERT_TRUE(b.open(path.string()));
    EXPECT_EQ(b.getFloat("k"), 2.0f);
    EXPECT_FALSE(b.hasKey("gone"));
}

TEST_F(PrefStoreTest, LeavingFlushes) {
    {
        PrefStore s;
        ASSERT_TRUE(s.open(path.string()));
        s.setInt("bestScore", 321);
        // With changes pending, the end of this block destroys the store, and that alone must save
        // 321.
        EXPECT_TRUE(s.hasPendingChanges());
    }
    PrefStore s;
    ASSERT_TRUE(s.open(path.string()));
    EXPECT_EQ(s.getInt("bestScore"), 321);
}

TEST_F(PrefStoreTest, AllListsEveryKeySortedWithItsType) {
    PrefStore s;
    ASSERT_TRUE(s.open(path.string()));
    s.setString("b", "x");
    s.setInt("c", 3);
    s.setFloat("a", 0.5f);
    s.setInt("d", 4);
    s.deleteKey("d");
    // Nothing has been flushed, so the list must include pending changes: set in the order b, c,
    // a, d, listed as a, b, c, with the deleted d left out.
    auto all = s.all();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].key, "a");
    EXPECT_EQ(all[0].type, "float");
    EXPECT_EQ(all[0].floatValue, 0.5f);
    EXPECT_EQ(all[1].key, "b");
    EXPECT_EQ(all[1].type, "string");
    EXPECT_EQ(all[1].stringValue, "x");
    EXPECT_EQ(all[2].key, "c");
    EXPECT_EQ(all[2].type, "int");
    EXPECT_EQ(all[2].intValue, 3);
}

TEST_F(PrefStoreTest, CrashLosesOnlyUnflushedWrites) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PrefStore s;
        if (!s.open(path.string())) _exit(2);
        s.setInt("coins", 100);
        s.setString("name", "kept");
        if (!s.flush()) _exit(3);
        s.setInt("coins", 999);
        s.setInt("unflushed", 1);
        s.deleteKey("name");
        // SIGKILL cannot be caught, so the destructor, which would have saved the three pending
        // changes, does not run.
        kill(getpid(), SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child that ended by itself, with code 2, 3 or 4, did not crash as planned and would prove
    // nothing.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    EXPECT_EQ(integrityOf(path), "ok");
    PrefStore s;
    ASSERT_TRUE(s.open(path.string()));
    EXPECT_EQ(s.getInt("coins"), 100);
    EXPECT_EQ(s.getString("name"), "kept");
    EXPECT_FALSE(s.hasKey("unflushed"));
    EXPECT_FALSE(Log::contains("unreadable"));
}

std::string makeDamagedStore(const fs::path& p) {
    {
        PrefStore s;
        if (!s.open(p.string())) return "cannot create";
        for (int i = 0; i < 400; ++i) s.setString("key" + std::to_string(i), std::string(300, 'v'));
    }  // closing checkpoints everything into the main file
    std::string bytes = readFile(p);
    if (bytes.size() < 6 * 4096) return "too small";
    // With 4096-byte pages, bytes 12288 to 12351 are the start of the fourth page, where a b-tree
    // page keeps its header. The first page, with the file's own header, is left intact, so the
    // file still looks like a database at first sight.
    for (size_t i = 3 * 4096; i < 3 * 4096 + 64; ++i) bytes[i] = static_cast<char>(0xA5);
    writeFile(p, bytes);
    return "";
}

// A valid SQLite file whose prefs table has other columns: it opens as a database, yet the store
// cannot use it and must move it aside like a damaged one.
std::string makeForeignDatabase(const fs::path& p) {
    sqlite3* db = nullptr;
    sqlite3_open(p.c_str(), &db);
    int rc = sqlite3_exec(db, "CREATE TABLE prefs(name TEXT, value BLOB)", nullptr, nullptr,
                          nullptr);
    sqlite3_close(db);
    return rc == SQLITE_OK ? "" : "cannot create";
}

TEST_F(PrefStoreTest, UnreadableFileIsMovedAsideAndAFreshStoreBegins) {
    struct Case {
        const char* name;
        std::string (*make)(const fs::path&);
    };
    const Case cases[] = {
        {"garbage bytes",
         [](const fs::path& p) {
             // The formula gives a fixed byte pattern, starting 0, 138, 25, which is not how
             // SQLite's header text begins. The largest product, 4999 * 7919, is about 39.6
             // million and fits an int.
             std::string junk;
             for (int i = 0; i < 5000; ++i) junk += static_cast<char>((i * 7919) % 251);
             writeFile(p, junk);
             writeFile(p.string() + "-wal", "stale journal of the broken file");
             return std::string();
         }},
        {"text file", [](const fs::path& p) {
             writeFile(p, "coins=50\n");
             return std::string();
         }},
        {"another program's database", makeForeignDatabase},
        {"damaged page", makeDamagedStore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case keeps the first free name at .corrupt-1; in a shared one the
        // number would grow with the cases.
        TempDir d;
        fs::path p = d.path / "prefs.sqlite";
        ASSERT_EQ(c.make(p), "");
        const std::string original = readFile(p);
        Log::clear();

        PrefStore s;
        EXPECT_TRUE(s.open(p.string()));
        const std::string aside = p.string() + ".corrupt-1";
        EXPECT_TRUE(Log::contains("Preference store " + p.string() +
                                  " is unreadable; moved aside to " + aside +
                                  "; starting with defaults"));
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(readFile(aside), original) << "the broken file must be kept as it was";
        // The fresh store may have a -wal of its own, so only the old content is ruled out here,
        // not the file's existence.
        EXPECT_FALSE(fs::exists(p.string() + "-wal") &&
                     readFile(p.string() + "-wal") == "stale journal of the broken file");
        EXPECT_TRUE(s.all().empty());
        EXPECT_EQ(s.getInt("coins", 50), 50);

        s.setInt("coins", 7);
        ASSERT_TRUE(s.flush());
        s.close();
        EXPECT_EQ(integrityOf(p), "ok");
        Log::clear();
        PrefStore again;
        ASSERT_TRUE(again.open(p.string()));
        EXPECT_EQ(again.getInt("coins"), 7);
        EXPECT_FALSE(Log::contains("unreadable"));
    }
}

TEST_F(PrefStoreTest, JournalOfABrokenFileGoesAsideWithIt) {
    // A killed writer leaves its last commits in the write-ahead journal beside the file.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PrefStore s;
        if (!s.open(path.string())) _exit(2);
        for (int i = 0; i < 50; ++i) s.setInt("old" + std::to_string(i), i);
        if (!s.flush()) _exit(3);
        kill(getpid(), SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const fs::path wal = path.string() + "-wal";
    ASSERT_TRUE(fs::exists(wal) && fs::file_size(wal) > 0);
    // Break both: the journal's header and every byte of the file.
    std::string journal = readFile(wal);
    journal.replace(0, 8, "brokenjl");
    writeFile(wal, journal);
    writeFile(path, std::string(fs::file_size(path), '\x5a'));

    PrefStore s;
    EXPECT_TRUE(s.open(path.string()));
    const std::string aside = path.string() + ".corrupt-1";
    // SQLite finds a journal by the database's name plus "-wal", so the moved pair must keep
    // matching names.
    ASSERT_TRUE(fs::exists(aside + "-wal")) << "the journal holds data of the broken store";
    EXPECT_EQ(readFile(aside + "-wal"), journal);
    EXPECT_TRUE(s.all().empty()) << "the old journal was replayed into the new store";
    s.setInt("new", 1);
    ASSERT_TRUE(s.flush());
    s.close();
    EXPECT_EQ(integrityOf(path), "ok");
}

TEST_F(PrefStoreTest, SecondBrokenFileDoesNotReplaceTheFirst) {
    writeFile(path, "first broken file, long enough to be read as a header ......");
    { PrefStore s; s.open(path.string()); }
    // The open above moved the first file to .corrupt-1 and began a fresh store at path. This
    // overwrites that store, so the next open must pick a second name.
    writeFile(path, "second broken file, long enough to be read as a header .....");
    PrefStore s;
    EXPECT_TRUE(s.open(path.string()));
    EXPECT_EQ(readFile(path.string() + ".corrupt-1").substr(0, 5), "first");
    EXPECT_EQ(readFile(path.string() + ".corrupt-2").substr(0, 6), "second");
    EXPECT_TRUE(Log::contains("moved aside to " + path.string() + ".corrupt-2"));
}

TEST_F(PrefStoreTest, EmptyFileIsANewStore) {
    // SQLite takes a file of zero bytes as an empty database, so there is nothing to move aside.
    writeFile(path, "");
    PrefStore s;
    EXPECT_TRUE(s.open(path.string()));
    EXPECT_FALSE(Log::contains("unreadable"));
    EXPECT_FALSE(fs::exists(path.string() + ".corrupt-1"));
    s.setInt("k", 1);
    EXPECT_TRUE(s.flush());
}

TEST_F(PrefStoreTest, MissingFolderIsCreated) {
    fs::path p = dir.path / "a" / "b" / "prefs.sqlite";
    {
        PrefStore s;
        ASSERT_TRUE(s.open(p.string()));
        s.setInt("k", 3);
    }
    PrefStore s;
    ASSERT_TRUE(s.open(p.string()));
    EXPECT_EQ(s.getInt("k"), 3);
}

TEST_F(PrefStoreTest, UnusableLocationRunsInMemory) {
    writeFile(dir.path / "plainfile", "x");
    fs::create_directory(dir.path / "folder");
    const fs::path places[] = {
        dir.path / "plainfile" / "prefs.sqlite",  // the parent is a file
        dir.path / "folder",                      // the path is a folder
    };
    for (const fs::path& p : places) {
        SCOPED_TRACE(p.string());
        Log::clear();
        PrefStore s;
        // false reports that nothing will be saved, not that the store is unusable: sets and reads
        // go on in memory, and flush returns false without dropping values.
        EXPECT_FALSE(s.open(p.string()));
        EXPECT_FALSE(s.isPersistent());
        EXPECT_TRUE(Log::contains("running in memory only"));
        s.setInt("coins", 5);
        s.setString("name", "n");
        EXPECT_EQ(s.getInt("coins"), 5);
        EXPECT_FALSE(s.flush());
        EXPECT_EQ(s.getString("name"), "n") << "reads still see the session's values";
    }
    EXPECT_TRUE(fs::is_directory(dir.path / "folder")) << "a folder must never be moved aside";
    EXPECT_EQ(readFile(dir.path / "plainfile"), "x");
}

TEST_F(PrefStoreTest, StoreWithoutAFileWorksInMemory) {
    PrefStore s;
    s.setInt("k", 2);
    EXPECT_EQ(s.getInt("k"), 2);
    EXPECT_FALSE(s.flush());
}

// Sets an environment variable, or unsets it when value is null, and puts the former state back on
// destruction. The environment belongs to the whole process, so a change left behind would reach
// later tests.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string, since the setenv below may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Not copied: the name must outlive this object, as the string literals passed below do.
    const char* name_;
    // Has no value when the variable was not set, which differs from set to an empty string: the
    // destructor unsets it in the first case and restores "" in the second.
    std::optional<std::string> old_;
};

TEST_F(PrefStoreTest, DefaultDataFolderFollowsXdgThenHome) {
    const std::string xdg = (dir.path / "xdg").string();
    const std::string home = (dir.path / "home").string();
    {
        ScopedEnv x("XDG_DATA_HOME", xdg.c_str());
        ScopedEnv h("HOME", home.c_str());
        EXPECT_EQ(PrefStore::defaultDataDir(), xdg + "/hornsnake");
        EXPECT_TRUE(fs::is_directory(xdg + "/hornsnake"));
    }
    // A null here unsets the variable. Unset, empty and relative values all fall back to HOME; the
    // cast gives the list one element type.
    for (const char* unusableXdg : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        ScopedEnv x("XDG_DATA_HOME", unusableXdg);
        ScopedEnv h("HOME", home.c_str());
        EXPECT_EQ(PrefStore::defaultDataDir(), home + "/.local/share/hornsnake");
        EXPECT_TRUE(fs::is_directory(home + "/.local/share/hornsnake"));
    }
}

}  // namespace
