/*
 * Advances two clocks by the same frame time: the static elapsed time that other code reads, and
 * this object's own countdown, which it writes to the labels. Nothing moves until isStart is set,
 * and isStop ends it for good at zero. StopAndReset() leaves the countdown and isStop as they are.
 */
#include "match/battle_timer.h"

#include <cmath>
#include <cstdio>

#include "engine/core/world.h"
#include "engine/ui/widgets.h"

float BattleTimer::timer = 0;
bool BattleTimer::isStart = false;

BattleTimer::Clock BattleTimer::ClockOf(float countdown) {
    // Rounds down, so 89.6 shows as 1:29.
    int minutes = int(std::floor(countdown / 60.0f));
    int seconds = int(std::floor(countdown - float(minutes) * 60.0f));
    return {minutes, seconds};
}

std::string BattleTimer::TextOf(Clock c) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d", c.minutes, c.seconds);
    return buf;
}

std::string BattleTimer::Format(float countdown) { return TextOf(ClockOf(countdown)); }

void BattleTimer::StopAndReset() {
    isStart = false;
    timer = 0;
}

void BattleTimer::Update() {
    if (!isStart || isStop) return;
    float dt = engine::Time::deltaTime();
    timer += dt;
    countdownTime -= dt;
    // The text changes once a second: it is formatted again only then.
    const Clock clock = ClockOf(countdownTime);
    if (_shownClock != clock) {
        _shown = TextOf(clock);
        _shownClock = clock;
    }
    const std::string& text = _shown;
    if (timerUI) timerUI->setText(text);
    if (countdownTime <= 6 && bigTimerUI) bigTimerUI->setText(text);
    if (countdownTime <= 0) {
        isStop = true;
        // The frame that passes zero has formatted a negative value, -0.02 giving "-1:59"; this
        // overwrites it so the labels end at 0:00.
        std::string zero = Format(0);
        if (timerUI) timerUI->setText(zero);
        if (bigTimerUI) bigTimerUI->setText(zero);
    }
}

void BattleTimer::remapReferences(const engine::CloneMap& m) {
    timerUI = m.map(timerUI);
    bigTimerUI = m.map(bigTimerUI);
}
