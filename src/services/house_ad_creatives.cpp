/*
 * Supplies the fixed texts, picture names and colours of four house advertisements, as a new
 * vector on each call.
 */
#include "services/house_ad_creatives.h"

std::vector<engine::HouseCreative> HouseAdCreatives() {
    using engine::Color;
    // Values are matched by position, so their order must follow engine::HouseCreative.
    return {
        {"BATTLE ROYALE", "51 snakes, one shrinking arena. Be the last one left!", "skull", Color::rgb(0x7b2ff7)},
        {"BEAT THE BOSS", "Survive 90 seconds and cut down the giant snake.", "dash_icon", Color::rgb(0xe8413c)},
        {"TOURNAMENT", "Four rounds, four kill targets, one big prize.", "circle", Color::rgb(0x1f9e6e)},
        {"NEW SKINS", "Horns, stripes and colours: make your snake yours.", "egg4", Color::rgb(0x2d6cdf)},
    };
}
