#pragma once
// After a match: the bar toward the next of the six locations, which advances the stored
// location when it fills.
#include <array>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/media/sprite.h"

namespace engine::ui {
class Text;
class Image;
}  // namespace engine::ui

class LocationProgressManager : public engine::ComponentOf<LocationProgressManager, engine::Behaviour> {
public:
    static constexpr int kLocationCount = 6;
    // The localization terms of the locations, by index.
    static constexpr std::array<const char*, kLocationCount> kTerms = {"Fields", "Desert", "Snow Forest",
                                                                       "Wasteland", "Rocks", "Ice"};
    static constexpr float kWait = 1.0f;
    static constexpr float kFillTime = 0.5f;

    // ---- set by the scene
    engine::ui::Image* progressBar = nullptr;
    engine::ui::Image* loc_1 = nullptr;
    engine::ui::Image* loc_2 = nullptr;
    engine::GameObject* fxLoc = nullptr;  // optional
    engine::GameObject* closeButton = nullptr;
    std::vector<engine::SpriteRef> locImages;
    engine::ui::Text* locName_1 = nullptr;
    engine::ui::Text* locName_2 = nullptr;

    float currentProgressCount = 0;
    float targetProgressCount = 0;

    void remapReferences(const engine::CloneMap& m) override;

    void ShowProgress();
    void SetNames();
    engine::Sequence FillBar();
    // Whether the fill of this showing has ended and been stored.
    bool Filled() const { return _filled; }

private:
    bool _filled = false;
};
