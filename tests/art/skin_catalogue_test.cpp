/*
 * Checks the skin catalogue twice: the real skins.json must parse and hold the expected skins, and
 * damaged copies of it must be refused with a message naming the place. The fixture loads the text
 * and the parsed looks before each test, and the error cases derive from it to reuse the text.
 * Colour parsing, enum names and input that is no catalogue at all are tested without the file.
 */
#include <gtest/gtest.h>

#include <cctype>

#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <tuple>

#include "art/image_checks.h"
#include "art/skin_catalogue.h"

namespace {

using art::SkinFamily;
using art::SkinLook;

class SkinCatalogueTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so a missing file gives one clear
    // message and not a string of parse errors.
    void SetUp() override {
        text = art_test::readDataFile("skins.json");
        ASSERT_FALSE(text.empty()) << "data/skins.json missing";
        looks = art::parseSkinCatalogue(text);
    }
    std::string text;
    std::vector<SkinLook> looks;
};

TEST_F(SkinCatalogueTest, FamiliesHaveTheirFixedLengthsAndNumbering) {
    struct Case {
        SkinFamily family;
        size_t count;
    };
    for (const Case& c : {Case{SkinFamily::Default, 1}, Case{SkinFamily::Premium, 15}, Case{SkinFamily::Veteran, 20},
                          Case{SkinFamily::Unique, 6}, Case{SkinFamily::Ads, 8}}) {
        std::vector<SkinLook> family = art::lookupFamily(looks, c.family);
        // Fatal, so that a wrong count is reported once and the numbering loop does not add to it.
        ASSERT_EQ(family.size(), c.count) << "family " << int(c.family);
        // Numbers start again at 1 in each family, so the third skin of a family is number 3. The
        // single default skin has -1.
        for (size_t i = 0; i < family.size(); ++i)
            EXPECT_EQ(family[i].number, c.family == SkinFamily::Default ? -1 : int(i) + 1);
    }
    EXPECT_EQ(looks.front().family, SkinFamily::Default);
}

TEST_F(SkinCatalogueTest, AdsSkinsKeepTheirEventLabelsInOfferOrder) {
    // Compared as a list, so a changed order fails just as a changed label does.
    const std::vector<std::string> expected{
        "[SKIN] Ads Green",  "[SKIN] Ads Sprunki",        "[SKIN] Ads Samurai", "[SKIN] Ads Adidas",
        "[SKIN] Ads Pixel",  "[SKIN] Ads Sprunki Purple", "[SKIN] Ads Pepe",    "[SKIN] Ads Hippo",
    };
    std::vector<std::string> labels;
    for (const SkinLook& look : art::lookupFamily(looks, SkinFamily::Ads)) labels.push_back(look.eventLabel);
    EXPECT_EQ(labels, expected);
    for (const SkinLook& look : looks) {
        if (look.family != SkinFamily::Ads) {
            EXPECT_TRUE(look.eventLabel.empty()) << look.name;
        }
    }
}

TEST_F(SkinCatalogueTest, TournamentSkinsAreExactlyTheOnesTournamentsAward) {
    // Tournament wins hand out unique skins 2, 3 and 5; any other locked one could never be won.
    std::set<int> tournament;
    for (const SkinLook& look : art::lookupFamily(looks, SkinFamily::Unique))
        if (look.isTournament) tournament.insert(look.number);
    // Set equality works both ways: a missing flag fails, and so does an extra one.
    EXPECT_EQ(tournament, (std::set<int>{2, 3, 5}));
}

TEST_F(SkinCatalogueTest, EveryLookIsItsOwn) {
    // Two skins may share both colours if their patterns differ, and swapping base and second
    // colour counts as a different look. Alpha is left out.
    auto key = [](const SkinLook& l) {
        engine::Rgba8 a = art::toRgba8(l.base), b = art::toRgba8(l.second);
        return std::tuple(a.r, a.g, a.b, b.r, b.g, b.b, int(l.pattern));
    };
    std::set<decltype(key(looks.front()))> colourings;
    std::set<std::string> names;
    for (const SkinLook& look : looks) {
        EXPECT_TRUE(colourings.insert(key(look)).second) << look.name << " repeats another skin's colours and pattern";
        EXPECT_TRUE(names.insert(look.name).second) << "duplicate name " << look.name;
        // For scale, (255, 0, 0) and (255, 50, 50) are about 70.7 apart and pass, while (255, 0,
        // 0) and (255, 40, 40) are about 56.6 apart and fail.
        EXPECT_GT(art_test::colourDistance(art::toRgba8(look.base), art::toRgba8(look.second)), 60.0)
            << look.name << ": its two colours are too close to tell apart";
    }
}

TEST(SkinCataloguePieces, NamesAndColoursRoundTrip) {
    EXPECT_STREQ(art::patternName(art::Pattern::Zigzag), "zigzag");
    EXPECT_STREQ(art::eyeStyleName(art::EyeStyle::Sleepy), "sleepy");
    EXPECT_STREQ(art::hornShapeName(art::HornShape::Antler), "antler");
    art::Color c = art::parseHexColor("#ff8000");
    // Six digits mean an opaque colour: ff is 255, 80 is 128, and alpha becomes 255. With eight
    // digits the last pair is the alpha, so 40 gives 64.
    EXPECT_EQ(art::toRgba8(c), (engine::Rgba8{255, 128, 0, 255}));
    EXPECT_EQ(art::toRgba8(art::parseHexColor("#10203040")), (engine::Rgba8{16, 32, 48, 64}));
    // In turn: no leading hash, too few digits, digits that are not hex, a trailing space, and
    // nothing at all.
    for (const char* bad : {"ff8000", "#ff80", "#gg0000", "#ff8000 ", ""})
        EXPECT_THROW(art::parseHexColor(bad), std::invalid_argument) << bad;
}

