// Opening addresses: which are opened, what is recorded, and a device that fails.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/device/open_url.h"

using engine::UrlOpener;

namespace {

// UrlOpener and the log keep their state between tests, so both are emptied before each one.
struct OpenUrl : ::testing::Test {
    void SetUp() override {
        UrlOpener::reset();
        engine::Log::clear();
    }
    void TearDown() override {
        // The handler may capture locals of the test that set it, so it must not stay installed
        // once that test is over.
        UrlOpener::setHandler(nullptr);
        UrlOpener::reset();
    }
};

TEST_F(OpenUrl, OnlyWebAddressesAreOpened) {
    struct Case {
        const char* url;
        bool opens;
    };
    // The refused rows include a missing host, a space in the host and a line break in the path.
    // The scheme may be in capitals.
    const Case cases[] = {
        {"https://store.example/app?id=7", true},
        {"http://example.org", true},
        {"HTTPS://example.org/x", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"https://", false},
        {"http:///path", false},
        {"https://exa mple.org", false},
        {"https://example.org/\n--flag", false},
        {"", false},
        {"example.org", false},
    };
    // Built from the table in order, so the record must keep both the sequence and the exact
    // spelling, capitals included.
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        EXPECT_EQ(UrlOpener::open(c.url), c.opens) << c.url;
        if (c.opens) expected.push_back(c.url);
    }
    EXPECT_EQ(UrlOpener::opened(), expected);
    EXPECT_TRUE(engine::Log::contains("Open URL: refused 'file:///etc/passwd'"));
}

TEST_F(OpenUrl, TheDeviceIsAskedAndItsFailureLogged) {
    std::vector<std::string> asked;
    UrlOpener::setHandler([&](const std::string& url, std::string& error) {
        asked.push_back(url);
        // Set on success too: the return value alone decides, and the text is looked for only in
        // the failure's log line.
        error = "no browser";
        return url.find("good") != std::string::npos;
    });
    EXPECT_TRUE(UrlOpener::open("https://good.example"));
    EXPECT_FALSE(UrlOpener::open("https://bad.example"));
    // Refused by its scheme before the handler is asked, which is why it is absent from the list
    // below.
    EXPECT_FALSE(UrlOpener::open("mailto:x@example.org"));
    EXPECT_EQ(asked, (std::vector<std::string>{"https://good.example", "https://bad.example"}));
    EXPECT_TRUE(engine::Log::contains("Open URL: https://bad.example could not be opened: no browser"));
}

}  // namespace
