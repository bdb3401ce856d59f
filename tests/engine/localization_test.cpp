// The interface language and the texts of the game's terms, read from the real catalogues.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/locale/localization.h"

using engine::Localization;
using engine::Log;

namespace {

// Every msgid of a catalogue source.
std::vector<std::string> termsOf(const std::string& code) {
    // Reads the .po source rather than the compiled catalogue. If it is missing, the expectation
    // fails and the list comes back empty.
    auto text = engine::readFile(std::string(HS_SOURCE_DATA_DIR) + "/locale/" + code + ".po");
    EXPECT_TRUE(text) << code;
    std::vector<std::string> terms;
    if (!text) return terms;
    // The .+ needs at least one character, which skips the header entry with its empty msgid. The
    // multiline flag lets ^ and $ match at every line, and the "re" delimiter is needed because
    // the pattern itself contains )".
    std::regex id(R"re(^msgid "(.+)"$)re", std::regex::multiline);
    for (std::sregex_iterator it(text->begin(), text->end(), id), end; it != end; ++it) terms.push_back((*it)[1]);
    return terms;
}

class LocalizationTest : public ::testing::Test {
protected:
    // The catalogue folder is process-wide state, so every test starts by setting it. The log is
    // cleared afterwards, which keeps messages from that call out of the checks.
    void SetUp() override {
        Localization::setCatalogueDir(HS_LOCALE_DIR);
        Log::clear();
    }
    void TearDown() override { Localization::setCatalogueDir(HS_LOCALE_DIR); }
};

TEST_F(LocalizationTest, TheGamesTermsReadInEveryLanguage) {
    struct Case {
        const char* language;
        const char* term;
        const char* text;
    };
    // A term is a lookup key and not always the text shown: "best scores desc" reads "Best
    // scores".
    const Case cases[] = {
        {"English", "Round", "Round"},
        {"English", "TournamentTarget_4", "Kill 25 snakes"},
        {"English", "best scores desc", "Best scores"},
        {"German", "Round", "Runde"},
        {"German", "Snow Forest", "Schneewald"},
        {"Russian", "TournamentTarget_1", "Убей 5 змей"},
        {"Japanese", "Ice", "氷原"},
        {"Korean", "Level", "레벨"},
        {"Spanish", "tournament wins", "Torneos ganados"},
        {"Turkish", "Round", "Tur"},
        {"Portuguese", "Desert", "Deserto"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Localization::setLanguage(c.language)) << c.language;
        EXPECT_EQ(Localization::translate(c.term), c.text) << c.language << " " << c.term;
    }
    // Needed because a missing "Round" would show itself and still match its English row; only the
    // log tells the two apart.
    EXPECT_FALSE(Log::contains("Localization:")) << "every one of these is in its catalogue";
}

TEST_F(LocalizationTest, EveryLanguageHasEveryTermOfTheEnglishCatalogue) {
    std::vector<std::string> terms = termsOf("en");
    for (const char* part : {"Round", "TournamentTarget_1", "TournamentTarget_2", "TournamentTarget_3",
                             "TournamentTarget_4", "Level", "Fields", "Desert", "Snow Forest", "Wasteland", "Rocks",
                             "Ice", "best scores desc", "total mass desc", "tournament wins"})
        EXPECT_NE(std::find(terms.begin(), terms.end(), part), terms.end()) << part;
    // More than the 15 names listed above, which also keeps the loops below from passing on an
    // empty list.
    ASSERT_GT(terms.size(), 15u);
    for (const std::string& language : Localization::languages()) {
        ASSERT_TRUE(Localization::setLanguage(language));
        for (const std::string& term : terms) {
            const std::string& text = Localization::translate(term);
            EXPECT_FALSE(text.empty()) << language << " " << term;
            // True for terms that start with the prefix. These are code names that must not reach
            // the screen, while a term such as "Round" may rightly equal its own text.
            if (term.rfind("TournamentTarget_", 0) == 0) {
                EXPECT_NE(text, term) << language;
            }
        }
    }
    // A term missing in one language falls back to English and is not empty, so the loops above
    // would accept it. The fallback is logged, hence any entry counts as a failure.
    for (const auto& e : Log::entries()) ADD_FAILURE() << e.text;
}

TEST_F(LocalizationTest, OnlyTheEightExactNamesChangeTheLanguage) {
    // Only setCatalogueDir has run in this test, so English has to be the language without any
    // setLanguage call.
    EXPECT_EQ(Localization::language(), "English");
    // A language other than the default is chosen so that a refused name which reset it to English
    // would be noticed.
    ASSERT_TRUE(Localization::setLanguage("Turkish"));
    // Wrong case, a language not offered, nothing at all, a trailing space and a language code.
    for (const char* bad : {"english", "TURKISH", "French", "", "German ", "tr"}) {
        EXPECT_FALSE(Localization::setLanguage(bad)) << bad;
        EXPECT_FALSE(Localization::isLanguage(bad)) << bad;
        EXPECT_EQ(Localization::language(), "Turkish") << bad;
    }
    EXPECT_TRUE(Localization::setLanguage("English"));
    EXPECT_EQ(Localization::translate("TournamentTarget_2"), "Kill 10 snakes");
    EXPECT_EQ(Localization::languages().size(), 8u);
    for (const std::string& l : Localization::languages()) EXPECT_TRUE(Localization::isLanguage(l)) << l;
}

TEST_F(LocalizationTest, UpperCaseFollowsTheLanguage) {
    struct Case {
        const char* language;
        const char* term;
        const char* upper;
    };
    // upper() goes by the current language. "Seviye" becomes SEVİYE under Turkish rules, where
    // English rules would give SEVIYE; Japanese has no case and stays as it is.
    const Case cases[] = {
        {"English", "Round", "ROUND"},
        {"Turkish", "Level", "SEVİYE"},  // a dotted capital I, not the English one
        {"Turkish", "TournamentTarget_1", "5 YILAN ÖLDÜR"},
        {"Russian", "Round", "РАУНД"},
        {"German", "TournamentTarget_3", "SCHALTE 15 SCHLANGEN AUS"},
        {"Japanese", "Round", "ラウンド"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Localization::setLanguage(c.language));
        EXPECT_EQ(Localization::upper(Localization::translate(c.term)), c.upper) << c.language;
    }
}

// A catalogue folder of its own: German lacks a term the English catalogue has.
class SparseCatalogues : public LocalizationTest {
protected:
    // Named by process id only. The tests of this fixture use it in turn, and each removes it at
    // its end.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("hs_locale_" + std::to_string(getpid()));

