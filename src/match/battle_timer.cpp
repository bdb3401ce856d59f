#include "match/battle_timer.h"

#include <cmath>
#include <cstdio>

#include "engine/core/world.h"
#include "engine/ui/widgets.h"

float BattleTimer::timer = 0;
bool BattleTimer::isStart = false;

std::string BattleTimer::Format(float countdown) {
    int minutes = int(std::floor(countdown / 60.0f));
    int seconds = int(std::floor(countdown - float(minutes) * 60.0f));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d", minutes, seconds);
    return buf;
}

void BattleTimer::StopAndReset() {
    isStart = false;
    timer = 0;
}

void BattleTimer::Update() {
    if (!isStart || isStop) return;
    float dt = engine::Time::deltaTime();
    timer += dt;
    countdownTime -= dt;
    std::string text = Format(countdownTime);
    if (timerUI) timerUI->setText(text);
    if (countdownTime <= 6 && bigTimerUI) bigTimerUI->setText(text);
    if (countdownTime <= 0) {
        isStop = true;
        std::string zero = Format(0);
        if (timerUI) timerUI->setText(zero);
        if (bigTimerUI) bigTimerUI->setText(zero);
    }
}

void BattleTimer::remapReferences(const engine::CloneMap& m) {
    timerUI = m.map(timerUI);
    bigTimerUI = m.map(bigTimerUI);
}
