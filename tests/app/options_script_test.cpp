/*
 * Tests the program's three text inputs: the command line, the timed action script and the
 * settings file. Most tests parse a text and compare the fields or the exact message that comes
 * back, often from a table of cases. The click test also runs its script against a small world
 * with one button. Settings and the log are shared by the whole process, so the settings tests
 * reset them before loading and reset the settings again at the end.
 */
#include <gtest/gtest.h>

#include "app/options.h"
#include "app/script.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"

using namespace app;

TEST(AppOptions, GoodCommandLines) {
    auto r = parseOptions({"--headless", "--frames", "300", "--seed", "7", "--dump", "out.json", "--start", "quick",
                           "--autoplay", "--lang", "Korean", "--ads", "close"});
    // Stops here on a parse error, since the optional values below are dereferenced without a
    // check.
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.ads, "close");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(*r.options.frames, 300);
    EXPECT_EQ(*r.options.seed, 7u);
    EXPECT_EQ(r.options.dumpFile, "out.json");
    EXPECT_EQ(r.options.start, "quick");
    EXPECT_TRUE(r.options.autoplay);
    EXPECT_EQ(r.options.lang, "Korean");
}

TEST(AppOptions, BadCommandLinesSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    };
    // A case names only the part of the message that matters: the option at fault or the rule it
    // broke. Values that look like options count as missing, so "--dump --headless" reports that a
    // value is needed.
    const Case cases[] = {
        {{"--frames", "ten"}, "--frames"},
        {{"--frames", "-3"}, "--frames"},
        {{"--seconds", "1e999"}, "--seconds"},
        {{"--seconds"}, "needs a value"},
        {{"--seed", "1.5"}, "--seed"},
        {{"--dump", "--headless"}, "needs a value"},
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--start", "royale"}, "--start"},
        {{"--ads", "skip"}, "--ads knows only 'watch' and 'close'"},
        {{"--seconds", "1", "--frames", "2"}, "not both"},
        {{"--lang", "english"}, "--lang knows English, German"},
        {{"--lang", "Klingon"}, "not 'Klingon'"},
        {{"--lang"}, "needs a value"},
        // Frame counts that do not fit, and numbers that are not plain decimals.
        {{"--seconds", "1e300"}, "--seconds needs a decimal number"},
        {{"--seconds", "2e15"}, "--seconds needs a decimal number"},
        {{"--seconds", "0x10"}, "--seconds needs a decimal number"},
        {{"--seconds", " 5"}, "--seconds needs a decimal number"},
        {{"--seconds", "inf"}, "--seconds needs a decimal number"},
        {{"--dump", ""}, "--dump needs a file, not an empty text"},
        {{"--data-dir", ""}, "--data-dir needs a folder"},
        {{"--settings", ""}, "--settings needs a file"},
        {{"--script", ""}, "--script needs a file"},
        {{"--screenshot", ""}, "--screenshot needs a file"},
        {{"--record", ""}, "--record needs a file"},
        {{"--headless", "--record", "r.txt"}, "--record writes a window session"},
    };
    for (const auto& c : cases) {
        auto r = parseOptions(c.args);
        // A parse that wrongly succeeds has an empty error, so the search fails and the case is
        // reported.
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << c.args[0] << " gave: " << r.error;
    }
}

TEST(AppOptions, WindowSizeIsWidthByHeightWithinBounds) {
    struct Case {
        std::string value;
        int width, height;  // 0 by 0: refused
    };
    // Both bounds are inclusive: 320 and 7680 pass, 319 and 7681 do not. The separator is one
    // lower-case x with no spaces, signs or fractions around it.
    const Case cases[] = {
        {"1920x1080", 1920, 1080}, {"2340x1080", 2340, 1080}, {"1440x1080", 1440, 1080},
        {"320x320", 320, 320},     {"7680x7680", 7680, 7680}, {"1080x2340", 1080, 2340},
        {"319x720", 0, 0},         {"1280x7681", 0, 0},       {"1280", 0, 0},
        {"1280x", 0, 0},           {"x720", 0, 0},            {"1280X720", 0, 0},
        {"1280x720x2", 0, 0},      {"-1280x720", 0, 0},       {"1280 x 720", 0, 0},
        {"1280.5x720", 0, 0},      {"99999999999x720", 0, 0}, {"", 0, 0},
    };
    for (const auto& c : cases) {
        auto r = parseOptions({"--window", c.value});
        if (c.width == 0) {
            EXPECT_EQ(r.error, "--window needs WIDTHxHEIGHT with each from 320 to 7680, not '" + c.value + "'");
            // A refused size must leave the width at 0, the same value as when the option is not
            // given at all.
            EXPECT_EQ(r.options.windowWidth, 0) << c.value;
        } else {
            EXPECT_EQ(r.error, "") << c.value;
            EXPECT_EQ(r.options.windowWidth, c.width) << c.value;
            EXPECT_EQ(r.options.windowHeight, c.height) << c.value;
        }
    }
    EXPECT_EQ(parseOptions({"--window"}).error, "--window needs a value");
    EXPECT_EQ(parseOptions({}).options.windowWidth, 0);
}

