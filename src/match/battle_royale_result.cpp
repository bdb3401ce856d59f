/*
 * Turns the place and frags held in Params into coins each time the popup is enabled, so both must
 * be set before it is shown.
 */
#include "match/battle_royale_result.h"

#include <string>

#include "engine/ui/widgets.h"
#include "progression/params.h"

void BattleRoyaleResult::OnEnable() {
    // Integer division drops the half: place 2 earns (51 - 2) / 2 = 24, and with 4 frags worth 12
    // the total is 36.
    _placeReward = PlaceReward(Params::brPlace);
    _fragsReward = FragsReward(Params::brFrags);
    Params::brTotalReward = _placeReward + _fragsReward;
    if (brPlaceTxt) brPlaceTxt->setText(std::to_string(Params::brPlace));
    if (brFragsTxt) brFragsTxt->setText(std::to_string(Params::brFrags));
    if (brPlaceRewardTxt) brPlaceRewardTxt->setText("+" + std::to_string(_placeReward));
    if (brFragsRewardTxt) brFragsRewardTxt->setText("+" + std::to_string(_fragsReward));
}

void BattleRoyaleResult::remapReferences(const engine::CloneMap& m) {
    m.remap(brPlaceTxt, brFragsTxt, brPlaceRewardTxt, brFragsRewardTxt);
}
