#pragma once
// Counts what the player's snake does in the running match.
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

    void Awake() override;
    void OnDestroy() override;

    void ResetValuesForStart();
    // A snake died by the player's attack.
    void AddKill();
    void AddEatableMass();

    int KillCount() const { return _killCount; }
    int EatableCount() const { return _eatableCount; }
    int EjectedCount() const { return _ejectedEatableCount; }

private:
    int _killCount = 0;
    int _eatableCount = 0;
    int _ejectedEatableCount = 0;
};
