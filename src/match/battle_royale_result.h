#pragma once
// The battle royale's result popup: the player's place and frags and the coins each earns.
// The total becomes the base reward of the end-of-match roulette.
#include "engine/core/behaviour.h"

namespace engine::ui {
class Text;
}

class BattleRoyaleResult : public engine::ComponentOf<BattleRoyaleResult, engine::Behaviour> {
public:
    engine::ui::Text* brPlaceTxt = nullptr;
    engine::ui::Text* brFragsTxt = nullptr;
    engine::ui::Text* brPlaceRewardTxt = nullptr;
    engine::ui::Text* brFragsRewardTxt = nullptr;

    // Computes and shows the result whenever the popup is shown.
    void OnEnable() override;

    static int PlaceReward(int place) { return (51 - place) / 2; }
    static int FragsReward(int frags) { return frags * 3; }

    int placeReward() const { return _placeReward; }
    int fragsReward() const { return _fragsReward; }

    void remapReferences(const engine::CloneMap& m) override;

private:
    int _placeReward = 0;
    int _fragsReward = 0;
};
