// The kit's run clock: pauses taken off, nested pauses ending with the last, a resume
// without a pause ignored.

#include "kit/time/PausableClock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
// Passes made-up tick values to the clock, so no real time goes by and the elapsed times can be
// worked out by hand. The first test leads one clock through an ordered script in which a step
// builds on the state left by the one before; the second starts a paused clock anew.
TEST(PausableClockTest, PausesAreTakenOffTheElapsedTime)
{
    struct Step
    {
        const char* what;
        char action; // 'p' pause, 'r' resume, '-' nothing
        std::uint64_t now;
        std::uint64_t elapsed;
    };
    // The pause from 1200 to 1800 takes off 600: at 1850 that leaves 1850 - 1000 - 600 = 250.
    const Step steps[] = {
        {"running", '-', 1100, 100},
        {"a pause starts", 'p', 1200, 200},
        {"paused", '-', 1500, 200},
        {"a nested pause", 'p', 1600, 200},
        {"the inner pause ends", 'r', 1700, 200},
        {"the outer pause ends", 'r', 1800, 200},
        {"running again", '-', 1850, 250},
        {"a resume without a pause", 'r', 1900, 300},
        {"still running", '-', 2000, 400},
    };
    PausableClock clock;
    clock.Start(1000);
    EXPECT_EQ(clock.StartedAt(), 1000u);
    for (const Step& step : steps)
    {
        if (step.action == 'p')
            clock.Pause(step.now);
        else if (step.action == 'r')
            clock.Resume(step.now);
        EXPECT_EQ(clock.Elapsed(step.now), step.elapsed)
            << step.what << ": expected " << step.elapsed << " ms, got " << clock.Elapsed(step.now);
    }
}

TEST(PausableClockTest, StartingAgainForgetsEarlierPauses)
{
    PausableClock clock;
    clock.Start(0);
    clock.Pause(10);
    clock.Start(100);
    EXPECT_EQ(clock.Elapsed(150), 50u) << "expected no pause carried over";
}
}
