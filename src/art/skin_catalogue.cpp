/*
 * Turns the catalogue's JSON text into a flat list of looks and stops at the first problem with a
 * CatalogueError that carries the path to it, such as "premium[3].base". Top-level keys are
 * checked first, then each family's list length, then its entries one by one. The typed member
 * readers fetch through member(), so a missing key is reported in one way, and the name tables
 * serve parsing, error texts and the public name functions alike.
 */
#include "art/skin_catalogue.h"

#include <array>
#include <nlohmann/json.hpp>
#include <set>
#include <string_view>
#include <utility>

namespace art {

namespace {

using nlohmann::json;

// Links enum values and catalogue names in both directions through one list, so reading and
// printing can't disagree.
template <class E, size_t N>
struct NameTable {
    std::array<std::pair<E, const char*>, N> entries;

    // The returned pointer refers to a string literal, so nobody frees it. A value without an
    // entry gives "?", not null.
    const char* nameOf(E value) const {
        for (auto& [v, n] : entries)
            if (v == value) return n;
        return "?";
    }
    // Matching is exact, including case, and out is left untouched when nothing matches.
    bool find(std::string_view name, E& out) const {
        for (auto& [v, n] : entries) {
            if (name == n) {
                out = v;
                return true;
            }
        }
        return false;
    }
    std::string list() const {
        std::string s;
        for (auto& [v, n] : entries) s += (s.empty() ? "" : ", ") + std::string(n);
        return s;
    }
};

// A new enumerator needs a row here and a larger count. Too many rows don't compile, but a count
// above the number of rows leaves an entry with a null name, which find() can't compare.
constexpr NameTable<Pattern, 12> kPatterns{{{
    {Pattern::Solid, "solid"},
    {Pattern::Stripes, "stripes"},
    {Pattern::Spots, "spots"},
    {Pattern::Rings, "rings"},
    {Pattern::Gradient, "gradient"},
    {Pattern::Scales, "scales"},
    {Pattern::Zigzag, "zigzag"},
    {Pattern::Checker, "checker"},
    {Pattern::Diamonds, "diamonds"},
    {Pattern::Split, "split"},
    {Pattern::Spine, "spine"},
    {Pattern::Dots, "dots"},
}}};

constexpr NameTable<EyeStyle, 6> kEyes{{{
    {EyeStyle::Round, "round"},
    {EyeStyle::Big, "big"},
    {EyeStyle::Angry, "angry"},
    {EyeStyle::Sleepy, "sleepy"},
    {EyeStyle::Slit, "slit"},
    {EyeStyle::Square, "square"},
}}};

constexpr NameTable<HornShape, 6> kHorns{{{
    {HornShape::Curved, "curved"},
    {HornShape::Spike, "spike"},
    {HornShape::Hook, "hook"},
    {HornShape::Tusk, "tusk"},
    {HornShape::Pincer, "pincer"},
    {HornShape::Antler, "antler"},
}}};

// The position in this list is the number stored in SkinLook::socialMedia, so reordering it
// changes the meaning of that field.
constexpr std::array<const char*, 3> kSocial{"youtube", "twitter", "facebook"};

// Being marked noreturn lets callers such as colorMember() end on a call to it without returning a
// value.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw CatalogueError("skins catalogue: " + where + ": " + what);
}

// The result refers into obj, so it is valid only as long as the parsed document lives.
const json& member(const json& obj, const std::string& where, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end()) fail(where, std::string("missing \"") + key + "\"");
    return *it;
}

std::string stringMember(const json& obj, const std::string& where, const char* key) {
    const json& v = member(obj, where, key);
    if (!v.is_string()) fail(where + "." + key, "expected a string");
    return v.get<std::string>();
}

Color colorMember(const json& obj, const std::string& where, const char* key) {
    std::string text = stringMember(obj, where, key);
    try {
        return parseHexColor(text);
    } catch (const std::invalid_argument& e) {
        fail(where + "." + key, e.what());
    }
}

template <class E, size_t N>
E enumMember(const json& obj, const std::string& where, const char* key, const NameTable<E, N>& table) {
    std::string text = stringMember(obj, where, key);
    E value{};
    if (!table.find(text, value))
        fail(where + "." + key, "unknown value \"" + text + "\" (expected one of: " + table.list() + ")");
    return value;
}

