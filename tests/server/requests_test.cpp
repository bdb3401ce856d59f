// Display name, user data and profile: what each takes, what each refuses, and that a
// session reaches only its own account.
#include "server_fixture.h"

namespace hornsnake::server::test {
namespace {

using nlohmann::json;

// An empty subclass gives these tests a suite name of their own, so the instantiation at the end
// runs them, and no others, once for each store.
class Requests : public ServerTest {};

// One player goes through all the cases, so an accepted name replaces the one before it. A
// well-formed string that breaks the naming rules gives InvalidDisplayName, while a body of the
// wrong shape, or one with broken text, gives InvalidRequest. The length is counted in characters
// and not in bytes: the 25 characters that are not ASCII take 59 bytes in UTF-8 and must still
// pass.
TEST_P(Requests, DisplayNamesOfOneTo25PrintableCharacters) {
  Player p = client_->join("d@hornsnake.test");
  struct Case {
    const char* what;
    // Raw text, so that the escapes and the lone surrogate reach the server exactly as written
    // here.
    std::string body;
    const char* error;  // empty: accepted
  } cases[] = {
      {"one character", R"({"display_name":"A"})", ""},
      {"25 characters", R"({"display_name":"ABCDEFGHIJKLMNOPQRSTUVWXY"})", ""},
      {"25 characters, not ASCII", R"({"display_name":"ŞşĞğÜüÖöÇçİıДжЯщ日本語한국어あいう"})", ""},
      {"spaces inside", R"({"display_name":"Big Horn"})", ""},
      {"empty", R"({"display_name":""})", "InvalidDisplayName"},
      {"26 characters", R"({"display_name":"ABCDEFGHIJKLMNOPQRSTUVWXYZ"})", "InvalidDisplayName"},
      {"a new line", R"({"display_name":"two\nlines"})", "InvalidDisplayName"},
      {"a NUL", R"({"display_name":"nul\u0000"})", "InvalidDisplayName"},
      {"a lone surrogate", R"({"display_name":"\ud800x"})", "InvalidRequest"},
      {"a number", R"({"display_name":12})", "InvalidRequest"},
      {"missing", R"({})", "InvalidRequest"},
      {"another player's id", R"({"display_name":"X","player_id":"0000000000000000"})", "InvalidRequest"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reply r = client_->post("/v1/display-name", c.body, p.token);
    if (*c.error == 0) {
      EXPECT_EQ(r.status, 200) << r.body;
      // The sent body is parsed again for the expected name, so both sides are compared decoded.
      // The profile read after it shows that the name was stored and not just echoed.
      EXPECT_EQ(r.body["display_name"], json::parse(c.body)["display_name"]);
      EXPECT_EQ(client_->get("/v1/players/" + p.id + "/profile", p.token).body["display_name"],
                r.body["display_name"]);
    } else {
      EXPECT_EQ(r.status, 400) << r.body;
      EXPECT_EQ(r.error(), c.error);
    }
  }
}

// The third post replaces TheName but must leave note as it was: a post changes the keys it
// carries and does not clear the others.
TEST_P(Requests, UserDataIsStoredWithItsPermission) {
  Player p = client_->join("u@hornsnake.test");
  EXPECT_EQ(client_->post("/v1/user-data", json{{"data", {{"TheName", "PLAYER4242"}}}, {"permission", "public"}}, p.token).status, 200);
  EXPECT_EQ(client_->post("/v1/user-data", json{{"data", {{"note", "mine"}}}, {"permission", "private"}}, p.token).status, 200);
  EXPECT_EQ(client_->post("/v1/user-data", json{{"data", {{"TheName", "PLAYER7"}}}, {"permission", "public"}}, p.token).status, 200);
  // A second store on the same database reads the rows directly, past the HTTP layer. The flag in
  // each pair is true for public and false for private.
  std::unique_ptr<Store> store = openStore(db_->url());
  EXPECT_EQ(store->userData(p.id, "TheName"), std::make_pair(std::string("PLAYER7"), true));
  EXPECT_EQ(store->userData(p.id, "note"), std::make_pair(std::string("mine"), false));
}

TEST_P(Requests, BadUserDataIsRefused) {
  Player p = client_->join("b@hornsnake.test");
  json elevenKeys = json::object();
  // Each key and value would pass alone, so only their number can be the reason for refusal.
  for (int i = 0; i < 11; ++i) elevenKeys["k" + std::to_string(i)] = "v";
  struct Case {
    const char* what;
    json body;
    // InvalidRequest stands for a wrong shape: data missing or not an object, or a field the
    // request does not know. InvalidUserData stands for a right shape with contents that break a
    // rule.
    const char* error;
  } cases[] = {
      {"no data", json{{"permission", "public"}}, "InvalidRequest"},
      {"data a list", json{{"data", {"TheName"}}}, "InvalidRequest"},
      {"empty data", json{{"data", json::object()}}, "InvalidUserData"},
      {"eleven keys", json{{"data", elevenKeys}}, "InvalidUserData"},
      {"value a number", json{{"data", {{"TheName", 5}}}}, "InvalidUserData"},
      {"value too long", json{{"data", {{"TheName", std::string(1001, 'x')}}}}, "InvalidUserData"},
      {"key with a space", json{{"data", {{"The Name", "x"}}}}, "InvalidUserData"},
      {"unknown permission", json{{"data", {{"TheName", "x"}}}, {"permission", "everyone"}}, "InvalidUserData"},
      {"unknown field", json{{"data", {{"TheName", "x"}}}, {"owner", "someone"}}, "InvalidRequest"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reply r = client_->post("/v1/user-data", c.body, p.token);
    EXPECT_EQ(r.status, 400) << r.body;
    EXPECT_EQ(r.error(), c.error);
  }
  // Several of the refused bodies carried TheName, so finding no such row shows that none of them
  // was stored in part.
  EXPECT_FALSE(openStore(db_->url())->userData(p.id, "TheName"));
}

TEST_P(Requests, ASessionReachesOnlyItsOwnAccount) {
  Player a = client_->join("a@hornsnake.test");
  Player b = client_->join("b@hornsnake.test");
  ASSERT_EQ(client_->post("/v1/display-name", json{{"display_name", "Bee"}}, b.token).status, 200);
  ASSERT_EQ(client_->post("/v1/display-name", json{{"display_name", "Ace"}}, a.token).status, 200);
  // Only A posts a statistic. B has none, so any value found for B later could only come from A's
  // session.
  ASSERT_EQ(client_->postStatistic(a, "snake_tournaments", 3).status, 200);

  Reply other = client_->get("/v1/players/" + b.id + "/profile", a.token);
  EXPECT_EQ(other.status, 403);
  EXPECT_EQ(other.error(), "NotAuthorized");
  // The account comes from the token alone. A body that names a player is refused outright, and
  // not applied to the caller instead.
  Reply statistic = client_->post(
      "/v1/statistics", json{{"player_id", b.id}, {"statistics", {{{"name", "snake_tournaments"}, {"value", 9}}}}}, a.token);
  EXPECT_EQ(statistic.error(), "InvalidRequest");

  Reply own = client_->get("/v1/players/" + b.id + "/profile", b.token);
  EXPECT_EQ(own.body["display_name"], "Bee");
  std::unique_ptr<Store> store = openStore(db_->url());
  EXPECT_FALSE(store->statistic(b.id, "snake_tournaments"));
  // This statistic keeps the highest value, so a 9 credited to A by mistake would have replaced
  // the 3.
  EXPECT_EQ(store->statistic(a.id, "snake_tournaments"), 3);
}

TEST_P(Requests, ProfileLocationsComeFromTheLoginAddress) {
  // Loopback is private: without a default country the profile has no location.
  Player none = client_->join("n@hornsnake.test");
  Reply bare = client_->get("/v1/players/" + none.id + "/profile", none.token);
  EXPECT_EQ(bare.status, 200);
  EXPECT_EQ(bare.body["locations"], json::array());

  // The restart keeps the database, so the account is still there. The player has to log in again
  // because the location is settled at login.
  restart([](ServerConfig& c) { c.defaultCountry = "TR"; });
  Reply login = client_->login("n@hornsnake.test");
  const std::string token = login.body["session_token"];
  Reply located = client_->get("/v1/players/" + none.id + "/profile", token);
  EXPECT_EQ(located.body["locations"], json::parse(R"([{"country_code":"TR"}])"));
  // The answer is the same 403 as for another player's id, so it does not tell whether such an
  // account exists.
  EXPECT_EQ(client_->get("/v1/players/0000000000000000/profile", token).status, 403);
}

INSTANTIATE_TEST_SUITE_P(Stores, Requests, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), storeName);

}  // namespace
}  // namespace hornsnake::server::test
