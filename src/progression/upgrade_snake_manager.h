#pragma once
// The upgrade screen: four permanent tracks bought level by level with coins.
#include <array>
#include <vector>

#include "engine/core/behaviour.h"

class UiBurst;

namespace engine {
namespace ui {
class Text;
class Button;
}  // namespace ui
}  // namespace engine

class UpgradeSnakeManager : public engine::ComponentOf<UpgradeSnakeManager, engine::Behaviour> {
public:
    static constexpr int kTracks = 4;
    static constexpr int kMaxLevel = 15;

    engine::ui::Text* upgradeLevel_1 = nullptr;
    engine::ui::Text* upgradeLevel_2 = nullptr;
    engine::ui::Text* upgradeLevel_3 = nullptr;
    engine::ui::Text* upgradeLevel_4 = nullptr;
    engine::ui::Text* upgradePrice_1 = nullptr;
    engine::ui::Text* upgradePrice_2 = nullptr;
    engine::ui::Text* upgradePrice_3 = nullptr;
    engine::ui::Text* upgradePrice_4 = nullptr;
    std::vector<engine::ui::Button*> upgradeButtons;  // tracks 1 to 4
    std::vector<UiBurst*> fx;                         // one burst per track

    void CheckAllUpgrades();
    void Upgrade_1() { Upgrade(1); }
    void Upgrade_2() { Upgrade(2); }
    void Upgrade_3() { Upgrade(3); }
    void Upgrade_4() { Upgrade(4); }
    void CheckButtonStatus();

    // Whether the next level of a track can be bought now.
    static bool CanBuy(int track);
    // Buys the next level of track 1 to 4; false (and nothing changes) when it cannot.
    bool Upgrade(int track);

    engine::ui::Text* coinsLabel = nullptr;  // the coins in the screen's corner

    void remapReferences(const engine::CloneMap& m) override;

private:
    engine::ui::Text* LevelLabel(int track) const;
    engine::ui::Text* PriceLabel(int track) const;
    engine::ui::Button* ButtonOf(int track) const;
    void ShowTrack(int track);
};
