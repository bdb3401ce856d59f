#pragma once
// The interface language and the translation of the game's terms. Texts come from gettext
// catalogues (one per language, compiled from data/locale/*.po), read through Boost.Locale.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Localization {
public:
    // "English", "German", "Russian", "Japanese", "Korean", "Spanish", "Turkish", "Portuguese".
    static const std::vector<std::string>& languages();
    static bool isLanguage(std::string_view name);

    // Makes a language current; any other name is refused and nothing changes.
    static bool setLanguage(std::string_view name);
    static const std::string& language();

    // The text of a term in the current language. A term the language lacks shows the
    // English text, and a term no catalogue has shows itself; either is logged once.
    static const std::string& translate(std::string_view term);
    // Upper case by the current language's rules (Turkish i becomes İ).
    static std::string upper(std::string_view text);

    // Folder of the compiled catalogues, <dir>/<code>/LC_MESSAGES/hornsnake.mo.
    static void setCatalogueDir(const std::string& dir);
    static const std::string& catalogueDir();
    // Back to English with the catalogues read afresh.
    static void reset();
};

}  // namespace engine
