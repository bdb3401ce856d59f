#pragma once
// The game's backend account (created by itself on the first start, logged into on every
// scene start) and the online leaderboard panel.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/online/game_backend.h"
#include "engine/media/sprite.h"

namespace engine::ui {
class Button;
class InputField;
class Text;
}  // namespace engine::ui

class UILeaderboardItem;

class BackendManager : public engine::ComponentOf<BackendManager, engine::Behaviour> {
public:
    static constexpr int kNameLimit = 10;
    static constexpr int kLeaderboardSize = 50;

    // ---- account (the scene sets these)
    engine::ui::InputField* inputName = nullptr;
    std::vector<engine::ui::Button*> loginItems;
    std::vector<engine::ui::Button*> logoutItems;
    engine::GameObject* loaderName = nullptr;
    std::string playerID;

    // ---- leaderboard (the scene sets these)
    engine::GameObject* leaderboardPanel = nullptr;
    engine::GameObject* loadingLeaderboard = nullptr;
    engine::ui::Text* titleRating = nullptr;
    std::vector<UILeaderboardItem*> lstLeader;  // collected at start-up
    engine::SpriteRef defaultAvatar;
    static inline std::vector<engine::online::LeaderboardEntry> leaderboardItems;

    void Start() override;
    void OnDestroy() override;

    void ValidateNewAccountCreation();
    void GeneratePlayerName();
    void GeneratePlayerID();
    void ContinueSignUp();
    void LoginWithEmail(bool firstTime);
    void GetCountryCode(const std::string& playFabId);
    void UpdateName(const std::string& name);
    void AfterLoginSteps(bool login);

    static int LoginMode();
    static void SetLoginMode(int value);

    void ShowLeaderboard();
    void ShowTotalMassLeaderboard();
    void ShowTournamentLeaderboard();
    void HideLeaderboard();

    // The statistic of the panel's last request; empty before the first.
    const std::string& shownStatistic() const { return _shownStatistic; }

    void remapReferences(const engine::CloneMap& m) override;

private:
    void CollectRows();
    void ShowBoard(const std::string& statistic, const std::string& titleTerm, bool logCount);
    void FillRows(const std::vector<engine::online::LeaderboardEntry>& entries);
    // Handlers may arrive after the scene was unloaded; they check this before touching widgets.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::string _shownStatistic;
    unsigned _boardRequest = 0;
};
