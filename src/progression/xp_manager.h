#pragma once
// Counts what the player's snake does in the running match, turns a finished match into
// experience and raises the experience level.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"

namespace engine::ui {
class Text;
}

class XpManager : public engine::ComponentOf<XpManager, engine::Behaviour> {
public:
    static inline XpManager* instance = nullptr;

    engine::ui::Text* killsTxt = nullptr;  // battle-royale kill counter; the scene sets it

    float gameStartTime = 0;
    int earnedXP = 0;
    int lastEarnedXpOfGameover = 0;  // declared; nothing uses it
    std::string xpLimitsAsset;
    std::vector<std::string> xpLimitsArray;
    std::vector<int> xpLevelLimits;

    void Awake() override;
    void OnDestroy() override;

    void ResetValuesForStart();
    // The player's snake died: the match's time stops here, not when the statistics open
    // after the reward screens.
    void MatchEnded();
    // A snake died by the player's attack.
    void AddKill();
    void AddEatableMass();
    void AddEjectedEatableMass();

    int KillCount() const { return _killCount; }
    int EatableCount() const { return _eatableCount; }
    int EjectedCount() const { return _ejectedEatableCount; }

    // The statistics step of the end of a match.
    void CalculateXPtoAdd();
    void CalculateXPlevel(bool isDouble);
    void CheckNewExperienceSkins();
    void PrintXpProgressValues();
    // The display as it stood at another level and progress (the menu shows the values
    // before a match until its earned-experience badge lands).
    void PrintXpProgressValues(int level, int interXp);

    // Seconds the match just ended lasted, as the statistics step measured them.
    float SurvivalTime() const { return _survivalTime; }
    // Experience needed to complete a level. Levels past the end of the list take its last
    // value; with no list at all no level completes (experience is kept, never lost).
    int LimitOf(int level) const;
    // The match's experience before any doubling.
    static int ExperienceFor(float seconds, int kills);

private:
    int _killCount = 0;
    int _eatableCount = 0;
    int _ejectedEatableCount = 0;
    float _survivalTime = 0;
    float _gameEndTime = -1;  // negative while the match runs
};
