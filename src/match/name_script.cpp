/*
 * Loads the bot names and keeps the player's own name in Prefs. Awake fills textList, from which
 * randomBotName draws, so bot names are available only after it has run. Start shows the stored
 * name in the input field, and setPlayerName writes the field back.
 */
#include "match/name_script.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/media/resources.h"
#include "engine/ui/widgets.h"
#include "progression/prefs.h"

namespace {
constexpr const char* kPlayerNameKey = "playerName";
}

std::vector<std::string> nameScript::ParseNames(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
        if (c == '\n') {
            // Blank lines are kept as empty entries: "a\r\n\nb" gives "a", "" and "b".
            out.push_back(cur);
            cur.clear();
        } else if (c != '\r') {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

void nameScript::Awake() {
    auto text = engine::Resources::loadText(kResource);
    if (!text) {
        engine::Log::error("Bot names: text resource \"botNames\" not found; bots stay unnamed");
        // Keeps the list at its expected length, so draws still work and return empty names.
        textList.assign(size_t(kNameCount), std::string());
        return;
    }
    textList = ParseNames(*text);
    if (int(textList.size()) != kNameCount) {
        engine::Log::warning("Bot names: expected " + std::to_string(kNameCount) + " entries, found " +
                             std::to_string(textList.size()));
    }
}

void nameScript::Start() {
    if (!nameText) return;
    std::string stored = getPlayerName();
    // The default name appears as an empty field, which setPlayerName would not store.
    nameText->setText(stored == playerDefaultName ? std::string() : stored);
}

std::string nameScript::getPlayerName() const {
    if (Prefs::HasKey(kPlayerNameKey)) return Prefs::GetString(kPlayerNameKey);
    return playerDefaultName;
}

void nameScript::setPlayerName() {
    if (!nameText || nameText->text().empty()) return;
    Prefs::SetString(kPlayerNameKey, nameText->text());
    Prefs::Save();
}

std::string nameScript::getRandomName(bool isPlayer) {
    if (isPlayer) return getPlayerName();
    return randomBotName();
}

size_t nameScript::longestBotName() const {
    size_t n = 0;
    for (const std::string& s : textList) n = std::max(n, s.size());
    return n;
}

const std::string& nameScript::randomBotName() {
    // Returned by reference, so the fallback must outlive the call; a list of one entry also ends
    // here, with top 0.
    static const std::string none;
    // The last entry is never drawn.
    int top = int(textList.size()) - 1;
    if (top <= 0) return none;
    return textList[size_t(engine::Random::game().range(0, top))];
}

void nameScript::remapReferences(const engine::CloneMap& m) { nameText = m.map(nameText); }
