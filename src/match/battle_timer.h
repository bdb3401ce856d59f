#pragma once
// The match clock: elapsed seconds for the driver and the countdown shown to the player.
#include <optional>
#include <string>

#include "engine/core/behaviour.h"

namespace engine::ui {
class Text;
}

class BattleTimer : public engine::ComponentOf<BattleTimer, engine::Behaviour> {
public:
    static float timer;
    static bool isStart;
    float countdownTime = 90;
    engine::ui::Text* timerUI = nullptr;
    engine::ui::Text* bigTimerUI = nullptr;
    bool isStop = false;

    void Update() override;

    // "m:ss" for a countdown value, as the labels show it.
    static std::string Format(float countdown);
    // Stops the clock and sets the elapsed time back to 0 (game over, tournament steps).
    static void StopAndReset();

    void remapReferences(const engine::CloneMap& m) override;

private:
    struct Clock {
        int minutes, seconds;
        bool operator==(const Clock&) const = default;
    };
    static Clock ClockOf(float countdown);
    static std::string TextOf(Clock c);
    std::string _shown;               // the countdown's text for the clock below
    std::optional<Clock> _shownClock;  // none before the first
};
