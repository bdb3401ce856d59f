/*
 * Keeps pointers to the widgets of one row, which AssignValues writes through and remapReferences
 * passes through a clone map.
 */
#pragma once
// One row of the online leaderboard panel.
#include <string>

#include "engine/core/behaviour.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

class UILeaderboardItem : public engine::ComponentOf<UILeaderboardItem, engine::Behaviour> {
public:
    engine::ui::Image* countryFlag = nullptr;
    engine::ui::Text* txtName = nullptr;
    engine::ui::Text* txtScore = nullptr;
    engine::ui::Text* txtRank = nullptr;
    engine::GameObject* bgImage = nullptr;  // the own-row highlight

    // Also makes the row visible. isPlayer switches the highlight on or off, so a reused row loses
    // it again.
    void AssignValues(const std::string& countryCode, int rank, const std::string& txtName,
                      const std::string& txtScore, bool isPlayer);

    void remapReferences(const engine::CloneMap& m) override;
};
