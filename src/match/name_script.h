#pragma once
// The player's name (menu field and profile) and the bot names (text resource "botNames").
#include <string>
#include <vector>

#include "engine/core/behaviour.h"

namespace engine::ui {
class InputField;
}

class nameScript : public engine::ComponentOf<nameScript, engine::Behaviour> {
public:
    static constexpr int kNameCount = 504;
    static constexpr const char* kResource = "botNames";

    engine::ui::InputField* nameText = nullptr;  // may be absent
    std::vector<std::string> textList;           // filled in Awake
    std::string playerDefaultName = "Greed";

    void Awake() override;
    void Start() override;

    std::string getPlayerName() const;
    void setPlayerName();
    std::string getRandomName(bool isPlayer);
    // getRandomName(false) without a copy: the drawn entry of the list.
    const std::string& randomBotName();
    size_t longestBotName() const;  // in bytes
    std::string createNameField(bool isPlayer) { return getRandomName(isPlayer); }
    void setName(const std::string&) {}

    // Splits the resource text into entries, one per line (a trailing line break ends the
    // last entry; "\r" is dropped; spaces are kept).
    static std::vector<std::string> ParseNames(const std::string& text);

    void remapReferences(const engine::CloneMap& m) override;
};
