// Every text of every language draws with real glyphs: the Latin font and the CJK font
// together cover all eight catalogues.
#include <regex>

#include "engine/core/files.h"
#include "engine/locale/localization.h"
#include "sdl_test_util.h"

using namespace sdltest;

namespace {

// One line holding every text of a language's catalogue.
std::string allTextsOf(const std::string& language) {
    auto po = engine::readFile(std::string(HS_SOURCE_DATA_DIR) + "/locale/en.po");
    EXPECT_TRUE(po);
    std::string line;
    if (!po) return line;
    EXPECT_TRUE(Localization::setLanguage(language));
    std::regex id(R"re(^msgid "(.+)"$)re", std::regex::multiline);
    for (std::sregex_iterator it(po->begin(), po->end(), id), end; it != end; ++it) {
        const std::string& text = Localization::translate((*it)[1].str());
        line += text + " " + Localization::upper(text) + " ";
    }
    return line;
}

struct Drawn {
    int missing;
    int ink;
};

Drawn drawLine(const std::string& text, sdl::FontFiles fonts = {}) {
    World w;
    addCamera(w);
    auto* t = addWidget(w, addScreenCanvas(w), {0, 0}, {1920, 200})->AddComponent<ui::Text>();
    t->setText(text);
    t->fontSize = 40;
    Target target(1920, 1080, std::move(fonts));
    Image shot = target.draw(w);
    return {target.scene.stats().glyphsMissing, inkPixels(shot)};
}

TEST(LanguageGlyphs, EveryLanguageDrawsWithoutAMissingGlyph) {
    Localization::setCatalogueDir(HS_LOCALE_DIR);
    for (const std::string& language : Localization::languages()) {
        std::string line = allTextsOf(language);
        Drawn d = drawLine(line);
        EXPECT_EQ(d.missing, 0) << language << ": " << line;
        EXPECT_GT(d.ink, 500) << language;
    }
    Localization::setLanguage("English");
}

TEST(LanguageGlyphs, TheCheckSeesGlyphsNoFontHas) {
    // The Latin fonts alone lack the Japanese and Korean glyphs.
    sdl::FontFiles latinOnly;
    latinOnly.fallback.clear();
    Localization::setCatalogueDir(HS_LOCALE_DIR);
    EXPECT_GT(drawLine(allTextsOf("Japanese"), latinOnly).missing, 20);
    EXPECT_GT(drawLine(allTextsOf("Korean"), latinOnly).missing, 20);
    EXPECT_EQ(drawLine(allTextsOf("Turkish"), latinOnly).missing, 0);
    Localization::setLanguage("English");
}

}  // namespace