// The click at 2.5 stands first in the text but ends up at index 4, behind the actions at 0, 0.5,
// 1 and 1.
TEST(AppScript, ParsesEveryActionInTimeOrder) {
    Script s;
    std::string err;
    ASSERT_TRUE(parseScript("# opening\n"
                            "2.5 click Canvas/Menu/Play   # start\n"
                            "0 down 100 200\n"
                            "0.5 drag 150.5 210\n"
                            "1 up\n"
                            "1 key M\n"
                            "3 type Canvas/Menu/Name Ada Lovelace\n"
                            "4 dump mid.json\n",
                            "s.txt", s, err))
        << err;
    // Eight lines give seven actions, because the comment line adds none. The check also guards
    // the indexing below.
    ASSERT_EQ(s.actions.size(), 7u);
    EXPECT_EQ(s.actions[0].kind, ScriptAction::Kind::Down);
    EXPECT_EQ(s.actions[0].position, (engine::Vec2{100, 200}));
    EXPECT_EQ(s.actions[1].position.x, 150.5f);
    // The two actions at time 1 keep their order in the text: "up" is index 2 and "key M" index 3.
    EXPECT_EQ(s.actions[3].arg, "M");
    EXPECT_EQ(s.actions[4].arg, "Canvas/Menu/Play");
    // The path ends at the first space and the rest of the line is the text, so a typed name may
    // itself contain spaces.
    EXPECT_EQ(s.actions[5].arg, "Canvas/Menu/Name");
    EXPECT_EQ(s.actions[5].text, "Ada Lovelace");
    EXPECT_EQ(s.actions[6].arg, "mid.json");
}

// What a recording of the window writes: fingers, lifts with their place, held keys, the
// stick and typed text.
TEST(AppScript, ParsesTheRecordedActions) {
    Script s;
    std::string err;
    ASSERT_TRUE(parseScript("# hornsnake recording, seed 9\n"
                            "0.1 down 10 20 2\n"
                            "0.1 up 11.25 21\n"
                            "0.2 up\n"
                            "0.3 hold Left Shift\n"
                            "0.3 release Pad A\n"
                            "0.4 stick -0.25 0.999\n"
                            "0.5 text Ada L\n"
                            "0.6 text %20%23%25%0A\n"
                            "# frames 40\n",
                            "r.txt", s, err))
        << err;
    using K = ScriptAction::Kind;
    // The opening and closing comment lines add no action, which leaves eight of the ten lines.
    ASSERT_EQ(s.actions.size(), 8u);
    EXPECT_EQ(s.actions[0].kind, K::Down);
    EXPECT_EQ(s.actions[0].finger, 2);
    EXPECT_EQ(s.actions[1].kind, K::Up);
    EXPECT_EQ(s.actions[1].position, (engine::Vec2{11.25f, 21}));
    // An action written without a finger number belongs to finger 0.
    EXPECT_EQ(s.actions[1].finger, 0);
    // An "up" may leave out its place, which then reads as (0, 0).
    EXPECT_EQ(s.actions[2].position, (engine::Vec2{0, 0}));
    EXPECT_EQ(s.actions[3].kind, K::Hold);
    // A key name runs to the end of the line, so names of two words need no quoting.
    EXPECT_EQ(s.actions[3].arg, "Left Shift");
    EXPECT_EQ(s.actions[4].kind, K::Release);
    EXPECT_EQ(s.actions[4].arg, "Pad A");
    EXPECT_EQ(s.actions[5].kind, K::Stick);
    EXPECT_EQ(s.actions[5].position, (engine::Vec2{-0.25f, 0.999f}));
    EXPECT_EQ(s.actions[6].kind, K::Text);
    EXPECT_EQ(s.actions[6].text, "Ada L");
    // The escapes stand for a space, a hash, a percent sign and a line break. Written plainly, the
    // hash could start a comment and the line break would end the action.
    EXPECT_EQ(s.actions[7].text, " #%\n");
}

