/*
 * Fills one leaderboard row with the values it is given and shows it, skipping the labels and
 * images that are not set.
 */
#include "services/ui_leaderboard_item.h"

#include "engine/media/resources.h"
#include "engine/ui/widgets.h"

void UILeaderboardItem::AssignValues(const std::string& countryCode, int rank, const std::string& name,
                                     const std::string& score, bool isPlayer) {
    gameObject()->SetActive(true);
    if (countryFlag) {
        engine::SpriteRef flag = engine::Resources::sprite("flags/" + countryCode);
        countryFlag->setSprite(flag);
        // Without a sprite an image is a plain rectangle; an unknown country shows nothing.
        countryFlag->setColor(engine::Color(1, 1, 1, flag ? 1.0f : 0.0f));
    }
    // A rank of 0 or below is not written, so a row that is reused keeps the number it had before.
    if (rank > 0 && txtRank) txtRank->setText(std::to_string(rank));
    if (txtName) txtName->setText(name);
    if (txtScore) txtScore->setText(score);
    engine::setActive(bgImage, isPlayer);
}

void UILeaderboardItem::remapReferences(const engine::CloneMap& m) {
    m.remap(countryFlag, txtName, txtScore, txtRank, bgImage);
}
