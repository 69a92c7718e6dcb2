// The diagnostic stepped clock: its setting, its steps and where it stands still.

#include "kit/time/SteppedClock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
// Checks a clock set by a text that holds a step and an optional stop, in milliseconds, and moved
// by FrameShown alone. Once Configure has accepted the text, Now gives the steps added up, held at
// the stop or, without one, at the largest 32-bit value.
TEST(SteppedClock, RefusesSettingsThatAreNotOneOrTwoWholeNumbers)
{
    for (const char* setting : {"", "0", "-5", "16,", ",100", "16,abc", "16 ", "x16", "16,100,5",
                                "99999999999"})
    {
        SteppedClock clock;
        EXPECT_FALSE(clock.Configure(setting)) << "expected \"" << setting << "\" refused, got accepted";
        EXPECT_FALSE(clock.On());
        // After a refused setting the clock is off, so a shown frame must not move it.
        clock.FrameShown();
        EXPECT_EQ(clock.Now(), 0u);
    }
    SteppedClock clock;
    EXPECT_FALSE(clock.Configure(nullptr));
}

TEST(SteppedClock, MovesOnByItsStepPerFrameAndStandsStillAtItsStop)
{
    SteppedClock clock;
    ASSERT_TRUE(clock.Configure("16,40"));
    EXPECT_TRUE(clock.On());
    std::uint32_t seen[4] = {};
    for (std::uint32_t& now : seen)
    {
        clock.FrameShown();
        now = clock.Now();
    }
    EXPECT_EQ(seen[0], 16u);
    EXPECT_EQ(seen[1], 32u);
    // The third step would reach 48 and is cut to the stop at 40.
    EXPECT_EQ(seen[2], 40u);
    EXPECT_EQ(seen[3], 40u);
}

TEST(SteppedClock, WithoutAStopRunsOnToTheEndOfItsRange)
{
    SteppedClock clock;
    // This step is 5 below the 32-bit maximum, so the second frame would wrap round if the sum
    // were not held at the top.
    ASSERT_TRUE(clock.Configure("4294967290"));
    clock.FrameShown();
    clock.FrameShown();
    EXPECT_EQ(clock.Now(), 4294967295u);
}

TEST(SteppedClock, SaysWhatItDoesForTheLog)
{
    SteppedClock clock;
    ASSERT_TRUE(clock.Configure("16,2400"));
    EXPECT_EQ(clock.Describe(), "the kit's clock moves on 16 ms with every frame shown and stands "
                                "still at 2400 ms (KIT_STEPPED_CLOCK)");
}
}
