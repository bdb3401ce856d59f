// Statistic posts, their aggregation and the leaderboards built from them.
#include "server_fixture.h"

namespace hornsnake::server::test {
namespace {

using nlohmann::json;

// Each test starts with empty boards, because the fixture gives it a new database.
class Statistics : public ServerTest {};

// Max keeps the best value so far: after 120, a post of 80 leaves 120 and one of 300 raises it.
// Sum adds up: 40, 0, 25 and 100 end at 165. A sum past 32 bits stops at the top and does not
// wrap: 2147483000 + 1000 would be 2147484000, so 2147483647 is kept.
TEST_P(Statistics, EachStatisticCombinesPostsAsConfigured) {
  struct Case {
    const char* statistic;
    std::vector<int64_t> posts;
    std::vector<int64_t> after;  // the stored value after each post
  } cases[] = {
      {"rating_worms_best_score", {120, 80, 300, 300, 5}, {120, 120, 300, 300, 300}},
      {"rating_worms_total_mass", {40, 0, 25, 100}, {40, 40, 65, 165}},
      {"rating_worms_total_mass", {2147483000, 1000}, {2147483000, 2147483647}},  // saturates
      {"snake_tournaments", {1, 2, 1}, {1, 2, 2}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statistic);
    // Each case needs a new player, since the total mass appears twice: with the same player, the
    // second run would start from 165.
    Player p = client_->join("agg" + std::to_string(n++) + "@hornsnake.test");
    for (std::size_t i = 0; i < c.posts.size(); ++i) {
      Reply r = client_->postStatistic(p, c.statistic, c.posts[i]);
      // The expected values build on one another, so a refused post ends the test here and spares
      // it a string of misleading failures.
      ASSERT_EQ(r.status, 200) << r.body;
      EXPECT_EQ(r.body["statistics"][0]["value"], c.after[i]) << "after post " << i;
    }
    Reply board = client_->leaderboard(p, c.statistic);
    int found = 0;
    for (const json& e : board.body["entries"]) {
      // The total mass board also holds the player of the other total mass case, so rows are
      // picked by id. Counting them shows that a player has exactly one row, however many posts
      // were made.
      if (e["player_id"] != p.id) continue;
      ++found;
      EXPECT_EQ(e["value"], c.after.back());
    }
    EXPECT_EQ(found, 1);
  }
}

// The same statistic comes twice in one post. The answer has one entry for each update, in the
// order sent, holding the value right after that update: 10 and then 15, not the final 15 twice.
TEST_P(Statistics, SeveralUpdatesInOnePostApplyInOrder) {
  Player p = client_->join("m@hornsnake.test");
  Reply r = client_->post("/v1/statistics", json::parse(R"({"statistics":[
      {"name":"rating_worms_total_mass","value":10},
      {"name":"rating_worms_best_score","value":77},
      {"name":"rating_worms_total_mass","value":5}]})"), p.token);
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.body, json::parse(R"({"statistics":[
      {"name":"rating_worms_total_mass","value":10},
      {"name":"rating_worms_best_score","value":77},
      {"name":"rating_worms_total_mass","value":15}]})"));
}