TEST(AppScript, ErrorsCarryTheLineNumber) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"1 up\nx up\n", "s:2: bad time 'x'"},
        {"1 jump\n", "s:1: unknown action 'jump'"},
        {"\n\n1 down 5\n", "s:3: bad coordinates"},
        {"1 down 5 6 7 8\n", "s:1: unexpected '8'"},
        {"1 down 5 6 x\n", "s:1: unexpected 'x'"},
        {"1 drag 5 6 1.5\n", "s:1: unexpected '1.5'"},
        {"1 up 5\n", "s:1: bad coordinates for up"},
        {"1 stick 0.5\n", "s:1: bad coordinates for stick"},
        {"1 stick 0.5 0.5 2\n", "s:1: unexpected '2'"},
        {"1 hold\n", "s:1: 'hold' needs a key name"},
        {"1 release\n", "s:1: 'release' needs a key name"},
        {"1 text\n", "s:1: 'text' needs the typed text"},
        {"1 text 50%2\n", "s:1: bad %-escape in '50%2'"},
        {"1 text %zz\n", "s:1: bad %-escape"},
        {"1 text ab%C5\n", "s:1: 'ab%C5' is not UTF-8 text once unescaped"},
        {"1 click\n", "s:1: 'click' needs an object path"},
        {"-1 up\n", "s:1: bad time"},
    };
    for (const auto& c : cases) {
        Script s;
        std::string err;
        EXPECT_FALSE(parseScript(c.text, "s", s, err));
        // Finding the expected text at position 0 means the message starts with it; what follows
        // may vary.
        EXPECT_EQ(err.rfind(c.expected, 0), 0u) << err;
    }
}

