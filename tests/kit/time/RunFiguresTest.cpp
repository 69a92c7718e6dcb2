// The run's figures for the log's summary: frames counted, the first one's times kept.

#include "kit/time/RunFigures.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(RunFigures, TheFirstFrameShownIsTheOneWhoseTimeIsTold)
{
    RunFigures figures;
    figures.Start(1000);
    EXPECT_TRUE(figures.FrameShown(12)) << "the run's first frame";
    EXPECT_FALSE(figures.FrameShown(40));
    EXPECT_FALSE(figures.FrameShown(57));
    EXPECT_EQ(figures.FramesShown(), 3u);
    const std::string summary = figures.Summary(2000, "SDL");
    EXPECT_EQ(summary.rfind("run ended: 3 frames shown in 2.000 s, 1.5 frames per second, first "
                            "frame 12 ms after SDL started and ",
                            0),
              0u)
        << summary;

    figures.Start(1000);
    EXPECT_EQ(figures.FramesShown(), 0u) << "a new window starts the count afresh";
    EXPECT_TRUE(figures.FrameShown(5));
}

TEST(RunFigures, ARunWithoutFramesSaysNoStartUpTime)
{
    RunFigures figures;
    const std::string summary = figures.Summary(0, "Win32");
    EXPECT_NE(summary.find("0 frames shown"), std::string::npos) << summary;
    EXPECT_NE(summary.find("first frame 0 ms after Win32 started (process start unknown)"),
              std::string::npos)
        << summary;
}
}
