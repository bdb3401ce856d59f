// The automatic backend account against the real server on loopback.
#include <regex>

#include "backend_fixture.h"

namespace backend_test {
namespace {

using engine::Log;

// True when every login control can be used. An empty list counts as locked, or a scene that
// failed to fill it would pass as unlocked.
bool Unlocked(BackendManager& bm) {
    for (auto* b : bm.loginItems)
        if (!b->interactable) return false;
    return !bm.loginItems.empty();
}

class BackendAccountTest : public BackendGame {};

// Follows one first start to its end: the login without credentials fails, the registration
// succeeds, and a second login unlocks the controls. "Registered" is written once the user data
// has been stored, so most of the checks wait for that key.
TEST_F(BackendAccountTest, FirstStartRegistersThenTheSecondLoginUnlocksTheControls) {
    StartGame();
    game->step();
    EXPECT_FALSE(Unlocked(manager()));
    ASSERT_TRUE(WaitForLog("The player's country is: DE"));
    ASSERT_TRUE(WaitFor([] { return Prefs::HasKey("Registered"); }));

    // The start-up login left before the registration answered, with no credentials.
    ASSERT_GE(sent().size(), 2u);
    EXPECT_EQ(sent()[0], "register");
    EXPECT_EQ(sent()[1], "login");
    EXPECT_TRUE(Log::contains("Email or Password isn't correct the e-mail address or the password is not correct"));
    EXPECT_TRUE(Log::contains("new account"));
    EXPECT_TRUE(Log::contains("Title Display name updated successfully"));
    EXPECT_TRUE(Log::contains("Data updated successfull "));

    std::string name = Prefs::GetString("PlayerName");
    EXPECT_TRUE(std::regex_match(name, std::regex("PLAYER[0-9]{3,4}"))) << name;
    // Skips the six letters of "PLAYER", so "PLAYER100" gives 100, the lowest number allowed.
    int number = std::stoi(name.substr(6));
    EXPECT_GE(number, 100);
    EXPECT_LE(number, 9998);
    std::string email = Prefs::GetString("Email");
    EXPECT_TRUE(std::regex_match(email, std::regex("[a-zA-Z0-9]{10,14}@players\\.hornsnake\\.test"))) << email;
    EXPECT_FALSE(Prefs::GetString("id").empty());
    EXPECT_EQ(Prefs::GetString("countryCode"), "DE");
    // The default of -1 makes a missing key fail, where a default of 0 would pass for the expected
    // value.
    EXPECT_EQ(Prefs::GetInt("LOGIN_TYPE", -1), 0);

    // The password lives in the credential storage, of this installation alone.
    EXPECT_FALSE(Prefs::HasKey("password"));
    std::optional<std::string> password = engine::Credentials::store().get("password");
    ASSERT_TRUE(password.has_value());
    EXPECT_GE(password->size(), 16u);
    EXPECT_FALSE(Log::contains(*password));

    EXPECT_TRUE(Unlocked(manager()));
    EXPECT_TRUE(engine::online::Backend::client().isLoggedIn());
    EXPECT_EQ(manager().inputName->text(), name);
    // The longest generated name, such as "PLAYER9998", has exactly 10 characters and just fits.
    EXPECT_EQ(manager().inputName->characterLimit, 10);
}

TEST_F(BackendAccountTest, AStartWhileRegisteredLogsInWithTheStoredCredentials) {
    StartGame();
    // Both keys must be there before the restart, or the second start would run with a profile the
    // first was still writing.
    ASSERT_TRUE(WaitFor([] { return Prefs::HasKey("Registered") && Prefs::HasKey("countryCode"); }));
    std::string id = Prefs::GetString("id");
    std::string email = Prefs::GetString("Email");
    std::string name = Prefs::GetString("PlayerName");

    // From here on the record of requests and the log hold the second start alone, which gives the
    // counts of 0 registrations and 1 login their meaning.
    engine::online::Backend::client().clearSentRequests();
    Log::clear();
    RestartScene();
    game->step();
    EXPECT_FALSE(Unlocked(manager()));
    ASSERT_TRUE(WaitForLog("existing account"));
    ASSERT_TRUE(WaitFor([&] { return Unlocked(manager()); }));
    EXPECT_TRUE(Log::contains("Login: " + email));
    EXPECT_EQ(SentCount("register"), 0u);
    EXPECT_EQ(SentCount("login"), 1u);
    EXPECT_EQ(Prefs::GetString("id"), id);
    EXPECT_EQ(Prefs::GetString("PlayerName"), name);
    EXPECT_EQ(manager().inputName->text(), name);
}

// Only the user data is refused, so the account exists and its login unlocks the controls, yet
// "Registered" is missing. The next start goes by that key alone and registers again, replacing
// the address, the password and the id.
TEST_F(BackendAccountTest, FailedUserDataLeavesUnregisteredAndTheNextStartMakesANewAccount) {
    proxy_->refuse = {"/v1/user-data"};
    StartGame();
    ASSERT_TRUE(WaitForLog("Data updated error storage is down"));
    ASSERT_TRUE(WaitFor([&] { return Unlocked(manager()); }));
    EXPECT_FALSE(Prefs::HasKey("Registered"));
    std::string firstEmail = Prefs::GetString("Email");
    std::string firstId = Prefs::GetString("id");
    std::string firstPassword = engine::Credentials::store().get("password").value_or("");

    // The fault has to be lifted before the scene restarts, because start-up sends its requests at
    // once.
    proxy_->refuse.clear();
    engine::online::Backend::client().clearSentRequests();
    RestartScene();
    ASSERT_TRUE(WaitFor([] { return Prefs::HasKey("Registered"); }));
    // Waits for a different id, since the old one stays in the profile until the new account has
    // logged in.
    ASSERT_TRUE(WaitFor([&] { return Prefs::GetString("id") != firstId && Unlocked(manager()); }));
    EXPECT_EQ(SentCount("register"), 1u);
    EXPECT_NE(Prefs::GetString("Email"), firstEmail);
    EXPECT_NE(engine::Credentials::store().get("password").value_or(""), firstPassword);
    EXPECT_TRUE(std::regex_match(Prefs::GetString("PlayerName"), std::regex("PLAYER[0-9]{3,4}")));
}

TEST_F(BackendAccountTest, AFailedRegistrationStoresNothing) {
    proxy_->refuse = {"/v1/register"};
    StartGame();
    ASSERT_TRUE(WaitForLog("Email or Password isn't correct "));
    // That something was not stored cannot be waited for, so late answers get half a second to
    // land first.
    Settle();
    EXPECT_FALSE(Prefs::HasKey("Email"));
    EXPECT_FALSE(Prefs::HasKey("id"));
    EXPECT_FALSE(Prefs::HasKey("Registered"));
    EXPECT_FALSE(engine::Credentials::store().get("password").has_value());
    EXPECT_FALSE(Unlocked(manager()));
}

// Name changes: a refused display name still saves "TheName" and marks the account.
struct NameCase {
    const char* label;
    const char* refused;  // path the backend refuses, or ""
    bool nameKept;        // "PlayerName" becomes the typed name
    bool registered;
    const char* log;
};

class NameChangeTest : public BackendGame, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameChangeTest, SavesWhatTheBackendAccepts) {
    const NameCase& c = GetParam();
    StartGame();
    ASSERT_TRUE(WaitFor([&] { return Prefs::HasKey("Registered") && Unlocked(manager()); }));
    std::string oldName = Prefs::GetString("PlayerName");
    // Start-up has already set this key. Deleting it lets each case show whether the name change
    // writes it again.
    Prefs::DeleteKey("Registered");
    proxy_->refuse = {};
    // An empty entry must not go in: the proxy compares by prefix, and an empty prefix would match
    // every path.
    if (*c.refused) proxy_->refuse.insert(c.refused);
    // Start-up logs the same success line, which would otherwise satisfy the check below before
    // the name is changed.
    Log::clear();

