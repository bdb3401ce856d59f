// The window loop's fixed steps, from the wall time between its turns.
#include "app/step_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>

using app::StepPacer;

TEST(StepPacer, OneSecondOfTurnsGivesSixtyStepsAtAnyDisplayRate) {
    struct Case {
        double rate;  // loop turns per second
        int mostPerTurn;
    } cases[] = {{60, 1}, {120, 1}, {144, 1}, {240, 1}, {30, 2}, {20, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        StepPacer pacer;
        int total = 0, most = 0;
        for (int turn = 0; turn < int(c.rate) * 10; ++turn) {
            int steps = pacer.due(1.0 / c.rate);
            total += steps;
            most = std::max(most, steps);
        }
        EXPECT_NEAR(total, 600, 1);
        EXPECT_EQ(most, c.mostPerTurn);
    }
}

TEST(StepPacer, FasterTurnsThanStepsLeaveTurnsWithoutAStep) {
    StepPacer pacer;
    int idle = 0;
    for (int turn = 0; turn < 120; ++turn) idle += pacer.due(1.0 / 120) == 0;
    EXPECT_NEAR(idle, 60, 1);
}

TEST(StepPacer, AStallCatchesUpFourStepsAndDropsTheRest) {
    StepPacer pacer;
    EXPECT_EQ(pacer.due(2.0), StepPacer::kMaxCatchUp);
    // At most one step of the stall is left over.
    EXPECT_LE(pacer.due(0), 1);
    EXPECT_EQ(pacer.due(0), 0);
    EXPECT_EQ(pacer.due(engine::World::kStep), 1);
}
