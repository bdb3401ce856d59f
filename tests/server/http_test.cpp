// What the HTTP side adds: the body limit, error bodies for every refusal, the access
// log, and the client address behind trusted proxies.
#include "geo.h"
#include "server_fixture.h"

namespace hornsnake::server::test {
namespace {

using nlohmann::json;

// Adds nothing to the fixture; it gives these tests their own suite name, run on the SQLite store
// only.
class Http : public ServerTest {};

// The requests are sent while the table is being initialised, so all the replies are in before the
// loop checks the first. Each refusal must carry its status, a fixed error name and a message,
// whose wording is left open.
TEST_P(Http, RefusalsAreJsonWithAnErrorName) {
  Player p = client_->join("h@hornsnake.test");
  // Well-formed JSON, so only its size can be refused: the wrapper adds 19 bytes to a string that
  // already fills the whole limit.
  std::string huge = R"({"display_name":")" + std::string(config_.maxBodyBytes, 'x') + R"("})";
  struct Case {
    const char* what;
    Reply reply;
    int status;
    const char* error;
  } cases[] = {
      {"body over the limit", client_->post("/v1/display-name", huge, p.token), 413, "RequestTooLarge"},
      {"unknown path", client_->get("/v2/leaderboards/x", p.token), 404, "NotFound"},
      {"wrong method", client_->get("/v1/statistics", p.token), 405, "MethodNotAllowed"},
      {"statistic not UTF-8", client_->get("/v1/leaderboards/%FF%FE", p.token), 400, "UnknownStatistic"},
      {"token not bearer", client_->post("/v1/display-name", std::string(R"({"display_name":"x"})"), ""), 401, "NotAuthenticated"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.reply.status, c.status) << c.reply.body;
    EXPECT_EQ(c.reply.error(), c.error);
    EXPECT_TRUE(c.reply.body["message"].is_string());
  }
  // The counterpart to the refusals: no token is sent, and the entire body is compared, so an
  // added field would fail here.
  EXPECT_EQ(client_->get("/v1/health").body, json({{"status", "ok"}}));
}

// Sends the secrets by every route used here: e-mail and password in bodies, the token in a
// header. It then checks that the requests were logged and that none of these strings was.
TEST_P(Http, TheAccessLogHoldsNoSecrets) {
  const std::string email = "secret.person@hornsnake.test", password = "Pass-Word-Hidden";
  ASSERT_EQ(client_->registerAccount(email, password).status, 200);
  Reply login = client_->login(email, password);
  const std::string token = login.body["session_token"];
  // The reply is ignored; this call is here to produce the 401 line looked for below.
  client_->login(email, "Wrong-Password-Hidden");
  client_->post("/v1/display-name", json{{"display_name", "Logged"}}, token);
  client_->get("/v1/leaderboards/snake_tournaments?start=0&max=5", token);
  client_->get("/v1/players/" + login.body["player_id"].get<std::string>() + "/profile", token);
  server_.reset();  // flushes and closes the log
  const std::string log = accessLog();
  EXPECT_NE(log.find("POST /v1/login 200"), std::string::npos) << log;
  EXPECT_NE(log.find("POST /v1/login 401"), std::string::npos) << log;
  // The request had a query string, but the status must follow the path directly, so the query is
  // not logged.
  EXPECT_NE(log.find("GET /v1/leaderboards/snake_tournaments 200"), std::string::npos) << log;
  // The part of the e-mail before the @ is searched for on its own too, which catches an address
  // logged in shortened form.
  for (const std::string& secret : {email, std::string("secret.person"), password,
                                    std::string("Wrong-Password-Hidden"), token})
    EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in\n" << log;
}

TEST_P(Http, ForwardedAddressesAreBelievedOnlyFromTrustedProxies) {
  // Logs in with the given header and returns the country of the first location on the player's
  // profile, or an empty string when there is none. server_ and client_ are read anew on each
  // call, so the lambda still works after restart() has changed the server.
  auto countryAfterLogin = [&](const std::string& forwardedFor) {
    httplib::Client http("127.0.0.1", server_->port());
    json body = {{"title_id", kTitle}, {"email", "geo@hornsnake.test"}, {"password", "secret-pass"}};
    auto res = http.Post("/v1/login", {{"X-Forwarded-For", forwardedFor}}, body.dump(), "application/json");
    EXPECT_TRUE(res && res->status == 200);
    json login = json::parse(res->body);
    Reply profile = client_->get("/v1/players/" + login["player_id"].get<std::string>() + "/profile",
                                 login["session_token"]);
    return profile.body["locations"].empty() ? std::string() : profile.body["locations"][0]["country_code"].get<std::string>();
  };
  ASSERT_EQ(client_->registerAccount("geo@hornsnake.test").status, 200);
  EXPECT_EQ(countryAfterLogin("81.2.69.160"), "") << "loopback is not a trusted proxy yet";
  restart([](ServerConfig& c) { c.trustedProxies = {"127.0.0.1"}; });
  EXPECT_EQ(countryAfterLogin("81.2.69.160"), "GB");
  EXPECT_EQ(countryAfterLogin("8.8.8.8, 81.2.69.160"), "GB") << "the nearest hop counts";
}

INSTANTIATE_TEST_SUITE_P(Stores, Http, ::testing::Values(StoreKind::Sqlite), storeName);

TEST(ClientAddress, FromPeerAndForwardedFor) {
  const std::vector<std::string> proxies = {"10.0.0.2", "10.0.0.3"};
  struct Case {
    const char* peer;
    const char* forwarded;
    const char* expected;
  } cases[] = {
      {"203.0.113.9", "", "203.0.113.9"},
      {"203.0.113.9", "81.2.69.160", "203.0.113.9"},   // an untrusted peer cannot claim another address
      {"10.0.0.2", "81.2.69.160", "81.2.69.160"},
      {"10.0.0.2", "1.1.1.1, 81.2.69.160", "81.2.69.160"},  // the client can write the left part
      {"10.0.0.2", "81.2.69.160, 10.0.0.3", "81.2.69.160"}, // through two of ours
      {"10.0.0.2", "10.0.0.3", "10.0.0.3"},
      {"10.0.0.2", "not-an-address", "10.0.0.2"},
      {"10.0.0.2", "81.2.69.160, ", "10.0.0.2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.peer) + " / " + c.forwarded);
    EXPECT_EQ(Geo::clientAddress(c.peer, c.forwarded, proxies), c.expected);
  }
}

// Public addresses resolve to their country. Loopback and private ranges belong to none, in IPv4,
// IPv6 and IPv4 mapped into IPv6, and get the configured default.
TEST(Geo, CountryOfAnAddress) {
  ServerConfig config;
  config.defaultCountry = "DE";
  Geo geo(config);
  struct Case {
    const char* address;
    const char* country;
  } cases[] = {
      {"81.2.69.160", "GB"}, {"193.0.6.139", "NL"}, {"2001:4860:4860::8888", "US"},
      {"127.0.0.1", "DE"},   {"10.1.2.3", "DE"},    {"172.20.0.1", "DE"},
      {"192.168.1.1", "DE"}, {"::1", "DE"},         {"fd00::1", "DE"},
      {"::ffff:192.168.0.5", "DE"},
  };
  for (const Case& c : cases) EXPECT_EQ(geo.country(c.address), c.country) << c.address;
  // Without a default, such an address gives an empty string.
  ServerConfig none;
  EXPECT_EQ(Geo(none).country("127.0.0.1"), "");
}

}  // namespace
}  // namespace hornsnake::server::test
