// The server started inside another program, as the game does when no backend is set.
#include "hornsnake/server/embedded.h"

#include <fstream>

#include "server_fixture.h"

namespace hornsnake::server::test {
namespace {

// Two runs over one data folder: the first registers an account and posts a value, the second must
// find both. start() returns the port, or 0 on failure, with the reason in error().
TEST(EmbeddedServer, KeepsItsAccountsInTheDataFolderAcrossStarts) {
  TestDatabase db(StoreKind::Sqlite);
  const std::map<std::string, Aggregation> stats = {{"snake_tournaments", Aggregation::Max}};
  // The test does not create this subfolder, so start() has to.
  const auto folder = db.folder() / "data";
  EmbeddedServer server;
  int port = server.start(folder.string(), kTitle, stats);
  ASSERT_GT(port, 0) << server.error();
  EXPECT_TRUE(server.running());
  {
    // The block destroys the client before stop(), so none outlives the first run.
    Client client(port);
    Player p = client.join("e@hornsnake.test");
    EXPECT_EQ(client.postStatistic(p, "snake_tournaments", 2).status, 200);
  }
  server.stop();
  EXPECT_FALSE(server.running());
  EXPECT_TRUE(std::filesystem::exists(folder / "backend.sqlite"));

  port = server.start(folder.string(), kTitle, stats);
  ASSERT_GT(port, 0) << server.error();
  Client client(port);
  Reply login = client.login("e@hornsnake.test");
  ASSERT_EQ(login.status, 200);
  // False means the login found the stored account and did not make a new one.
  EXPECT_EQ(login.body["newly_created"], false);
  Player p{login.body["player_id"], login.body["session_token"]};
  EXPECT_EQ(client.leaderboard(p, "snake_tournaments").body["entries"][0]["value"], 2);
}

TEST(EmbeddedServer, AFolderThatCannotHoldTheDatabaseIsReported) {
  TestDatabase db(StoreKind::Sqlite);
  // A regular file stands where a parent folder is needed, so no folder can be made under it
  // whatever rights the user running the tests has.
  const auto blocker = db.folder() / "file";
  std::ofstream(blocker) << "not a folder";
  EmbeddedServer server;
  EXPECT_EQ(server.start((blocker / "data").string(), kTitle, {}), 0);
  EXPECT_FALSE(server.running());
  EXPECT_NE(server.error().find("cannot open"), std::string::npos) << server.error();
}

}  // namespace
}  // namespace hornsnake::server::test
