// The connectivity check before every quick match after the first.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "match/loopback_server.h"
#include "match/match_fixture.h"

using namespace match_test;

namespace {

// Drives the quick match button through its connectivity check, from the press to the popup that
// the result opens. SetUp stores one earlier battle before the first frames run, because the check
// is for matches after the first. A test sets the address and time-out before the press. The
// loader then covers the menu while the check runs, and waitForAnswer steps the game until the
// loader goes. A 200 answer leads to the double-mass popup, while an error status, a refused
// connection or a time-out leads to the no-internet popup.
struct MatchConnectivity : ::testing::Test {
    MatchWorld m;
    void SetUp() override {
        Prefs::SetInt("battleCount", 1);  // not the first match
        m.step(2);
    }
    // Steps the game in real time until the check has answered (bounded).
    bool waitForAnswer(std::chrono::milliseconds limit = std::chrono::seconds(8)) {
        // The answer comes over a real socket, so the wait is bounded by the clock and not by a
        // number of frames. The default 8 seconds outlasts the 4-second time-out but ends before
        // the loopback server's 10-second lifetime.
        auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            m.step();
            if (!m.shown("Canvas/Loader")) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
};

}  // namespace

TEST_F(MatchConnectivity, NoAddressReportsConnectedWithoutARequestAndLogsOnce) {
    ASSERT_TRUE(m.press("Canvas/MainMenu/QuickMatchButton"));
    EXPECT_TRUE(m.shown("Canvas/DoubleMassPopup"));
    EXPECT_FALSE(m.shown("Canvas/Loader"));
    EXPECT_FALSE(m.shown("Canvas/NoInternetPopup"));
    // Hidden by hand, so that the popup seen at the end can only come from the second press.
    m.find("Canvas/DoubleMassPopup")->SetActive(false);
    ASSERT_TRUE(m.press("Canvas/MainMenu/QuickMatchButton"));
    EXPECT_LE(engine::Log::count("Connectivity check: no address set, reporting connected"), 1u);
    EXPECT_TRUE(m.shown("Canvas/DoubleMassPopup"));
}

TEST_F(MatchConnectivity, ServerThatAnswersLetsTheMatchStart) {
    LoopbackServer server(LoopbackServer::Mode::Answer200);
    engine::Settings::set("connectivity_check_url", server.url());
    ASSERT_TRUE(m.press("Canvas/MainMenu/QuickMatchButton"));
    EXPECT_TRUE(m.shown("Canvas/Loader"));
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(server.requests(), 1);
    EXPECT_TRUE(m.shown("Canvas/DoubleMassPopup"));
    EXPECT_FALSE(m.shown("Canvas/NoInternetPopup"));
    ASSERT_TRUE(m.press("Canvas/DoubleMassPopup/PlainStartButton"));
    EXPECT_FALSE(m.shown("Canvas/DoubleMassPopup"));
    m.step(62);
    EXPECT_EQ(m.gm().gameState, GameState::InGame);
    EXPECT_EQ(m.bots(), 12);
}

TEST_F(MatchConnectivity, FailedCheckShowsTheNoInternetPopupAndStartsNothing) {
    using namespace std::chrono_literals;
    struct Case {
        const char* what;
        LoopbackServer::Mode mode;
        bool serverStaysUp;
        const char* timeout;
        std::chrono::milliseconds atLeast;  // the check does not give up before this
    } cases[] = {
        {"error status", LoopbackServer::Mode::Answer503, true, "4", 0ms},
        {"connection refused", LoopbackServer::Mode::Answer503, false, "4", 0ms},
        {"no answer within the time-out", LoopbackServer::Mode::NeverAnswer, true, "0.5", 400ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto server = std::make_unique<LoopbackServer>(c.mode);
        std::string url = server->url();
        // The address was copied into url first, so it outlives the server that held the port.
        if (!c.serverStaysUp) server.reset();  // nothing listens on the port any more
        engine::Settings::set("connectivity_check_url", url);
        engine::Settings::set("connectivity_check_timeout", c.timeout);
        ASSERT_TRUE(m.press("Canvas/MainMenu/QuickMatchButton"));
        auto t0 = std::chrono::steady_clock::now();
        ASSERT_TRUE(waitForAnswer());
        // The clock starts just after the press, so the 0.5-second case asks for 400 ms and not
        // the full 500.
        EXPECT_GE(std::chrono::steady_clock::now() - t0, c.atLeast);
        EXPECT_TRUE(m.shown("Canvas/NoInternetPopup"));
        EXPECT_FALSE(m.shown("Canvas/DoubleMassPopup"));
        // About twice the 62 frames that a successful start is given above, so a late start would
        // show here.
        m.step(120);
        EXPECT_EQ(m.gm().gameState, GameState::MainMenu);
        EXPECT_TRUE(m.gm().allPlayers.empty());
        // The cases share one world; closing the popup brings back the menu button that the next
        // case presses.
        ASSERT_TRUE(m.press("Canvas/NoInternetPopup/CloseButton"));
        EXPECT_FALSE(m.shown("Canvas/NoInternetPopup"));
        EXPECT_TRUE(m.shown("Canvas/MainMenu/QuickMatchButton"));
    }
}

// Joins the fixture's world with a string parameter, so each value runs as a test of its own.
class BadTimeOut : public MatchConnectivity, public ::testing::WithParamInterface<const char*> {};

// Not a positive finite number of seconds ("inf" would wait for ever).
INSTANTIATE_TEST_SUITE_P(Values, BadTimeOut, ::testing::Values("soon", "inf", "-2", "0", ""));

TEST_P(BadTimeOut, SettingFallsBackToFourSeconds) {
    LoopbackServer server(LoopbackServer::Mode::Answer200);
    engine::Settings::set("connectivity_check_url", server.url());
    engine::Settings::set("connectivity_check_timeout", GetParam());
    ASSERT_TRUE(m.press("Canvas/MainMenu/QuickMatchButton"));
    ASSERT_TRUE(waitForAnswer());
    EXPECT_TRUE(engine::Log::contains("bad time-out"));
    EXPECT_TRUE(m.shown("Canvas/DoubleMassPopup"));
}