SkinLook parseLook(const json& obj, SkinFamily family, int number, const std::string& where) {
    if (!obj.is_object()) fail(where, "expected an object");
    static const std::set<std::string> common{"name", "base", "second", "pattern", "eyes", "horn", "hornColor"};
    // Unknown keys are rejected before anything is read, so a misspelt optional key is reported
    // instead of being silently ignored. Default and veteran skins may use the common keys only.
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const std::string& key = it.key();
        bool allowed = common.count(key) > 0 || (key == "tournament" && family == SkinFamily::Unique) ||
                       (key == "social" && family == SkinFamily::Premium) ||
                       (key == "event" && family == SkinFamily::Ads);
        if (!allowed) fail(where, "unexpected key \"" + key + "\"");
    }

    SkinLook look;
    look.family = family;
    look.number = number;
    look.name = stringMember(obj, where, "name");
    if (look.name.empty()) fail(where + ".name", "must not be empty");
    look.base = colorMember(obj, where, "base");
    look.second = colorMember(obj, where, "second");
    look.hornColor = colorMember(obj, where, "hornColor");
    look.pattern = enumMember(obj, where, "pattern", kPatterns);
    look.eyes = enumMember(obj, where, "eyes", kEyes);
    look.horn = enumMember(obj, where, "horn", kHorns);

    // The optional keys need no family test here, because the key check above has already rejected
    // them in other families.
    if (auto it = obj.find("tournament"); it != obj.end()) {
        if (!it->is_boolean()) fail(where + ".tournament", "expected true or false");
        look.isTournament = it->get<bool>();
    }
    if (auto it = obj.find("social"); it != obj.end()) {
        // A value that isn't a string becomes empty text, which matches no name. socialMedia then
        // keeps its -1, and the check below reports both kinds of mistake.
        std::string s = it->is_string() ? it->get<std::string>() : std::string();
        for (size_t i = 0; i < kSocial.size(); ++i)
            if (s == kSocial[i]) look.socialMedia = int(i);
        if (look.socialMedia < 0) fail(where + ".social", "expected \"youtube\", \"twitter\" or \"facebook\"");
    }
    // Unlike the other family-specific keys, the event label is required.
    if (family == SkinFamily::Ads) {
        look.eventLabel = stringMember(obj, where, "event");
        if (look.eventLabel.empty()) fail(where + ".event", "must not be empty");
    }
    return look;
}

}  // namespace

std::vector<SkinLook> parseSkinCatalogue(const std::string& jsonText) {
    json root;
    try {
        root = json::parse(jsonText);
    } catch (const json::exception& e) {  // a number too large to hold is out_of_range, not parse_error
        throw CatalogueError(std::string("skins catalogue: not valid JSON: ") + e.what());
    }
    if (!root.is_object()) fail("top level", "expected an object");

    struct FamilySpec {
        const char* key;
        SkinFamily family;
        int count;
    };
    // The row order decides the order of the families in the result.
    static constexpr std::array<FamilySpec, 4> kFamilies{{
        {"premium", SkinFamily::Premium, kPremiumSkinCount},
        {"veteran", SkinFamily::Veteran, kVeteranSkinCount},
        {"unique", SkinFamily::Unique, kUniqueSkinCount},
        {"ads", SkinFamily::Ads, kAdsSkinCount},
    }};
    for (auto it = root.begin(); it != root.end(); ++it) {
        bool known = it.key() == "default";
        for (const FamilySpec& f : kFamilies) known = known || it.key() == f.key;
        if (!known) fail("top level", "unexpected key \"" + it.key() + "\"");
    }

    std::vector<SkinLook> looks;
    looks.push_back(parseLook(member(root, "top level", "default"), SkinFamily::Default, -1, "default"));
    std::set<std::string> events;
    for (const FamilySpec& f : kFamilies) {
        const json& list = member(root, "top level", f.key);
        if (!list.is_array()) fail(f.key, "expected a list");
        // The length must match exactly; a list that is too long is refused just like one that is
        // too short.
        if (int(list.size()) != f.count)
            fail(f.key, "expected " + std::to_string(f.count) + " skins, found " + std::to_string(list.size()));
        for (size_t i = 0; i < list.size(); ++i) {
            std::string where = std::string(f.key) + "[" + std::to_string(i) + "]";
            // Error paths count from 0 but skin numbers from 1, so "premium[0]" is skin number 1.
            SkinLook look = parseLook(list[i], f.family, int(i) + 1, where);
            // Looks outside the ads family have an empty label and skip this test. insert()
            // reports false in second when the label was already taken.
            if (!look.eventLabel.empty() && !events.insert(look.eventLabel).second)
                fail(where + ".event", "duplicate event label \"" + look.eventLabel + "\"");
            looks.push_back(std::move(look));
        }
    }
    return looks;
}

// Returns copies, in catalogue order; a family with no looks gives an empty list.
std::vector<SkinLook> lookupFamily(const std::vector<SkinLook>& catalogue, SkinFamily family) {
    std::vector<SkinLook> out;
    for (const SkinLook& look : catalogue)
        if (look.family == family) out.push_back(look);
    return out;
}

const char* patternName(Pattern p) { return kPatterns.nameOf(p); }
const char* eyeStyleName(EyeStyle e) { return kEyes.nameOf(e); }
const char* hornShapeName(HornShape h) { return kHorns.nameOf(h); }

}  // namespace art
