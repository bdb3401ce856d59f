// Runs the real program as a player's machine or CI would.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>

#include "engine/store/pref_store.h"
#include "progression/prefs.h"
#include "support/loopback_server.h"
#include "app/program_run.h"


namespace {
// A stored profile at the given experience level, as a player's earlier runs would leave it.
void StoreProfileAtLevel(const fs::path& dataDir, int level) {
    fs::create_directories(dataDir);
    // ASSERT macros work only in a function returning void, so the helper hands no result back: a
    // store that does not open is recorded as a failure of the test that called it.
    ASSERT_TRUE(Prefs::openInDataDir(dataDir.string()));
    Prefs::SetInt("currentXpLevel", level);
    Prefs::close();
    // Prefs is shared by the whole test process, so its values are emptied for the next profile.
    // This comes after the close, because the program started next must still find the level in
    // the data folder.
    Prefs::store().deleteAll();
}
}  // namespace

TEST_F(ProgramTest, HeadlessRunWritesTheDumpAfterTheLoaderOpensMain) {
    auto r = runProgram("--headless --frames 300 --seed 11 --data-dir " + p("data") + " --dump " + p("out.json"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto j = nlohmann::json::parse(readFile(dir / "out.json"));
    EXPECT_EQ(j["frame"], 300);
    // 300 frames make 5.0 s, so a headless run advances its clock by 1/60 s a frame, whatever the
    // real time taken.
    EXPECT_NEAR(j["time"].get<double>(), 5.0, 1e-4);
    EXPECT_EQ(j["scene"], "main");
    EXPECT_EQ(j["timeScale"], 1.0);
    EXPECT_EQ(j["seed"], 11);
    EXPECT_TRUE(j["prefs"].is_object());
    EXPECT_TRUE(j["sounds"].is_array());
    EXPECT_TRUE(j["game"].is_object());
    EXPECT_NE(r.output.find("Seed: 11"), std::string::npos);
}

TEST_F(ProgramTest, SameSeedAndScriptGiveByteIdenticalDumps) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // script before the program opens it. A script line is a time in seconds, an action and its
    // arguments.
    std::ofstream(p("script.txt")) << "2.5 down 300 700\n2.7 drag 400 650\n3 up\n";
    std::string common = "--headless --seconds 4 --seed 5 --script " + p("script.txt");
    // Two data folders, so that the second run does not start from the profile the first one left
    // behind.
    auto a = runProgram(common + " --data-dir " + p("a") + " --dump " + p("a.json"));
    auto b = runProgram(common + " --data-dir " + p("b") + " --dump " + p("b.json"));
    // The exit codes come first because readFile gives an empty text for a file that is not there:
    // two runs that wrote no dump would otherwise compare as equal.
    ASSERT_EQ(a.exitCode, 0) << a.output;
    ASSERT_EQ(b.exitCode, 0) << b.output;
    EXPECT_EQ(readFile(dir / "a.json"), readFile(dir / "b.json"));
}

TEST_F(ProgramTest, TheLoggedSeedReplaysARunThatWasGivenNone) {
    // No --seed here: the program picks one and prints it, and that printed number is all the
    // second run is told about the first.
    std::string play = "--headless --seconds 20 --start quick --autoplay";
    auto first = runProgram(play + " --data-dir " + p("a") + " --dump " + p("a.json"));
    ASSERT_EQ(first.exitCode, 0) << first.output;
    size_t at = first.output.find("Seed: ");
    ASSERT_NE(at, std::string::npos) << first.output;
    // Takes the digits after the six characters of "Seed: ". With "Seed: 42" at position 0 the
    // first non-digit is at 8, and 8 - 0 - 6 leaves a length of 2. If the output ended with the
    // digits, npos would give a huge length, which substr cuts at the end of the text.
    std::string seed = first.output.substr(at + 6, first.output.find_first_not_of("0123456789", at + 6) - at - 6);
    auto again = runProgram(play + " --seed " + seed + " --data-dir " + p("b") + " --dump " + p("b.json"));
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(readFile(dir / "a.json"), readFile(dir / "b.json"));
}

TEST_F(ProgramTest, StartBrPlaysBattleRoyalesOneAfterAnotherWithThePilot) {
    StoreProfileAtLevel(dir / "data", 3);  // the battle royale opens at level 3
    auto r = runProgram("--headless --seconds 400 --seed 3 --start br --autoplay --data-dir " + p("data") + " --dump " +
                        p("out.json"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto j = nlohmann::json::parse(readFile(dir / "out.json"));
    // Several matches were played to their end, each through its result popup and back.
    EXPECT_GE(j["prefs"]["battleCount"]["value"].get<int>(), 2);
    // One more than the finished battles asked for above: after two played to their end, a third
    // must have been started.
    EXPECT_GE(j["prefs"]["startgame"]["value"].get<int>(), 3);
    EXPECT_EQ(j["game"]["mode"], "BattleRoyale");
    const auto& br = j["game"]["br"];
    EXPECT_LE(br["maxSizeBR"].get<double>(), 150.0);
    // The run stops at a fixed second, which may fall between two matches, so the place is
    // compared only while one is being played. There it is one more than the players left: with 7
    // left the place is 8.
    if (j["game"]["gameState"] == "InGame") {
        EXPECT_EQ(br["brPlace"].get<int>(), br["playersLeft"].get<int>() + 1);
    }
}

TEST_F(ProgramTest, BadInputExitsWithCodeTwoAndSaysWhy) {
    // This run is not headless and runProgram takes the display away, so the message has to come
    // from reading the options, without a window.
    auto bad = runProgram("--frames lots");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.output.find("--frames needs a whole number"), std::string::npos) << bad.output;

    // The first line is valid and the second is not, which shows that the reported number is the
    // line's own, counted from 1.
    std::ofstream(p("bad.txt")) << "0 up\n1 wiggle\n";
    auto script = runProgram("--headless --frames 10 --script " + p("bad.txt"));
    EXPECT_EQ(script.exitCode, 2);
    EXPECT_NE(script.output.find("bad.txt:2: unknown action 'wiggle'"), std::string::npos) << script.output;

    // The script itself reads well; the missing object can be noticed only when the click falls
    // due. 0.1 s is frame 6, well inside the 30 frames of the run.
    std::ofstream(p("missing.txt")) << "0.1 click Canvas/NoSuchButton\n";
    auto missing = runProgram("--headless --frames 30 --data-dir " + p("d") + " --script " + p("missing.txt"));
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.output.find("missing.txt:1: no object at 'Canvas/NoSuchButton'"), std::string::npos)
        << missing.output;

    auto settings = runProgram("--headless --frames 1 --settings " + p("nope.cfg"));
    EXPECT_EQ(settings.exitCode, 2);

    // Folders read as empty files unless refused.
    fs::create_directories(dir / "folder");
    for (const char* option : {"--settings", "--script"}) {
        auto folder = runProgram(std::string("--headless --frames 1 ") + option + " " + p("folder"));
        EXPECT_EQ(folder.exitCode, 2) << option;
        EXPECT_NE(folder.output.find("it is a folder"), std::string::npos) << folder.output;
    }
    // Where the run would write is checked before it plays.
    std::ofstream(p("plain")) << "x";
    const std::pair<std::string, std::string> outputs[] = {
        {"--dump " + p("no/such/folder/x.json"), "the folder " + p("no/such/folder") + " does not exist"},
        {"--screenshot " + p("folder"), p("folder") + " is a folder, not a file"},
        {"--data-dir " + p("plain"), p("plain") + " is a file, not a folder"},
    };
    for (const auto& [args, message] : outputs) {
        // 100000 frames are nearly 28 minutes of game time, so a path looked at only when the run
        // writes its files would show up as a long wait.
        auto r = runProgram("--headless --frames 100000 " + args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_NE(r.output.find(message), std::string::npos) << r.output;
        // runProgram joins the error stream to the output, so this counts the lines of both. A
        // single one means the refusal is all that was printed, without even the "Seed:" line of a
        // run that plays.
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << "one line: " << r.output;
    }
    // The command goes through the shell, where the two quotes become an empty argument; without
    // them --dump would have no argument after it.
    auto empty = runProgram("--headless --frames 1 --dump ''");
    EXPECT_EQ(empty.exitCode, 2);
    EXPECT_NE(empty.output.find("--dump needs a file, not an empty text"), std::string::npos) << empty.output;
}

TEST_F(ProgramTest, TheLanguageComesFromTheOptionOrTheSetting) {
    std::ofstream(p("de.cfg")) << "language = German\n";
    // Differs from the valid setting only in its small first letter: language names must match
    // exactly.
    std::ofstream(p("bad.cfg")) << "language = german\n";
    struct Case {
        std::string args;
        std::string language;
    };
    // From weakest to strongest: English when nothing is given, then the setting, then --lang. A
    // setting with an unknown name falls back to English and the run goes on, while an unknown
    // --lang, tried at the end, stops it with code 2.
    const Case cases[] = {
        {"", "English"},
        {"--lang Turkish", "Turkish"},
        {"--settings " + p("de.cfg"), "German"},
        {"--settings " + p("de.cfg") + " --lang Japanese", "Japanese"},
        {"--settings " + p("bad.cfg"), "English"},
    };
    for (const Case& c : cases) {
        // The cases share one data folder on purpose of order: the last expects English after runs
        // in Turkish, German and Japanese, so a language given by option or setting must not be
        // stored in the profile.
        auto r =
            runProgram("--headless --frames 5 --data-dir " + p("data") + " --dump " + p("out.json") + " " + c.args);
        ASSERT_EQ(r.exitCode, 0) << c.args << "\n" << r.output;
        EXPECT_EQ(nlohmann::json::parse(readFile(dir / "out.json"))["language"], c.language) << c.args;
    }
    auto bad = runProgram("--headless --frames 5 --data-dir " + p("data") + " --settings " + p("bad.cfg"));
    EXPECT_NE(bad.output.find("setting 'language' needs English, German"), std::string::npos) << bad.output;
    auto wrong = runProgram("--headless --frames 5 --lang Elvish");
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_NE(wrong.output.find("not 'Elvish'"), std::string::npos) << wrong.output;
}

TEST_F(ProgramTest, InvalidUtf8InANameNeverStopsTheDump) {
    // Above U+10FFFF, a surrogate and an overlong form, each typed as the player's name.
    for (const std::string bad : {"\xf4\x90\x80\x80", "\xed\xa0\x80", "\xe0\x80\x80"}) {
        // Decoded naively, the three byte sequences would give U+110000, U+D800 and U+0000. They
        // go into the script as raw bytes, since the script is the way a name is typed without a
        // window.
        std::ofstream(p("s.txt")) << "3.5 type Canvas/MainMenu/NameField " << bad << "\n"
                                  << "3.6 click Canvas/MainMenu/QuickMatchButton\n";
        // The folder is used again by the next sequence; a name kept from the one before would let
        // the check below pass without this one being stored.
        fs::remove_all(dir / "d");
        auto typed = runProgram("--headless --seconds 5 --seed 1 --script " + p("s.txt") + " --data-dir " + p("d") +
                                " --dump " + p("x.json"));
        ASSERT_EQ(typed.exitCode, 0) << typed.output;
        // A second run without a script: the name in its dump can only have come from the stored
        // profile, so saving and loading are tested along with the dump.
        auto later = runProgram("--headless --frames 1 --data-dir " + p("d") + " --dump " + p("y.json"));
        ASSERT_EQ(later.exitCode, 0) << later.output;
        auto j = nlohmann::json::parse(readFile(dir / "y.json"));
        // These bytes are U+FFFD, the replacement character. It stands once for the whole bad
        // sequence of three or four bytes, not once for each byte.
        EXPECT_EQ(j["prefs"]["playerName"]["value"], "\xef\xbf\xbd");  // the script is cleaned as it is read
    }
}

TEST_F(ProgramTest, TheEnterShortcutSavesAJpegHeadless) {
    // The key falls at frame 180 of 240, which leaves a second of game time for the picture to be
    // written.
    std::ofstream(p("s.txt")) << "3.0 key Return\n";
    auto r = runProgram("--headless --frames 240 --data-dir " + p("data") + " --script " + p("s.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::smatch m;
    // The digits in the file name are not known beforehand, so the name is taken from the printed
    // message. The match refers into r.output, which must stay unchanged while m is read.
    ASSERT_TRUE(std::regex_search(r.output, m, std::regex(R"(Screenshot (Screen2_1280x720_\d+\.jpg) saved\.)")))
        << r.output;
    EXPECT_GT(fs::file_size(dir / "data" / "screenshots" / m[1].str()), 1000u);
}

// The connectivity check before the second match: however long the server takes to answer
// (within the time-out), a headless run of one seed gives one dump.
TEST_F(ProgramTest, SlowWebAnswersDoNotChangeAHeadlessRun) {
    using namespace std::chrono_literals;
    std::string dumps[2];
    const std::chrono::milliseconds delays[2] = {0ms, 600ms};
    for (int k = 0; k < 2; ++k) {
        // A new server for each pass, alive until the end of the loop body so that it can answer
        // during the run. The reply lambda holds k and delays by reference, and both outlive it.
        test_support::LoopbackServer server(
            [&](const std::string&) { return test_support::LoopbackServer::Reply{204, "", "", delays[k]}; },
            std::chrono::seconds(60));
        std::ofstream(p("net.cfg")) << "connectivity_check_url = " << server.url("/check") << "\n";
        std::string d = "d" + std::to_string(k);
        auto r = runProgram("--headless --start quick --autoplay --seconds 260 --seed 3 --settings " + p("net.cfg") +
                            " --data-dir " + p(d) + " --dump " + p(d + ".json"));
        ASSERT_EQ(r.exitCode, 0) << r.output;
        // Without this, two runs that never asked the server would give equal dumps and the test
        // would prove nothing about the delay.
        ASSERT_GE(server.connections(), 1) << "the run never reached the check";
        dumps[k] = readFile(dir / (d + ".json"));
    }
    EXPECT_EQ(dumps[0], dumps[1]);
}

TEST_F(ProgramTest, ScreenshotRendersWithoutADisplay) {
    auto r = runProgram("--headless --frames 30 --data-dir " + p("data") + " --screenshot " + p("shot.png"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::string png = readFile(dir / "shot.png");
    // An ASSERT, because substr(1, 3) below throws on an empty text, which is what readFile
    // returns when no picture was written.
    ASSERT_GT(png.size(), 1000u);
    // The first byte of a PNG file is not a letter; the three letters follow it.
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST_F(ProgramTest, WindowSizeSetsTheHeadlessScreenshotsSize) {
    // A PNG starts with an 8-byte signature, then the length and the name of its first chunk, 4
    // bytes each. The width therefore lies at byte 16 and the height at byte 20, both with the
    // high byte first.
    auto pngSize = [](const std::string& png) {
        auto be32 = [&](size_t at) {
            // Going through uint8_t keeps bytes from 0x80 up from turning negative where char is
            // signed. A width of 1440 ends in the bytes 05 A0: 5 * 256 + 160.
            return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
                   (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
        };
        // The last byte read is number 23. A shorter or missing file gives 0 by 0, which fails the
        // comparison instead of reading past the end.
        return png.size() > 24 ? std::pair{be32(16), be32(20)} : std::pair{0u, 0u};
    };
    auto r = runProgram("--headless --frames 30 --window 1440x1080 --data-dir " + p("data") + " --screenshot " +
                        p("tablet.png"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(pngSize(readFile(dir / "tablet.png")), (std::pair{1440u, 1080u}));

    auto bad = runProgram("--headless --frames 30 --window 1440by1080");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.output.find("--window needs WIDTHxHEIGHT with each from 320 to 7680, not '1440by1080'"),
              std::string::npos)
        << bad.output;
}

TEST_F(ProgramTest, ScriptDumpActionWritesAMidRunState) {
    // The script's dump action names its own file, so no --dump is given: mid.json can come only
    // from the moment at 1 s.
    std::ofstream(p("s.txt")) << "1 dump " << p("mid.json") << "\n";
    auto r = runProgram("--headless --frames 120 --data-dir " + p("data") + " --script " + p("s.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto j = nlohmann::json::parse(readFile(dir / "mid.json"));
    // 1 s at 60 frames a second. The loader is still open here, while the first test finds "main"
    // at frame 300.
    EXPECT_EQ(j["frame"], 60);
    EXPECT_EQ(j["scene"], "Loader");
}

// Two quick matches taking every advertised choice: the first match of a profile has no
// double-mass offer, its roulette reward is multiplied and its experience doubled by watched
// videos, the second match is started by one; the events reach the analytics file in order.
TEST_F(ProgramTest, QuickMatchesWithWatchedAdvertisementsReportTheirEvents) {
    std::ofstream(dir / "ads.cfg") << "ad_app_key = 0123456789abcdef0123456789abcdef0123456789abcdef\n"
                                      "device_memory_mb = 4096\n";
    auto r = runProgram("--headless --seconds 500 --seed 3 --start quick --autoplay --ads watch --settings " +
                        p("ads.cfg") + " --data-dir " + p("data") + " --dump " + p("out.json"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto dump = nlohmann::json::parse(readFile(dir / "out.json"));
    EXPECT_TRUE(dump["ads"]["bannerShown"]);
    EXPECT_GE(dump["ads"]["rewardedStarted"].get<int>(), 1);
    EXPECT_GE(dump["ads"]["rewardsPaid"].get<int>(), 2);

    std::vector<std::string> events;
    std::istringstream lines(readFile(dir / "data" / "analytics.jsonl"));
    for (std::string line; std::getline(lines, line);) {
        // The file holds one JSON object a line. Its "parameters" value is a text that itself
        // contains JSON, so it is compared as text, with its exact spacing.
        auto e = nlohmann::json::parse(line);
        events.push_back(e["event"].get<std::string>() + " " + e["parameters"].get<std::string>());
    }
    // An ASSERT, since the lines below index up to events[4]; the equal sizes asserted further
    // down guard the dump's list in the same way.
    ASSERT_GE(events.size(), 5u) << r.output;
    EXPECT_EQ(events[0], "Battle finish {\"Count\":1}");
    EXPECT_EQ(events[1], "ADS Rewarded watched {\"placement\":\"ADS Roulette\"}");
    EXPECT_EQ(events[2], "ADS Rewarded watched {\"placement\":\"ADS Double XP\"}");
    EXPECT_EQ(events[3], "ADS Rewarded watched {\"placement\":\"ADS Double Mass\"}");
    EXPECT_EQ(events[4], "Battle finish {\"Count\":2}");
    ASSERT_EQ(dump["analytics"]["events"].size(), events.size()) << "the dump lists the same events";
    EXPECT_EQ(dump["analytics"]["events"][3]["parameters"], "{\"placement\":\"ADS Double Mass\"}");
}

TEST_F(ProgramTest, StartingALockedModeSaysWhyAndExitsWithCodeTwo) {
    for (const char* mode : {"tournament", "br"}) {
        SCOPED_TRACE(mode);
        // Level 2 is the last one at which both modes are still closed. A folder for each mode
        // keeps the two profiles apart.
        StoreProfileAtLevel(dir / mode, 2);
        auto r = runProgram(std::string("--headless --seconds 5 --start ") + mode + " --data-dir " + p(mode));
        EXPECT_EQ(r.exitCode, 2) << r.output;
        EXPECT_NE(r.output.find("opens at level 3, and this profile is at level 2"), std::string::npos) << r.output;
    }
}

TEST_F(ProgramTest, HeadlessTournamentsEndTheirRoundsAndGoOn) {
    StoreProfileAtLevel(dir / "data", 3);
    // A look at the screens every second: the end of a round shows for less than two.
    {
        // The braces end the stream's life before the program starts, so the script is complete on
        // disk when it is read.
        std::ofstream script(p("looks.txt"));
        for (int t = 1; t <= 300; ++t) script << t << " dump " << p("look_" + std::to_string(t) + ".json") << "\n";
    }
    auto r = runProgram("--headless --seconds 300 --seed 7 --start tournament --autoplay --data-dir " + p("data") +
                        " --script " + p("looks.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Frag"), std::string::npos);
    // A round ends (won or lost), and a round starts again after it.
    int ended = 0, startedAfter = 0;
    for (int t = 1; t <= 300; ++t) {
        // Parsing throws on an empty text, so each of the 300 looks must have been written, the
        // last one due at the very second the run ends.
        auto j = nlohmann::json::parse(readFile(dir / ("look_" + std::to_string(t) + ".json")));
        const auto& screens = j["game"]["screens"];
        // No screen is open at this look; the first entry may be read only after this check.
        if (screens.empty()) continue;
        std::string top = screens[0];
        // This counts looks, not rounds: a popup open for two looks adds 2. That is why the totals
        // are only compared with zero.
        if (top == "TournamentRoundPopup" || top == "TournamentEndPopup") ++ended;
        // The popup of a round counts only once an end has been seen, so the first round's own
        // start does not pass for a new one.
        if (top == "CurrentRoundPopup" && ended > 0) ++startedAfter;
    }
    EXPECT_GT(ended, 0);
    EXPECT_GT(startedAfter, 0);
}

TEST_F(ProgramTest, LanguageChosenInTheGameIsUsedByTheNextRunUnlessLangOverrides) {
    // The clicks wait until the main menu is there, and the settings popup must be open before its
    // language button can be found, hence the 0.2 s between them.
    std::ofstream(p("choose.txt")) << "2.6 click Canvas/MainMenu/SettingsButton\n"
                                      "2.8 click Canvas/SettingsPopup/Window/Languages/German\n";
    auto chosen = runProgram("--headless --seconds 3.2 --seed 5 --data-dir " + p("data") + " --script " +
                             p("choose.txt") + " --dump " + p("a.json"));
    ASSERT_EQ(chosen.exitCode, 0) << chosen.output;
    EXPECT_EQ(nlohmann::json::parse(readFile(dir / "a.json"))["language"], "German");

    // Same data folder, but no script, setting or --lang: German can only come from what the first
    // run stored.
    auto next = runProgram("--headless --frames 10 --seed 5 --data-dir " + p("data") + " --dump " + p("b.json"));
    ASSERT_EQ(next.exitCode, 0) << next.output;
    EXPECT_EQ(nlohmann::json::parse(readFile(dir / "b.json"))["language"], "German");

    // Runs last, on the profile that still holds German, so Korean shows that the option wins over
    // a stored choice.
    auto forced = runProgram("--headless --frames 10 --seed 5 --lang Korean --data-dir " + p("data") + " --dump " +
                             p("c.json"));
    ASSERT_EQ(forced.exitCode, 0) << forced.output;
    EXPECT_EQ(nlohmann::json::parse(readFile(dir / "c.json"))["language"], "Korean");
}
