#pragma once
// Turns the wall time of a window loop into fixed game steps, whatever the display's rate.
#include <algorithm>

#include "engine/core/world.h"

namespace app {

class StepPacer {
public:
    // Steps caught up in one loop turn at most; after a longer stall the rest is dropped.
    static constexpr int kMaxCatchUp = 4;

    // Adds the wall time since the last turn and returns the steps due now.
    int due(double elapsedSeconds) {
        constexpr double step = engine::World::kStep;
        _backlog += elapsedSeconds;
        int steps = 0;
        while (_backlog >= step && steps < kMaxCatchUp) {
            _backlog -= step;
            ++steps;
        }
        if (steps == kMaxCatchUp) _backlog = std::min(_backlog, step);
        return steps;
    }

private:
    double _backlog = 0;
};

}  // namespace app