TEST(AppScript, ClickFailsOnMissingHiddenOrDisabledControls) {
    engine::World world;
    auto* canvas = world.createObject("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    auto* btnObj = world.createObject("Play", &canvas->transform);
    btnObj->AddComponent<engine::ui::RectTransform>();
    auto* button = btnObj->AddComponent<engine::ui::Button>();
    int clicks = 0;
    button->addListener([&] { ++clicks; });

    // Parses and applies one script with a fresh runner on each call, so no action is left over
    // from the call before. The caller's err receives the reason when a click fails.
    auto run = [&](const std::string& text, std::string& err) {
        Script s;
        EXPECT_TRUE(parseScript(text, "s", s, err));
        ScriptRunner runner(std::move(s), "s");
        std::vector<std::string> dumps;
        return runner.apply(world, 100, err, dumps);
    };
    std::string err;
    EXPECT_TRUE(run("0 click Canvas/Play\n", err)) << err;
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(run("0 click Canvas/Nope\n", err));
    // The message carries the script's name and line as parse errors do, although this failure
    // appears only when the action runs.
    EXPECT_EQ(err, "s:1: no object at 'Canvas/Nope'");
    button->interactable = false;
    EXPECT_FALSE(run("0 click Canvas/Play\n", err));
    // Made clickable again so that the next failure can come only from the hidden object.
    button->interactable = true;
    btnObj->SetActive(false);
    EXPECT_FALSE(run("0 click Canvas/Play\n", err));
    // Still the one click from the first run: neither refused click reached the listener.
    EXPECT_EQ(clicks, 1);
}

TEST(AppSettings, UnknownKeysWarnAndSecretsStayHidden) {
    engine::Settings::reset();
    engine::Log::clear();
    engine::Settings::loadFromText("connectivity_check_url = http://127.0.0.1:9/ok\n"
                                   "account_password = hunter2 # secret\n"
                                   "colour = blue\n"
                                   "nonsense line\n",
                                   "test.cfg");
    EXPECT_EQ(engine::Settings::get("connectivity_check_url"), "http://127.0.0.1:9/ok");
    // The text does not set this key, so the built-in default is read.
    EXPECT_EQ(engine::Settings::get("connectivity_check_timeout"), "4");
    EXPECT_EQ(engine::Settings::get("account_password"), "hunter2");
    // An unknown key gives a warning with its file and line, and loading goes on to the next line.
    EXPECT_TRUE(engine::Log::contains("test.cfg:3: unknown setting 'colour'"));
    EXPECT_TRUE(engine::Log::contains("test.cfg:4:"));
    auto view = engine::Settings::publicView();
    // The real value is available through get, while the public view says only that one is set and
    // the log does not contain it.
    EXPECT_EQ(view["account_password"], "(set)");
    EXPECT_FALSE(engine::Log::contains("hunter2"));
    engine::Settings::reset();
}

TEST(AppOptions, LargestAcceptedRunStillFitsTheFrameCount) {
    auto r = parseOptions({"--seconds", "1e15"});
    ASSERT_EQ(r.error, "");
    // At 60 frames a second 1e15 seconds make 6e16 frames, far below the signed 64-bit limit of
    // about 9.2e18. The next size tried, 2e15, is among the refused values above.
    EXPECT_LT(*r.options.seconds * 60.0, 9.2e18);
    EXPECT_EQ(*parseOptions({"--seconds", "16"}).options.seconds, 16.0);
}

TEST(AppSettings, AHashInsideAValueIsPartOfIt) {
    struct Case {
        std::string line;
        std::string key;
        std::string value;
    };
    // A hash starts a comment only at the start of a line, after optional indentation, or after a
    // space or tab. Directly after another character it belongs to the value, which keeps
    // passwords and page fragments whole.
    const Case cases[] = {
        {"account_password = pa#ss#word", "account_password", "pa#ss#word"},
        {"store_page_url = https://example.com/app#reviews", "store_page_url", "https://example.com/app#reviews"},
        {"account_password = hunter2 # a note", "account_password", "hunter2"},
        {"account_password = hunter2\t# a note", "account_password", "hunter2"},
        {"# account_password = commented out", "account_password", ""},
        {"   #account_password = indented comment", "account_password", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Without this a value loaded by one case could satisfy the next.
        engine::Settings::reset();
        engine::Settings::loadFromText(c.line + "\n", "s.cfg");
        EXPECT_EQ(engine::Settings::get(c.key), c.value);
    }
    engine::Settings::reset();
}

TEST(AppSettings, ALineWithoutEqualsLogsOnlyItsFirstWord) {
    engine::Settings::reset();
    engine::Log::clear();
    engine::Settings::loadFromText("account_password hunter2 and more\n", "s.cfg");
    EXPECT_TRUE(engine::Log::contains("s.cfg:1: expected 'key = value', the line starting 'account_password'"));
    // The rest of such a line may be a secret whose equals sign was forgotten, so it must not
    // reach the log.
    EXPECT_FALSE(engine::Log::contains("hunter2"));
    // The line is dropped as a whole; its second word does not become the value.
    EXPECT_EQ(engine::Settings::get("account_password"), "");
    engine::Settings::reset();
}

TEST(AppSettings, WrongValuesFallBackToTheDefaultWithAWarning) {
    struct Case {
        std::string line;
        std::string key;
        std::string value;    // what the setting reads afterwards
        // Numbers must be plain decimals above 0, and an address needs the http or https scheme in
        // either letter case. Language names are matched exactly, so "korean" falls back to
        // English. An empty address is accepted without a warning, as it just leaves the setting
        // unset.
        std::string warning;  // empty: none
    } cases[] = {
        {"connectivity_check_timeout = soon", "connectivity_check_timeout", "4",
         "setting 'connectivity_check_timeout' needs a number above 0, not 'soon'; using the default '4'"},
        {"connectivity_check_timeout = 0", "connectivity_check_timeout", "4", "needs a number above 0, not '0'"},
        {"connectivity_check_timeout = 0x10", "connectivity_check_timeout", "4", "not '0x10'"},
        {"connectivity_check_timeout = 2.5", "connectivity_check_timeout", "2.5", ""},
        {"connectivity_check_url = ftp://127.0.0.1/", "connectivity_check_url", "",
         "setting 'connectivity_check_url' needs an http:// or https:// address, not 'ftp://127.0.0.1/'; left unset"},
        {"connectivity_check_url = HTTPS://127.0.0.1/ok", "connectivity_check_url", "HTTPS://127.0.0.1/ok", ""},
        {"store_page_url = javascript:alert(1)", "store_page_url", "", "setting 'store_page_url' needs an http"},
        {"connectivity_check_url =", "connectivity_check_url", "", ""},
        {"store_review = off", "store_review", "off", ""},
        {"store_review = no", "store_review", "on", "setting 'store_review' needs on or off, not 'no'"},
        {"language = Korean", "language", "Korean", ""},
        {"language = korean", "language", "English", "needs English, German, Russian"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        engine::Settings::reset();
        // Cleared for each case, or an earlier warning would break the cases that expect an empty
        // log.
        engine::Log::clear();
        engine::Settings::loadFromText(c.line + "\n", "s.cfg");
        EXPECT_EQ(engine::Settings::get(c.key), c.value);
        if (c.warning.empty()) {
            EXPECT_TRUE(engine::Log::entries().empty()) << "no warning expected";
        } else {
            // The first text checks the file, line and key, the second the reason, so a warning
            // about another setting cannot pass.
            EXPECT_TRUE(engine::Log::contains("s.cfg:1: setting '" + c.key + "'") && engine::Log::contains(c.warning));
        }
    }
    engine::Settings::reset();
}
