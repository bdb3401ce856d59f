// Registration, login, throttling and sessions, against both stores.
#include "crypto.h"
#include "server_fixture.h"

namespace hornsnake::server::test {
namespace {

using nlohmann::json;

// Each TEST_P below runs once for each store kind listed in the instantiation at the end.
class Accounts : public ServerTest {};

struct RegisterCase {
  const char* what;
  // Kept as raw text and not as a json value, because some cases send a body that does not parse.
  std::string body;
  int status;
  const char* error;
};

TEST_P(Accounts, RegisterAnswersEachInput) {
  // Gives the two conflict cases an address to collide with. All cases share this one server, so
  // the later ones use an address that is never registered, and a conflict cannot hide the error
  // they expect.
  ASSERT_EQ(client_->registerAccount("taken@hornsnake.test").status, 200);
  const RegisterCase cases[] = {
      {"new account", R"({"title_id":"1A2B3","email":"new@hornsnake.test","password":"Abc123xyz789Qw"})", 200, ""},
      {"e-mail taken", R"({"title_id":"1A2B3","email":"taken@hornsnake.test","password":"secret-pass"})", 409, "EmailAddressNotAvailable"},
      {"taken in other case", R"({"title_id":"1A2B3","email":"TAKEN@Hornsnake.Test","password":"secret-pass"})", 409, "EmailAddressNotAvailable"},
      {"other title", R"({"title_id":"FFFFF","email":"b@hornsnake.test","password":"secret-pass"})", 400, "InvalidTitleId"},
      {"no title", R"({"email":"b@hornsnake.test","password":"secret-pass"})", 400, "InvalidRequest"},
      {"no @", R"({"title_id":"1A2B3","email":"hornsnake.test","password":"secret-pass"})", 400, "InvalidEmailAddress"},
      {"empty e-mail", R"({"title_id":"1A2B3","email":"","password":"secret-pass"})", 400, "InvalidEmailAddress"},
      {"space in e-mail", R"({"title_id":"1A2B3","email":"a b@hornsnake.test","password":"secret-pass"})", 400, "InvalidEmailAddress"},
      {"short password", R"({"title_id":"1A2B3","email":"b@hornsnake.test","password":"abc"})", 400, "InvalidPassword"},
      {"password a number", R"({"title_id":"1A2B3","email":"b@hornsnake.test","password":123456})", 400, "InvalidRequest"},
      {"unknown field", R"({"title_id":"1A2B3","email":"b@hornsnake.test","password":"secret-pass","display_name":"x"})", 400, "InvalidRequest"},
      {"not JSON", R"({"title_id":)", 400, "InvalidRequest"},
      {"not an object", R"(["1A2B3"])", 400, "InvalidRequest"},
  };
  for (const RegisterCase& c : cases) {
    SCOPED_TRACE(c.what);
    Reply r = client_->post("/v1/register", c.body);
    EXPECT_EQ(r.status, c.status) << r.body;
    if (c.status == 200) {
      EXPECT_EQ(r.body["player_id"].get<std::string>().size(), 16u);
    } else {
      EXPECT_EQ(r.error(), c.error);
      // A refusal carries a readable message beside its code.
      EXPECT_FALSE(r.body.value("message", "").empty());
    }
  }
}

TEST_P(Accounts, LoginRightAndWrong) {
  Reply reg = client_->registerAccount("p@hornsnake.test", "right-password");
  ASSERT_EQ(reg.status, 200);
  // A wrong password and an unknown e-mail get the same status and code, so the answer does not
  // reveal which addresses have accounts. The failing rows come first and have to stay below the
  // throttling limits, or the right ones would be refused as well.
  struct Case {
    const char* what;
    std::string title, email, password;
    int status;
    const char* error;
  } cases[] = {
      {"wrong password", kTitle, "p@hornsnake.test", "wrong-password", 401, "InvalidEmailOrPassword"},
      {"unknown e-mail", kTitle, "q@hornsnake.test", "right-password", 401, "InvalidEmailOrPassword"},
      {"empty credentials", kTitle, "", "", 401, "InvalidEmailOrPassword"},
      {"other title", "ABCDE", "p@hornsnake.test", "right-password", 400, "InvalidTitleId"},
      {"right", kTitle, "p@hornsnake.test", "right-password", 200, ""},
      {"right, e-mail in capitals", kTitle, "P@HORNSNAKE.TEST", "right-password", 200, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reply r = client_->post("/v1/login", json{{"title_id", c.title}, {"email", c.email}, {"password", c.password}});
    EXPECT_EQ(r.status, c.status) << r.body;
    if (c.status != 200) {
      EXPECT_EQ(r.error(), c.error);
      continue;
    }
    EXPECT_EQ(r.body["player_id"], reg.body["player_id"]);
    // 32 bytes take 43 base64 characters without padding, as 256 / 6 is 42.67, rounded up.
    EXPECT_EQ(r.body["session_token"].get<std::string>().size(), 43u);  // 256 bits, base64
    EXPECT_EQ(r.body["expires_in"], config_.sessionSeconds);
  }
}

TEST_P(Accounts, OnlyTheFirstLoginIsNewlyCreated) {
  ASSERT_EQ(client_->registerAccount("n@hornsnake.test").status, 200);
  Reply first = client_->login("n@hornsnake.test");
  Reply second = client_->login("n@hornsnake.test");
  EXPECT_EQ(first.body["newly_created"], true);
  EXPECT_EQ(second.body["newly_created"], false);
  // A second login opens a session of its own and does not hand out the first token again.
  EXPECT_NE(first.body["session_token"], second.body["session_token"]);
}

TEST_P(Accounts, PasswordsAndTokensAreNotStoredInTheClear) {
  const std::string password = "Very-Secret-42";
  ASSERT_EQ(client_->registerAccount("c@hornsnake.test", password).status, 200);
  Reply login = client_->login("c@hornsnake.test", password);
  // Opens the same database a second time to look at what was really written, past the server's
  // answers.
  std::unique_ptr<Store> store = openStore(db_->url());
  auto account = store->findAccountByEmail("c@hornsnake.test");
  ASSERT_TRUE(account);
  // Searching backwards from position 0 can only match at the very start, so this is a prefix
  // test.
  EXPECT_EQ(account->passwordHash.rfind("$argon2id$", 0), 0u) << account->passwordHash;
  EXPECT_EQ(account->passwordHash.find(password), std::string::npos);
  const std::string token = login.body["session_token"];
  EXPECT_FALSE(store->findSession(token)) << "the token itself is a key of the store";
  // Sessions are keyed by the digest of the token, so a lookup has to hash the token first.
  EXPECT_TRUE(store->findSession(tokenDigest(token)));
}

TEST_P(Accounts, FailedLoginsAreThrottledPerAccount) {
  ASSERT_EQ(client_->registerAccount("t@hornsnake.test", "right-password").status, 200);
  // Uses up exactly the allowed failures; each of them is still answered as a wrong password, and
  // only the next attempt is throttled.
  for (int i = 0; i < config_.loginFailuresPerAccount; ++i)
    EXPECT_EQ(client_->login("t@hornsnake.test", "guess-" + std::to_string(i)).error(), "InvalidEmailOrPassword");
  // Once throttled even the right password waits for the window to pass.
  EXPECT_EQ(client_->login("t@hornsnake.test", "right-password").error(), "TooManyLoginAttempts");
  // The capital letter leads to the same account and therefore to the same count of failures.
  EXPECT_EQ(client_->login("T@hornsnake.test", "right-password").status, 429);
  // One second past the window, so that no failure from the loop counts any more.
  advance(config_.loginFailureWindowSeconds + 1);
  EXPECT_EQ(client_->login("t@hornsnake.test", "right-password").status, 200);
  // A success clears the count.
  for (int i = 0; i + 1 < config_.loginFailuresPerAccount; ++i)
    client_->login("t@hornsnake.test", "guess");
  // One failure fewer than the limit leaves the account open, so the right password is accepted.
  EXPECT_EQ(client_->login("t@hornsnake.test", "right-password").status, 200);
  EXPECT_EQ(client_->login("t@hornsnake.test", "guess").status, 401);
}

TEST_P(Accounts, FailedLoginsAreThrottledPerAddress) {
  // The account limit is raised out of reach, so that only the count per address can cause the
  // refusal.
  restart([](ServerConfig& c) {
    c.loginFailuresPerAccount = 100;
    c.loginFailuresPerAddress = 3;
  });
  ASSERT_EQ(client_->registerAccount("own@hornsnake.test").status, 200);
  // Each failure names a different account, so no single account collects more than one.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(client_->login("victim" + std::to_string(i) + "@hornsnake.test").status, 401);
  // The same address can no longer try any account, its own included.
  EXPECT_EQ(client_->login("own@hornsnake.test").error(), "TooManyLoginAttempts");
  advance(config_.loginFailureWindowSeconds + 1);
  EXPECT_EQ(client_->login("own@hornsnake.test").status, 200);
}

TEST_P(Accounts, SessionsEndAndUnknownTokensAreRefused) {
  Player p = client_->join("s@hornsnake.test");
  const json name = {{"display_name", "Snake"}};
  EXPECT_EQ(client_->post("/v1/display-name", name, p.token).status, 200);
  // The last case keeps 42 of the 43 characters and swaps the final one, so the token has the
  // right length and differs in one place. It picks B if that character is already A, as it would
  // otherwise equal the valid token.
  struct Case {
    const char* what;
    std::string token;
    const char* error;
  } cases[] = {
      {"no token", "", "NotAuthenticated"},
      {"made-up token", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "NotAuthenticated"},
      {"token with a character changed", p.token.substr(0, 42) + (p.token[42] == 'A' ? "B" : "A"), "NotAuthenticated"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reply r = client_->post("/v1/display-name", name, c.token);
    EXPECT_EQ(r.status, 401);
    EXPECT_EQ(r.error(), c.error);
  }
  // The session works one second before its end and is over when the full time has passed. The
  // request in between does not prolong it, or the next one would still succeed.
  advance(config_.sessionSeconds - 1);
  EXPECT_EQ(client_->post("/v1/display-name", name, p.token).status, 200);
  advance(1);
  Reply expired = client_->post("/v1/display-name", name, p.token);
  EXPECT_EQ(expired.status, 401);
  // An expired token gets another code than an unknown one, so a client can tell that it has to
  // log in again.
  EXPECT_EQ(expired.error(), "SessionExpired");
  EXPECT_EQ(client_->leaderboard(p, "snake_tournaments").error(), "SessionExpired");
  // A new login gives a working session again.
  Reply again = client_->login("s@hornsnake.test");
  EXPECT_EQ(client_->post("/v1/display-name", name, again.body["session_token"]).status, 200);
}

TEST_P(Accounts, SessionsSurviveARestart) {
  Player p = client_->join("r@hornsnake.test");
  // No setting changes here. The old token must still work, which it can only do if sessions live
  // in the store and not in the server's memory.
  restart([](ServerConfig&) {});
  EXPECT_EQ(client_->post("/v1/display-name", json{{"display_name", "Back"}}, p.token).status, 200);
}

// GoogleTest runs a TEST_P body only for the values supplied here, so a new store kind has to be
// added to this list to be covered.
INSTANTIATE_TEST_SUITE_P(Stores, Accounts, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), storeName);

}  // namespace
}  // namespace hornsnake::server::test
