#pragma once
// The tournament's screens, the current round's target and its kill count. The rounds
// themselves are run by GameManager's tournament operations.
#include <array>

#include "engine/core/behaviour.h"

namespace engine::ui {
class Text;
}
class SkinManager;

class TournamentManager : public engine::ComponentOf<TournamentManager, engine::Behaviour> {
public:
    static constexpr int kRounds = 4;

    // ---- fields the scene sets, in declaration order
    engine::ui::Text* roundTxt_1 = nullptr;
    engine::ui::Text* roundTxt_2 = nullptr;
    engine::ui::Text* roundTxt_3 = nullptr;
    engine::ui::Text* roundTxt_4 = nullptr;
    engine::ui::Text* killsTxt = nullptr;
    engine::ui::Text* roundInGameTxt = nullptr;
    engine::ui::Text* roundRewardScreen_1 = nullptr;
    engine::ui::Text* roundRewardScreen_2 = nullptr;
    engine::ui::Text* roundRewardScreen_3 = nullptr;
    engine::ui::Text* roundRewardScreen_4 = nullptr;
    engine::ui::Text* currentRoundTitleTxt = nullptr;
    engine::ui::Text* currentTargetTxt = nullptr;
    engine::ui::Text* rewarRoundCountTxt = nullptr;
    engine::GameObject* mainScreen = nullptr;
    engine::GameObject* noInternetPopup = nullptr;
    engine::GameObject* loader = nullptr;
    engine::GameObject* reward_1 = nullptr;
    engine::GameObject* reward_2 = nullptr;
    engine::GameObject* reward_3 = nullptr;
    engine::GameObject* mark_1 = nullptr;
    engine::GameObject* mark_2 = nullptr;
    engine::GameObject* mark_3 = nullptr;
    engine::GameObject* tournamentRoundPopup = nullptr;
    engine::GameObject* round4Reward_1 = nullptr;
    engine::GameObject* round4Reward_2 = nullptr;
    engine::GameObject* round4Reward_3 = nullptr;
    engine::GameObject* round4Reward_4 = nullptr;
    engine::GameObject* roundSkinReward_1 = nullptr;
    engine::GameObject* roundSkinReward_2 = nullptr;
    engine::GameObject* roundGemsReward = nullptr;
    engine::GameObject* finalSkinReward_1 = nullptr;
    engine::GameObject* finalSkinReward_2 = nullptr;
    engine::GameObject* finalSkinReward_3 = nullptr;
    engine::GameObject* finalGemsReward = nullptr;
    int currentKills = 0;
    int maxKills = 0;
    SkinManager* _SkinManager = nullptr;
    engine::GameObject* continueRoundBtn = nullptr;  // the round popup's control, rounds 1 to 3

    void Awake() override;
    void Update() override;  // the W key: one kill a frame (a development shortcut)

    void ShowMainScreen();
    void checkInternetConnection(std::function<void(bool)> action);
    void SetRoundLabels();
    void SetCurrentRoundTarget();
    void SetKillsLabel();
    void AddKill();
    void ShowTournamentRoundPopUp();
    void ShowInt();
    void ShowTournamentWinScreen();

    // Kill target and coins of round 1 to 4 (0 for any other round).
    static int TargetOf(int round);
    static int RewardOf(int round);
    // The unique skin the n-th tournament win earns (0: none).
    static int SkinForWin(int wins);

    void remapReferences(const engine::CloneMap& m) override;

private:
    std::array<engine::ui::Text*, kRounds> roundTitles() const { return {roundTxt_1, roundTxt_2, roundTxt_3, roundTxt_4}; }
    std::array<engine::ui::Text*, kRounds> rewardTitles() const {
        return {roundRewardScreen_1, roundRewardScreen_2, roundRewardScreen_3, roundRewardScreen_4};
    }
};