// Each case damages the real catalogue in one place; the error must say where.
struct BadCatalogue {
    const char* what;
    // Edits the parsed document in place, so each case states only its one change.
    std::function<void(nlohmann::json&)> damage;
    const char* messagePart;
};

// GoogleTest finds this through the namespace of the type and prints the description for a failing
// case; the `std::function` member has no readable form.
void PrintTo(const BadCatalogue& c, std::ostream* os) { *os << c.what; }

class SkinCatalogueErrors : public SkinCatalogueTest, public ::testing::WithParamInterface<BadCatalogue> {};

TEST_P(SkinCatalogueErrors, AreReportedWithTheirPlace) {
    nlohmann::json doc = nlohmann::json::parse(text);
    GetParam().damage(doc);
    try {
        // The damaged document is turned back into text, so the error comes through the same entry
        // point as for a real file. An exception of any other type is not caught and fails the
        // test.
        art::parseSkinCatalogue(doc.dump());
        FAIL() << "accepted: " << GetParam().what;
    } catch (const art::CatalogueError& e) {
        // Only part of the message is compared, so the wording around it can change freely.
        EXPECT_NE(std::string(e.what()).find(GetParam().messagePart), std::string::npos) << e.what();
    }
}

// Indices in messages count from 0, so premium[2] is the third premium skin. The ninth ads skin is
// a copy of the first and repeats its event label too, yet the count is the expected complaint, so
// the length must be checked before the labels. The repeated-label case keeps the count at 8 to
// reach the later check.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkinCatalogueErrors,
    ::testing::Values(
        BadCatalogue{"premium list one short", [](nlohmann::json& d) { d["premium"].erase(0); },
                     "premium: expected 15 skins, found 14"},
        BadCatalogue{"ninth ads skin", [](nlohmann::json& d) { d["ads"].push_back(d["ads"][0]); },
                     "ads: expected 8 skins, found 9"},
        BadCatalogue{"no default skin", [](nlohmann::json& d) { d.erase("default"); }, "missing \"default\""},
        BadCatalogue{"veteran not a list", [](nlohmann::json& d) { d["veteran"] = 3; }, "veteran: expected a list"},
        BadCatalogue{"bad colour", [](nlohmann::json& d) { d["veteran"][4]["base"] = "red"; }, "veteran[4].base"},
        BadCatalogue{"unknown pattern", [](nlohmann::json& d) { d["premium"][2]["pattern"] = "plaid"; },
                     "premium[2].pattern: unknown value \"plaid\""},
        BadCatalogue{"unknown eyes", [](nlohmann::json& d) { d["unique"][0]["eyes"] = "laser"; }, "unique[0].eyes"},
        BadCatalogue{"missing horn", [](nlohmann::json& d) { d["ads"][3].erase("horn"); },
                     "ads[3]: missing \"horn\""},
        BadCatalogue{"misspelt key", [](nlohmann::json& d) { d["premium"][0]["hornColour"] = "#ffffff"; },
                     "premium[0]: unexpected key \"hornColour\""},
        BadCatalogue{"ads skin without event", [](nlohmann::json& d) { d["ads"][6].erase("event"); },
                     "ads[6]: missing \"event\""},
        BadCatalogue{"event on a premium skin", [](nlohmann::json& d) { d["premium"][1]["event"] = "x"; },
                     "premium[1]: unexpected key \"event\""},
        BadCatalogue{"repeated event label",
                     [](nlohmann::json& d) { d["ads"][7]["event"] = d["ads"][0]["event"]; }, "duplicate event label"},
        BadCatalogue{"tournament flag not a bool", [](nlohmann::json& d) { d["unique"][1]["tournament"] = "yes"; },
                     "unique[1].tournament"},
        BadCatalogue{"unknown social link", [](nlohmann::json& d) { d["premium"][12]["social"] = "myspace"; },
                     "premium[12].social"},
        BadCatalogue{"empty name", [](nlohmann::json& d) { d["veteran"][0]["name"] = ""; }, "veteran[0].name"},
        BadCatalogue{"unknown family", [](nlohmann::json& d) { d["legendary"] = nlohmann::json::array(); },
                     "unexpected key \"legendary\""}),
    [](const ::testing::TestParamInfo<BadCatalogue>& info) {
        std::string name;
        // Characters a test name may not hold become underscores: "bad colour" turns into
        // "bad_colour". The cast matters because `isalnum` is undefined for negative char values.
        // Descriptions must stay distinct after this, as test names have to be unique.
        for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(SkinCatalogueText, ThatIsNotJsonIsRefused) {
    // A number too large for a double is refused like any other bad text (found by fuzzing).
    for (const char* bad : {"", "{", "[1, 2]", "\"skins\"", "66e6635", "{\"default\": 1e999}"}) {
        // The list mixes broken text, valid JSON that is not an object, and numbers that overflow.
        // The JSON library reports overflow with a different exception from a syntax error, and
        // both must reach the caller as `CatalogueError`.
        EXPECT_THROW(art::parseSkinCatalogue(bad), art::CatalogueError) << bad;
    }
}

}  // namespace