    void compile(const std::string& code, const std::string& body) {
        std::filesystem::path out = dir / code / "LC_MESSAGES";
        std::filesystem::create_directories(out);
        std::filesystem::path po = dir / (code + ".po");
        // The entry with the empty msgid is the catalogue header, which declares the texts as
        // UTF-8. The temporary stream closes with this statement, so msgfmt reads a complete file.
        std::ofstream(po) << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n" << body;
        std::string cmd = "msgfmt -o '" + (out / "hornsnake.mo").string() + "' '" + po.string() + "'";
        // ASSERT_ leaves only this helper, but gtest does not run a test's body after a fatal
        // failure in SetUp.
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    void SetUp() override {
        // Goes first, because it points to the real catalogues and would undo the setCatalogueDir
        // call below.
        LocalizationTest::SetUp();
        compile("en", "msgid \"Round\"\nmsgstr \"Round\"\n\nmsgid \"Ice\"\nmsgstr \"Ice\"\n");
        // No "Ice" here, and no folder for any language besides these two; the tests below rely on
        // both gaps.
        compile("de", "msgid \"Round\"\nmsgstr \"Runde\"\n");
        Localization::setCatalogueDir(dir.string());
        Log::clear();
    }
    void TearDown() override {
        // Points back to the real catalogues before the folder in use is deleted.
        LocalizationTest::TearDown();
        std::filesystem::remove_all(dir);
    }
};

TEST_F(SparseCatalogues, AMissingTextShowsEnglishAndIsLoggedOnce) {
    ASSERT_TRUE(Localization::setLanguage("German"));
    EXPECT_EQ(Localization::translate("Round"), "Runde");
    EXPECT_EQ(Localization::translate("Ice"), "Ice");
    EXPECT_EQ(Localization::translate("Ice"), "Ice");
    // Two lookups, one entry: the first miss is remembered. The whole message is matched,
    // including the language and the term.
    EXPECT_EQ(Log::count("Localization: no German text for 'Ice'; showing English"), 1u);

    // A term no catalogue has shows itself, also logged once.
    EXPECT_EQ(Localization::translate("Volcano"), "Volcano");
    EXPECT_EQ(Localization::translate("Volcano"), "Volcano");
    EXPECT_EQ(Log::count("Localization: no text for 'Volcano' in any catalogue"), 1u);
    ASSERT_TRUE(Localization::setLanguage("English"));
    EXPECT_EQ(Localization::translate("Volcano"), "Volcano");
    // Still 1 after the change of language, so the switch does not forget which unknown terms were
    // already logged.
    EXPECT_EQ(Log::count("Localization: no text for 'Volcano' in any catalogue"), 1u);
}

TEST_F(SparseCatalogues, ALanguageWithoutACatalogueShowsEnglish) {
    // Succeeds although there is no Korean catalogue: the name is valid, and the gap shows only in
    // the log and in the English texts.
    ASSERT_TRUE(Localization::setLanguage("Korean"));
    EXPECT_EQ(Localization::translate("Round"), "Round");
    EXPECT_TRUE(Log::contains("Localization: no Korean catalogue at"));
    EXPECT_EQ(Log::count("Localization: no Korean text for 'Round'; showing English"), 1u);
    // Upper case still works with a language that has no catalogue.
    EXPECT_EQ(Localization::upper("round"), "ROUND");
}

}  // namespace
