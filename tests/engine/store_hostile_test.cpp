// Profiles that another program, a hand edit or a locked-down machine left behind.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/store/pref_store.h"
#include "store_test_util.h"

namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::PrefStore;

// Runs SQL on the file through a connection of its own, as another program would.
void rawSql(const fs::path& p, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    char* msg = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "");
    sqlite3_free(msg);
    sqlite3_close(db);
}

struct HostileProfile : ::testing::Test {
    store_test::TempDir dir;
    fs::path path = dir.path / "prefs.sqlite";
    void SetUp() override {
        Log::clear();
        // Nothing flushes here: s is destroyed when SetUp returns and saves its pending values
        // then, so a test starts from a closed file holding coins and name.
        PrefStore s;
        ASSERT_TRUE(s.open(path.string()));
        s.setInt("coins", 777);
        s.setString("name", "Ayse");
    }
};

}  // namespace

TEST_F(HostileProfile, ValuesOfTheWrongKindReadAsTheirDefaultWithAWarning) {
    // The second column of a row is its type (1 int, 2 float, 3 string), and one value column for
    // each type follows in that order. 4294967296 is 2^32: cut to 32 bits it would read as 0, so
    // getting the default 50 shows that the range is checked.
    struct Case {
        const char* what;
        const char* sql;
        const char* key;
    } cases[] = {
        {"text in an int", "INSERT OR REPLACE INTO prefs VALUES('coins', 1, 'lots', NULL, NULL)", "coins"},
        {"real in an int", "INSERT OR REPLACE INTO prefs VALUES('coins', 1, 2.5, NULL, NULL)", "coins"},
        {"int beyond 32 bits", "INSERT OR REPLACE INTO prefs VALUES('coins', 1, 4294967296, NULL, NULL)", "coins"},
        {"text in a float", "INSERT OR REPLACE INTO prefs VALUES('progress', 2, NULL, 'half', NULL)", "progress"},
        {"blob in a string", "INSERT OR REPLACE INTO prefs VALUES('name', 3, NULL, NULL, x'00ff')", "name"},
        {"unknown type", "INSERT OR REPLACE INTO prefs VALUES('coins', 9, 5, NULL, NULL)", "coins"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rawSql(path, c.sql);
        // coins comes up in four cases, so a warning kept from an earlier one could satisfy the
        // check below.
        Log::clear();
        PrefStore s;
        ASSERT_TRUE(s.open(path.string()));
        EXPECT_FALSE(s.hasKey(c.key));
        EXPECT_EQ(s.getInt(c.key, 50), 50);
        EXPECT_EQ(s.getFloat(c.key, 0.25f), 0.25f);
        EXPECT_EQ(s.getString(c.key, "dflt"), "dflt");
        EXPECT_TRUE(Log::contains(std::string("key \"") + c.key + "\" has a value this version cannot read"));
    }
    // Merely opening and closing the store must not turn the bad row into a readable one: the
    // second open still gives 50.
    rawSql(path, "INSERT OR REPLACE INTO prefs VALUES('coins', 1, 'lots', NULL, NULL)");
    { PrefStore s; ASSERT_TRUE(s.open(path.string())); }
    PrefStore again;
    ASSERT_TRUE(again.open(path.string()));
    EXPECT_EQ(again.getInt("coins", 50), 50);
}

TEST_F(HostileProfile, InvalidUtf8InStoredTextIsReplacedWhenRead) {
    // CAST from a blob puts raw bytes into a text column. After 'A' (41), f4 90 80 80 would encode
    // U+110000, past the last code point U+10FFFF, and the whole group becomes one U+FFFD. The
    // key's ed after 'k' starts a three-byte character that never comes, so the row is found under
    // k plus U+FFFD.
    rawSql(path, "INSERT OR REPLACE INTO prefs VALUES('playerName', 3, NULL, NULL, CAST(x'41f4908080' AS TEXT));"
                 "INSERT OR REPLACE INTO prefs VALUES(CAST(x'6bed' AS TEXT), 1, 3, NULL, NULL)");
    PrefStore s;
    ASSERT_TRUE(s.open(path.string()));
    EXPECT_EQ(s.getString("playerName"), "A\xef\xbf\xbd");
    EXPECT_EQ(s.getInt("k\xef\xbf\xbd"), 3);
}

// A profile the player may read but not change, in a folder they may not change either (as on
// a read-only mount). Run as an ordinary user, since root may write anywhere.
TEST_F(HostileProfile, ReadOnlyProfileInAReadOnlyFolderLoadsAndRunsInMemory) {
    fs::path folder = dir.path / "ro";
    fs::create_directory(folder);
    fs::path file = folder / "prefs.sqlite";
    fs::copy_file(path, file);
    // The child may run as another user, who has to pass through the temporary folder to reach the
    // file.
    chmod(dir.path.c_str(), 0755);
    chmod(file.c_str(), 0444);
    chmod(folder.c_str(), 0555);

    // The child can give up root without changing the parent. It reports by exit code because a
    // gtest failure recorded there would not reach the parent.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: once the user is no longer root, setgid would be refused.
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        Log::setConsole(false);
        Log::clear();
        PrefStore s;
        bool persistent = s.open(file.string());
        if (persistent) _exit(11);
        if (s.getInt("coins") != 777 || s.getString("name") != "Ayse") _exit(12);
        if (!Log::contains("is read-only; running in memory only")) _exit(13);
        if (Log::contains("unreadable")) _exit(14);
        s.setInt("coins", 1);
        if (s.getInt("coins") != 1) _exit(15);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Unlocked before the assertions, since a failed ASSERT returns at once and would leave the
    // folder unwritable.
    chmod(folder.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 no user to switch to, 11 claimed to save, 12 values lost, "
                                         "13 not said, 14 called unreadable, 15 memory lost the write";
    EXPECT_TRUE(fs::exists(file)) << "never moved aside";
    EXPECT_EQ(store_test::integrityOf(file), "ok");
}