    ASSERT_TRUE(game->press("Canvas/MainMenu/LeaderboardButton"));
    manager().inputName->setText("");  // the player clears the field and types
    ASSERT_TRUE(manager().inputName->typeAndEnd("Anaconda_Queen"));  // cut to 10 by the field
    EXPECT_EQ(manager().inputName->text(), "Anaconda_Q");
    ASSERT_TRUE(game->press("Canvas/LeaderboardScreen/Window/SaveNameButton"));
    EXPECT_TRUE(manager().loaderName->activeSelf());
    // The loader is on while the change is under way. Once it goes off, Settle lets a remaining
    // answer arrive before the stored keys are read.
    ASSERT_TRUE(WaitFor([&] { return !manager().loaderName->activeSelf(); }));
    Settle();
    EXPECT_TRUE(Log::contains(c.log)) << c.log;
    EXPECT_EQ(Prefs::GetString("PlayerName"), c.nameKept ? "Anaconda_Q" : oldName);
    // The two answers are kept apart: a refused name still leaves the account marked, and refused
    // user data still leaves the new name saved.
    EXPECT_EQ(Prefs::HasKey("Registered"), c.registered);
}

// The labels become part of the test names, for which GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Backend, NameChangeTest,
    ::testing::Values(NameCase{"accepted", "", true, true, "Title Display name updated successfully"},
                      NameCase{"name_refused", "/v1/display-name", false, true,
                               "Title Display name updated errorServiceUnavailable"},
                      NameCase{"data_refused", "/v1/user-data", true, false, "Data updated error storage is down"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(BackendAccountTest, APasswordAnOlderInstallLeftInThePreferencesIsReadAndMoved) {
    StartGame();
    ASSERT_TRUE(WaitFor([&] { return Prefs::HasKey("Registered") && Unlocked(manager()); }));
    // Throws if nothing is stored, which ends the test here before it can compare two empty
    // passwords.
    std::string password = engine::Credentials::store().get("password").value();
    // What an older install kept: the password in the preference store, nothing protected.
    engine::Credentials::store().remove("password");
    Prefs::SetString("password", password);

    Log::clear();
    RestartScene();
    ASSERT_TRUE(WaitForLog("existing account"));
    // The old copy must be gone as well as the new one present, or the password would stay
    // readable in the preferences.
    EXPECT_FALSE(Prefs::HasKey("password"));
    EXPECT_EQ(engine::Credentials::store().get("password").value_or(""), password);
}

TEST_F(BackendAccountTest, WithoutAServerTheControlsStayLockedAndNothingIsStored) {
    // Must come before StartGame, since the scene takes up the backend when it starts. It replaces
    // the client that SetUp pointed at the proxy.
    engine::online::Backend::use(engine::online::makeHttpGameBackend(""));
    StartGame();
    ASSERT_TRUE(WaitForLog("Email or Password isn't correct no backend address is set"));
    Settle(0.2);
    EXPECT_FALSE(Unlocked(manager()));
    EXPECT_FALSE(Prefs::HasKey("Email"));
    EXPECT_FALSE(Prefs::HasKey("Registered"));
}

}  // namespace
}  // namespace backend_test
