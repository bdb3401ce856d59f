#pragma once
// The persistent haptics wrapper; silent while the vibration switch is off.
#include "engine/core/behaviour.h"

class VibrationManager : public engine::ComponentOf<VibrationManager, engine::Behaviour> {
public:
    static inline VibrationManager* instance = nullptr;

    void Awake() override;
    void OnDestroy() override;

    void VibroLight();
    void VibroMedium();
};
