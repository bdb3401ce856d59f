// The credential storage that keeps the account password out of the preference store.
#include "engine/store/credentials.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/files.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a folder named from the process id and the steady clock's tick count, so tests in
// one run, or in several at once, do not meet in the same credential file.
class CredentialFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = (fs::temp_directory_path() /
               ("hs_cred_" + std::to_string(::getpid()) + "_" +
                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count())))
                  .string();
        fs::create_directories(dir);
        file = (fs::path(dir) / engine::Credentials::kFileName).string();
    }
    void TearDown() override { fs::remove_all(dir); }
    // st starts zeroed, so a missing file gives mode 0 and cannot pass for 0600. The mask drops
    // the file type bits and keeps the permissions.
    mode_t Mode() const {
        struct stat st{};
        ::stat(file.c_str(), &st);
        return st.st_mode & 0777;
    }
    std::string dir, file;
};

// The value holds a quote and a backslash, so it comes back whole only if the file format escapes
// both. The second opening has to find it in what the first one left on disk.
TEST_F(CredentialFileTest, KeepsValuesAcrossOpeningsInAUserOnlyFile) {
    {
        auto s = engine::makeFileCredentialStore(dir);
        EXPECT_FALSE(s->get("password").has_value());
        EXPECT_TRUE(s->set("password", "s3cret\"with\\quotes"));
        EXPECT_TRUE(s->set("other", "x"));
    }
    EXPECT_EQ(Mode(), 0600u);
    auto again = engine::makeFileCredentialStore(dir);
    EXPECT_EQ(again->get("password").value_or(""), "s3cret\"with\\quotes");
    EXPECT_TRUE(again->remove("password"));
    EXPECT_FALSE(again->get("password").has_value());
    EXPECT_EQ(again->get("other").value_or(""), "x");
    // Neither the writes nor the removal may leave a temporary file beside the real one.
    EXPECT_FALSE(fs::exists(file + ".tmp"));
}

TEST_F(CredentialFileTest, AFileOthersCouldReadIsTakenBackToTheUser) {
    auto s = engine::makeFileCredentialStore(dir);
    ASSERT_TRUE(s->set("password", "p"));
    ::chmod(file.c_str(), 0644);
    // Reading alone has to restore the mode: nothing is set between the chmod to 0644 and the
    // check for 0600.
    EXPECT_EQ(s->get("password").value_or(""), "p");
    EXPECT_EQ(Mode(), 0600u);
}

TEST_F(CredentialFileTest, AnUnreadableFileIsNeverOverwritten) {
    {
        std::ofstream f(file);
        f << "not json {";
    }
    auto s = engine::makeFileCredentialStore(dir);
    EXPECT_FALSE(s->get("password").has_value());
    // A set has to fail here, because writing a fresh file would lose whatever the unparsable one
    // held. The text is compared afterwards to show it is untouched.
    EXPECT_FALSE(s->set("password", "new"));
    EXPECT_EQ(engine::readFile(file).value_or(""), "not json {");
}

TEST(Credentials, OpenPicksTheFileWithoutASessionBusAndRefusesUnknownModes) {
    std::string dir = (fs::temp_directory_path() / ("hs_cred_open_" + std::to_string(::getpid()))).string();
    fs::create_directories(dir);
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_FALSE(engine::Credentials::open(dir, "keyring"));
    EXPECT_EQ(engine::Credentials::store().kind(), "memory");
    // With no bus address in the environment even "secret-service" ends up on the file store, and
    // open() still reports success.
    for (const char* mode : {"auto", "secret-service", "file"}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(engine::Credentials::open(dir, mode));
        EXPECT_EQ(engine::Credentials::store().kind(), "file");
    }
    // The store is reached through static calls shared by the whole process, so it is reset before
    // its folder goes.
    engine::Credentials::reset();
    fs::remove_all(dir);
}

}  // namespace

namespace {

// Runs the tests below in a child with a session bus and an unlocked keyring of its own, so
// the desktop's keyring is never touched.
TEST(SecretService, KeepsThePasswordInAKeyringOfItsOwn) {
    if (std::getenv("HS_SECRET_CHILD") != nullptr) GTEST_SKIP() << "the parent runs this";
    if (::system("command -v dbus-run-session >/dev/null && command -v gnome-keyring-daemon >/dev/null") != 0)
        GTEST_SKIP() << "dbus-run-session or gnome-keyring-daemon is missing";
    // The child is this same test binary, started again with a filter for the test below.
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string report = (fs::temp_directory_path() / ("hs_secret_" + std::to_string(::getpid()) + ".xml")).string();
    // The child gets a fresh HOME, a private bus and a 120 second limit. The daemon prints its
    // environment settings, which export hands to the test; exec makes the binary's exit status
    // that of the shell.
    std::string cmd = "HS_SECRET_CHILD=1 HOME=$(mktemp -d) timeout 120 dbus-run-session -- sh -c '"
                      "export $(printf pw | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null); "
                      "exec \"" + self + "\" --gtest_filter=SecretServiceChild.* --gtest_also_run_disabled_tests --gtest_output=xml:" + report +
                      "' >/dev/null 2>&1";
    EXPECT_EQ(::system(cmd.c_str()), 0) << cmd;
    std::string xml = engine::readFile(report).value_or("");
    // Exit status 0 is not enough: a filter that matches nothing, or a skipped test, gives it too.
    // The report must name the test and call it completed.
    EXPECT_NE(xml.find("name=\"DISABLED_StoresReadsAndRemovesApartFromOtherDataFolders\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("result=\"completed\""), std::string::npos) << xml;
    EXPECT_EQ(xml.find("<failure"), std::string::npos) << xml;
    fs::remove(report);
}

// The DISABLED_ prefix keeps this out of ordinary runs; the parent passes the flag that runs it
// anyway.
TEST(SecretServiceChild, DISABLED_StoresReadsAndRemovesApartFromOtherDataFolders) {
    if (std::getenv("HS_SECRET_CHILD") == nullptr) GTEST_SKIP() << "runs in the child of SecretService";
    std::string a = (fs::temp_directory_path() / ("hs_sec_a_" + std::to_string(::getpid()))).string();
    std::string b = (fs::temp_directory_path() / ("hs_sec_b_" + std::to_string(::getpid()))).string();
    fs::create_directories(a);
    fs::create_directories(b);
    auto sa = engine::makeSecretServiceStore(a);
    auto sb = engine::makeSecretServiceStore(b);
    ASSERT_NE(sa, nullptr);
    ASSERT_NE(sb, nullptr);
    EXPECT_EQ(sa->kind(), "secret-service");
    ASSERT_TRUE(sa->set("password", "in-the-keyring"));
    EXPECT_EQ(sa->get("password").value_or(""), "in-the-keyring");
    // Both stores use one keyring and the same entry name, so only the data folder can keep them
    // apart.
    EXPECT_FALSE(sb->get("password").has_value());
    EXPECT_FALSE(fs::exists(fs::path(a) / engine::Credentials::kFileName));
    EXPECT_TRUE(sa->remove("password"));
    EXPECT_FALSE(sa->get("password").has_value());
    fs::remove_all(a);
    fs::remove_all(b);
}

}  // namespace
