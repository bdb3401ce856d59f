// The command line of hornsnake-server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "options.h"

namespace hornsnake::server {
namespace {

using Args = std::vector<std::string>;
// The smallest set of arguments that parses: a title id and one statistic. Cases built on it can
// fail only through what they add.
const Args kBase = {"--title-id", "1A2B3", "--statistic", "best=max"};

Args with(Args extra) {
  Args a = kBase;
  a.insert(a.end(), extra.begin(), extra.end());
  return a;
}

// Errors come back in Options::error, not as exceptions. Only a part of each message is compared,
// so the rest of the wording may change.
TEST(ServerOptions, RefusedArguments) {
  struct Case {
    Args args;
    const char* message;  // a part of the error
  } cases[] = {
      {{}, "--title-id is required"},
      {{"--title-id", "1A2B3"}, "--statistic"},
      {{"--title-id", "1a2b3", "--statistic", "s=max"}, "title-id"},
      {{"--title-id", "1A2B3G", "--statistic", "s=max"}, "title-id"},
      {with({"--statistic", "s=avg"}), "max|min|sum|last"},
      {with({"--statistic", "=max"}), "max|min|sum|last"},
      {with({"--port", "70000"}), "port"},
      {with({"--port", "80x"}), "port"},
      {with({"--default-country", "gb"}), "default-country"},
      {with({"--threads"}), "needs a value"},
      {with({"--colour", "red"}), "unknown option --colour"},
      {with({"serve"}), "unexpected argument"},
      {with({"--config", "/nonexistent/hornsnake.conf"}), "cannot read"},
  };
  for (const Case& c : cases) {
    Options o = parseOptions(c.args);
    EXPECT_NE(o.error.find(c.message), std::string::npos) << "got \"" << o.error << "\"";
  }
}

TEST(ServerOptions, SettingsFromArgumentsAndFile) {
  auto file = std::filesystem::temp_directory_path() / "hs-options-test.conf";
  // The file covers the syntax: a comment line, blanks around the equals sign, a repeated key that
  // adds to the statistics, and default_country written with an underscore. "statistic = best =
  // max" has to split at the first equals sign, leaving "best = max" to be split again.
  std::ofstream(file) << "# deployment\ntitle-id = ABCDE\nstatistic = mass=sum\n"
                         "statistic = best = max\ndefault_country = GB\ntrusted-proxy = 10.0.0.1\n";
  // Mixes both argument forms, a value joined by an equals sign and a value as the next argument,
  // with settings from the file.
  Options o = parseOptions({"--config", file.string(), "--port=0", "--db", "postgresql://db/hs",
                            "--session-hours", "2"});
  // Removed before the first assertion, because a failing ASSERT_EQ returns at once and would
  // leave the file behind.
  std::filesystem::remove(file);
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.config.titleId, "ABCDE");
  EXPECT_EQ(o.config.statistics, (std::map<std::string, Aggregation>{{"mass", Aggregation::Sum}, {"best", Aggregation::Max}}));
  EXPECT_EQ(o.config.port, 0);
  EXPECT_EQ(o.config.database, "postgresql://db/hs");
  // 2 hours of 3600 seconds.
  EXPECT_EQ(o.config.sessionSeconds, 7200);
  EXPECT_EQ(o.config.defaultCountry, "GB");
  // The required title id is absent here; only the parsed field is looked at, not the error.
  EXPECT_EQ(parseOptions({"--default-country", "TR"}).config.defaultCountry, "TR");
  EXPECT_EQ(o.config.trustedProxies, std::vector<std::string>{"10.0.0.1"});
  EXPECT_TRUE(parseOptions({"--help"}).help);
}

// Ties the shipped example to the parser: an option renamed in one place only fails here. The
// macro is a string literal that the compiler joins to the file name.
TEST(ServerOptions, TheExampleConfigurationReads) {
  Options o = parseOptions({"--config", HS_SERVER_SOURCE_DIR "/hornsnake-server.conf.example"});
  EXPECT_EQ(o.error, "");
  // Has to change together with the number of statistics in the example.
  EXPECT_EQ(o.config.statistics.size(), 3u);
}

}  // namespace
}  // namespace hornsnake::server
