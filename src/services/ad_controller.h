#pragma once
// The entry points that menu controls call to ask for three of the rewarded placements, and
// the reward of placement 1 (the double-mass start).
#include <functional>

#include "engine/core/behaviour.h"

class adController : public engine::ComponentOf<adController, engine::Behaviour> {
public:
    static adController* current;

    int startGameDelayTime = 50;
    int ad2adDelayTime = 115;
    int afterIncentivizedDelay = 115;
    int afterIncentivizedDelayForIncentivized = 115;
    int gameStartCounter = 0;
    bool timeCheck = false;
    bool timeCheckForIncentivized = true;
    bool showAds = true;
    std::function<void()> adSuccess;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ShowIncentivizedAdForDoubleMass();
    void ShowIncentivizedAdForDoubleXP();
    void ShowIncentivizedAdForCoin();
    void GetDoubleMass();

    void ShowIncentivizedAd();
    void onIncentivizedAdSuccess();
    void timeCheckStart(int delayTime);
    void timeCheckActivate();
    void timeCheckStartForIncentivized(int delayTime);
    void timeCheckActivateForIncentivized();
    bool isIncentivizedAvailable() const { return true; }
    void fetchIncentivizedAd() {}
    void onGameStart() {}
};