// Values are refused just outside the range: 2147483648 is one above the highest 32-bit number and
// -2147483649 one below the lowest. A value that is there but is no 32-bit whole number gives
// InvalidStatisticValue; a missing or unknown field, or a wrong shape, gives InvalidRequest.
TEST_P(Statistics, BadPostsAreRefusedWholeAndStoreNothing) {
  Player p = client_->join("bad@hornsnake.test");
  struct Case {
    const char* what;
    // Raw text keeps numbers as written. The twenty-digit value fits no 64-bit integer, so it
    // could not be built from one here.
    std::string body;
    const char* error;
  } cases[] = {
      {"above 32 bits", R"({"statistics":[{"name":"snake_tournaments","value":2147483648}]})", "InvalidStatisticValue"},
      {"below 32 bits", R"({"statistics":[{"name":"snake_tournaments","value":-2147483649}]})", "InvalidStatisticValue"},
      {"far above 64 bits", R"({"statistics":[{"name":"snake_tournaments","value":99999999999999999999}]})", "InvalidStatisticValue"},
      {"a fraction", R"({"statistics":[{"name":"snake_tournaments","value":1.5}]})", "InvalidStatisticValue"},
      {"a text", R"({"statistics":[{"name":"snake_tournaments","value":"3"}]})", "InvalidStatisticValue"},
      {"a boolean", R"({"statistics":[{"name":"snake_tournaments","value":true}]})", "InvalidStatisticValue"},
      {"no value", R"({"statistics":[{"name":"snake_tournaments"}]})", "InvalidRequest"},
      {"unknown statistic", R"({"statistics":[{"name":"snake_tournaments","value":1},{"name":"coins","value":5}]})", "UnknownStatistic"},
      {"unknown field", R"({"statistics":[{"name":"snake_tournaments","value":1,"version":2}]})", "InvalidRequest"},
      {"empty list", R"({"statistics":[]})", "InvalidRequest"},
      {"not a list", R"({"statistics":{"name":"snake_tournaments","value":1}})", "InvalidRequest"},
      {"an entry not an object", R"({"statistics":[7]})", "InvalidRequest"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reply r = client_->post("/v1/statistics", c.body, p.token);
    EXPECT_EQ(r.status, 400) << r.body;
    EXPECT_EQ(r.error(), c.error);
  }
  // The case with the unknown statistic has a valid update ahead of the bad one. A server that
  // stored updates while still checking the rest would leave a 1 here.
  EXPECT_FALSE(openStore(db_->url())->statistic(p.id, "snake_tournaments"));
  // The edges of 32 bits are fine.
  EXPECT_EQ(client_->postStatistic(p, "snake_tournaments", 2147483647).status, 200);
  // This player has no total yet, so the sum is the lowest 32-bit value itself and stays in range.
  EXPECT_EQ(client_->postStatistic(p, "rating_worms_total_mass", -2147483648LL).status, 200);
}

// The test never moves its clock, so all these posts fall in the same second, and the order of
// arrival has to be kept by something finer than the time.
TEST_P(Statistics, EqualValuesRankByWhoReachedThemFirst) {
  Player a = client_->join("a@hornsnake.test");
  Player b = client_->join("b@hornsnake.test");
  Player c = client_->join("c@hornsnake.test");
  Player d = client_->join("d@hornsnake.test");
  // B posts before A although A joined first, so ranking ties by account age would give a
  // different order from ranking them by arrival.
  client_->postStatistic(b, "rating_worms_best_score", 50);
  client_->postStatistic(a, "rating_worms_best_score", 50);
  client_->postStatistic(c, "rating_worms_best_score", 70);
  client_->postStatistic(d, "rating_worms_best_score", 10);
  // A repeat of the same best changes nothing; a rise to the leader's value ranks after it.
  client_->postStatistic(b, "rating_worms_best_score", 50);
  // D climbs from 10 to 70 after C got there, so it goes below C but above both 50s. B's repeat
  // must not count as a new arrival, or A would move ahead of B.
  client_->postStatistic(d, "rating_worms_best_score", 70);

  Reply board = client_->leaderboard(a, "rating_worms_best_score");
  ASSERT_EQ(board.status, 200) << board.body;
  std::vector<std::tuple<std::string, int64_t, int64_t>> got;
  for (const json& e : board.body["entries"]) got.emplace_back(e["player_id"], e["position"], e["value"]);
  using Row = std::tuple<std::string, int64_t, int64_t>;
  // Positions start at 0, and equal values do not share one. Comparing the whole list also catches
  // missing or extra rows.
  EXPECT_EQ(got, (std::vector<Row>{{c.id, 0, 70}, {d.id, 1, 70}, {b.id, 2, 50}, {a.id, 3, 50}}));

  // A window further down keeps the positions of the whole board.
  Reply window = client_->leaderboard(a, "rating_worms_best_score", 2, 1);
  ASSERT_EQ(window.body["entries"].size(), 1u);
  // Start 2 skips C and D, so the one row is B, and its position is still 2 and not 0 within the
  // window.
  EXPECT_EQ(window.body["entries"][0]["player_id"], b.id);
  EXPECT_EQ(window.body["entries"][0]["position"], 2);
  // Only four players are on the board, so a start of 10 lies past its end. That gives an empty
  // list and no error.
  EXPECT_EQ(client_->leaderboard(a, "rating_worms_best_score", 10, 5).body["entries"], json::array());
}

TEST_P(Statistics, EntriesCarryNameAndLocations) {
  // This must come before the joins, because the country is settled at login.
  restart([](ServerConfig& cfg) { cfg.defaultCountry = "JP"; });
  Player named = client_->join("n@hornsnake.test");
  Player unnamed = client_->join("u@hornsnake.test");
  client_->post("/v1/display-name", json{{"display_name", "Horn"}}, named.token);
  client_->postStatistic(named, "rating_worms_total_mass", 9);
  client_->postStatistic(unnamed, "rating_worms_total_mass", 4);
  Reply board = client_->leaderboard(named, "rating_worms_total_mass");
  // The whole body is compared, so an extra or missing field fails too. A player who never chose a
  // name appears with an empty one, and the field is not left out.
  EXPECT_EQ(board.body, json({{"statistic", "rating_worms_total_mass"},
                              {"entries",
                               {{{"player_id", named.id}, {"display_name", "Horn"}, {"position", 0}, {"value", 9},
                                 {"locations", {{{"country_code", "JP"}}}}},
                                {{"player_id", unnamed.id}, {"display_name", ""}, {"position", 1}, {"value", 4},
                                 {"locations", {{{"country_code", "JP"}}}}}}}}));
}

// The largest window is 100 rows and the smallest is 1. Numbers must be read to their end: a
// parser that stopped at the first wrong character would take 5x for 5 and accept it.
TEST_P(Statistics, LeaderboardRequestsOutOfRangeAreRefused) {
  Player p = client_->join("r@hornsnake.test");
  struct Case {
    const char* what;
    std::string query;
    int status;
    const char* error;
  } cases[] = {
      {"max 100", "snake_tournaments?start=0&max=100", 200, ""},
      {"defaults", "snake_tournaments", 200, ""},
      {"max 101", "snake_tournaments?max=101", 400, "InvalidLeaderboardRange"},
      {"max 0", "snake_tournaments?max=0", 400, "InvalidLeaderboardRange"},
      {"negative start", "snake_tournaments?start=-1", 400, "InvalidLeaderboardRange"},
      {"start not a number", "snake_tournaments?start=abc", 400, "InvalidLeaderboardRange"},
      {"max with junk", "snake_tournaments?max=5x", 400, "InvalidLeaderboardRange"},
      {"unknown statistic", "coins", 400, "UnknownStatistic"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The query is sent as text because leaderboard() takes integers and could not send abc or 5x.
    Reply r = client_->get("/v1/leaderboards/" + c.query, p.token);
    EXPECT_EQ(r.status, c.status) << r.body;
    if (c.status != 200) {
      EXPECT_EQ(r.error(), c.error);
    }
  }
  // No token at all gives NotAuthenticated, which is not the NotAuthorized that a valid session
  // gets for someone else's account.
  EXPECT_EQ(client_->get("/v1/leaderboards/snake_tournaments").error(), "NotAuthenticated");
}

// All threads add 1 to the same row. If two posts read the same old total and both wrote back one
// more, an update would be lost and the sum would end below 6 * 15 = 90.
TEST_P(Statistics, ConcurrentPostsAllCount) {
  Player p = client_->join("c@hornsnake.test");
  constexpr int kThreads = 6, kPosts = 15;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      // Each thread has its own client and so its own connection, which lets the requests overlap
      // instead of waiting for each other on a shared one.
      Client own(server_->port());
      for (int i = 0; i < kPosts; ++i) EXPECT_EQ(own.postStatistic(p, "rating_worms_total_mass", 1).status, 200);
    });
  }
  // The threads use p and the server by reference, and the total is final only when they have all
  // ended.
  for (auto& t : threads) t.join();
  EXPECT_EQ(openStore(db_->url())->statistic(p.id, "rating_worms_total_mass"), kThreads * kPosts);
}

INSTANTIATE_TEST_SUITE_P(Stores, Statistics, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), storeName);

}  // namespace
}  // namespace hornsnake::server::test
