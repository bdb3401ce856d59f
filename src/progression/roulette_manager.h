#pragma once
// The reward roulette after a match: the plain reward, or an arrow stopped over a bar of
// multiplier zones and a rewarded video for the multiplied amount.
#include "engine/core/behaviour.h"

namespace engine::ui {
class Text;
}

class RouletteManager : public engine::ComponentOf<RouletteManager, engine::Behaviour> {
public:
    // ---- set by the scene
    engine::GameObject* arrow = nullptr;  // its local x decides the zone
    // Highlights of the five zones, shown while their zone wins.
    engine::GameObject* x2a_Anim = nullptr;  // left x2
    engine::GameObject* x2b_Anim = nullptr;  // right x2
    engine::GameObject* x3a_Anim = nullptr;  // far-left x3
    engine::GameObject* x3b_Anim = nullptr;  // far-right x3
    engine::GameObject* x4Anim = nullptr;    // centre x4
    engine::ui::Text* rewardCount = nullptr;
    engine::GameObject* roulettePanel = nullptr;
    engine::GameObject* rewardPanel = nullptr;
    engine::ui::Text* rewardCountPanel = nullptr;
    engine::GameObject* rouletteScreen = nullptr;
    engine::ui::Text* battleReward = nullptr;

    // The arrow's sweep (the arrow animation): back and forth over +-kSweepReach bar units.
    bool arrowAnim = false;
    static constexpr float kSweepReach = 190.0f;
    static constexpr float kSweepSpeed = 320.0f;  // bar units per second

    int _reward = 0;
    int bossReward = 0;

    enum class Zone { None, X3Left, X2Left, X4, X2Right, X3Right };
    static Zone ZoneAt(float x);
    static int MultiplierOf(Zone z);
    // The base reward of a quick match or boss battle with this final score.
    static int BaseRewardFor(int finalScore, bool bossDefeated);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;
    void remapReferences(const engine::CloneMap& m) override;

    void ResetAll();
    void StopArrow();
    void ShowRewardAd();
    void AddGems();
    void NextScreen();
    void NoThanks();

    float ArrowX() const;
    void SetArrowX(float x);
    Zone CurrentZone() const { return ZoneAt(ArrowX()); }
    // Whether this showing is over (paid or declined): nothing more is paid on it.
    bool Finished() const { return _finished; }

private:
    engine::GameObject* HighlightOf(Zone z) const;
    void Leave();
    float _sweepDir = 1.0f;
    bool _finished = false;
    bool _stopped = false;
};
