/*
 * Turns terms into texts of the current language, falling back to English and then to the term
 * itself. All state sits in one process-wide object, where each language's catalogue is loaded the
 * first time a translation or upper-casing needs it. Every resolved text, fallbacks included, is
 * kept in its catalogue, so later calls for that term skip the lookup. Changing the folder or
 * resetting drops the catalogues and returns to English.
 */
#include "engine/locale/localization.h"

#include <boost/locale.hpp>

#include <filesystem>
#include <memory>
#include <set>
#include <unordered_map>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr const char* kDomain = "hornsnake";

struct Language {
    const char* name;
    const char* code;    // catalogue folder
    const char* locale;  // what the ICU backend is asked for
};
constexpr Language kLanguages[] = {
    {"English", "en", "en_US.UTF-8"},  {"German", "de", "de_DE.UTF-8"},     {"Russian", "ru", "ru_RU.UTF-8"},
    {"Japanese", "ja", "ja_JP.UTF-8"}, {"Korean", "ko", "ko_KR.UTF-8"},     {"Spanish", "es", "es_ES.UTF-8"},
    {"Turkish", "tr", "tr_TR.UTF-8"},  {"Portuguese", "pt", "pt_BR.UTF-8"},
};

// Lets the map be searched with a string_view directly, so a term already kept is found without
// building a std::string.
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using TextMap = std::unordered_map<std::string, std::string, StringHash, std::equal_to<>>;

// One language's catalogue, read on first use; looked-up texts are kept, so a reference
// handed out stays valid for the whole run.
struct Catalogue {
    const Language* language = nullptr;
    std::locale locale;
    // Points into a facet that the locale above owns, so it is valid only while that locale is
    // kept.
    const boost::locale::message_format<char>* messages = nullptr;
    int domain = 0;
    bool loaded = false;
    TextMap texts;
};

struct State {
    std::string dir = HS_LOCALE_DIR;
    std::string current = "English";
    std::unordered_map<std::string, std::unique_ptr<Catalogue>> catalogues;
    std::set<std::pair<std::string, std::string>> reported;
};

State& state() {
    static State s;
    return s;
}

const Language* find(std::string_view name) {
    for (const Language& l : kLanguages)
        if (name == l.name) return &l;
    return nullptr;
}

Catalogue& catalogue(const std::string& name) {
    State& s = state();
    auto& slot = s.catalogues[name];
    if (slot) return *slot;
    slot = std::make_unique<Catalogue>();
    Catalogue& c = *slot;
    // Never null here: callers pass "English" or the current language, which setLanguage() takes
    // from the table.
    c.language = find(name);
    std::filesystem::path file =
        std::filesystem::path(s.dir) / c.language->code / "LC_MESSAGES" / (std::string(kDomain) + ".mo");
    // With the error code, a failed check counts as a missing file instead of throwing. It is only
    // logged, and the load below still runs.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        Log::error("Localization: no " + name + " catalogue at " + file.string());
    try {
        boost::locale::localization_backend_manager backends = boost::locale::localization_backend_manager::global();
        backends.select("icu");
        boost::locale::generator gen(backends);
        gen.add_messages_path(s.dir);
        gen.add_messages_domain(kDomain);
        c.locale = gen(c.language->locale);
        c.messages = &std::use_facet<boost::locale::message_format<char>>(c.locale);
        c.domain = c.messages->domain(kDomain);
        c.loaded = true;
    } catch (const std::exception& e) {
        // The catalogue stays in its slot with loaded false, so the load is not tried again until
        // reset().
        Log::error("Localization: cannot read " + file.string() + ": " + e.what());
    }
    return c;
}

// The catalogue's own text for a term, or null when it has none.
const char* lookup(Catalogue& c, std::string_view term) {
    if (!c.loaded) return nullptr;
    std::string id(term);
    const char* text = c.messages->get(c.domain, nullptr, id.c_str());
    // An empty translation counts as missing, so the caller falls back.
    return text && *text ? text : nullptr;
}

void reportOnce(const std::string& language, std::string_view term, const std::string& message) {
    // The set takes each pair of language and term once; a repeat inserts nothing and logs
    // nothing.
    if (state().reported.emplace(language, std::string(term)).second) Log::warning(message);
}

}  // namespace

const std::vector<std::string>& Localization::languages() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const Language& l : kLanguages) v.emplace_back(l.name);
        return v;
    }();
    return names;
}

bool Localization::isLanguage(std::string_view name) { return find(name) != nullptr; }

bool Localization::setLanguage(std::string_view name) {
    const Language* l = find(name);
    if (!l) return false;
    state().current = l->name;
    return true;
}

const std::string& Localization::language() { return state().current; }

const std::string& Localization::translate(std::string_view term) {
    State& s = state();
    Catalogue& c = catalogue(s.current);
    auto it = c.texts.find(term);
    if (it != c.texts.end()) return it->second;

    std::string text;
    if (const char* own = lookup(c, term)) {
        text = own;
    } else if (const char* english = s.current == "English" ? nullptr : lookup(catalogue("English"), term)) {
        text = english;
        reportOnce(s.current, term,
                   "Localization: no " + s.current + " text for '" + std::string(term) + "'; showing English");
    } else {
        text = term;
        // The empty language makes one report serve all languages: a term missing everywhere is
        // logged once even if met in German and then in Russian.
        reportOnce("", term, "Localization: no text for '" + std::string(term) + "' in any catalogue");
    }
    // The map's entries do not move when it grows, so references returned earlier stay valid.
    return c.texts.emplace(std::string(term), std::move(text)).first->second;
}

std::string Localization::upper(std::string_view text) {
    Catalogue& c = catalogue(state().current);
    if (c.loaded) return boost::locale::to_upper(std::string(text), c.locale);
    // Without a locale only a to z change; the bytes of other UTF-8 letters are left alone, so
    // "aé" becomes "Aé".
    std::string out(text);
    for (char& ch : out)
        if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
    return out;
}

void Localization::setCatalogueDir(const std::string& dir) {
    state().dir = dir;
    reset();
}

const std::string& Localization::catalogueDir() { return state().dir; }

void Localization::reset() {
    State& s = state();
    s.current = "English";
    // This frees the kept texts, so references from translate() must not be used after it.
    s.catalogues.clear();
    s.reported.clear();
}

}  // namespace engine
