// Frame pacing: the wait to each frame's deadline, deadlines one interval apart, a late
// frame starting afresh, a restart after a wait that was no frame's.

#include "kit/time/FramePacer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
// A counter of 1,000,000 ticks a second: 60 Hz is 16,666 ticks a frame.
constexpr std::uint64_t kTicks = 1000000;

TEST(FramePacerTest, WaitsToEachDeadlineAndStartsAfreshWhenLate)
{
    struct Step
    {
        const char* what;
        std::uint64_t now;
        std::uint64_t waitMs;
    };
    const Step steps[] = {
        {"at once after the start", 0, 16},
        {"the next frame, early", 20000, 13},
        {"exactly on its deadline", 49998, 0},
        {"then a millisecond in", 50998, 15},
        {"late by far", 200000, 0},
        {"one interval after the late frame", 200000, 16},
    };
    FramePacer pacer;
    pacer.Start(kTicks, 60, 0);
    for (const Step& step : steps)
        EXPECT_EQ(pacer.WaitMs(step.now), step.waitMs)
            << step.what << " (at tick " << step.now << ")";
}

TEST(FramePacerTest, UnknownRateIsSixtyAndRestartCountsFromNow)
{
    FramePacer pacer;
    pacer.Start(kTicks, 0, 0);
    EXPECT_EQ(pacer.RefreshHz(), 60);
    pacer.Restart(1000000);
    EXPECT_EQ(pacer.WaitMs(1000000), 16u) << "expected a whole frame's wait after a restart";
    pacer.Start(kTicks, 120, 0);
    EXPECT_EQ(pacer.WaitMs(0), 8u) << "expected 120 Hz to wait half as long";
}
}
