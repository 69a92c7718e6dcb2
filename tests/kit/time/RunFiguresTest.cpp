// The run's figures for the log's summary: frames counted, the first one's times kept.

#include "kit/time/RunFigures.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Feeds RunFigures invented times in milliseconds and checks the sentence it writes about a run.
// Start sets the count back, FrameShown counts a frame and returns true for the first one, and the
// summaries turn the count, the run's length and the CPU time into words. The tests cover a run
// with frames, one that showed none, and the division per frame.
TEST(RunFigures, TheFirstFrameShownIsTheOneWhoseTimeIsTold)
{
    RunFigures figures;
    figures.Start(1000);
    EXPECT_TRUE(figures.FrameShown(12)) << "the run's first frame";
    EXPECT_FALSE(figures.FrameShown(40));
    EXPECT_FALSE(figures.FrameShown(57));
    EXPECT_EQ(figures.FramesShown(), 3u);
    // The first argument is the run's length, not its end time: 2000 gives 2.000 s although Start
    // was told 1000, and 3 frames in it make 1.5 a second.
    const std::string summary = figures.Summary(2000, "SDL");
    // Searching backwards from position 0 can match only at the start, so this compares the prefix
    // and leaves the words after it open.
    EXPECT_EQ(summary.rfind("run ended: 3 frames shown in 2.000 s, 1.5 frames per second, first "
                            "frame 12 ms after SDL started and ",
                            0),
              0u)
        << summary;

    figures.Start(1000);
    EXPECT_EQ(figures.FramesShown(), 0u) << "a new window starts the count afresh";
    EXPECT_TRUE(figures.FrameShown(5));
}

TEST(RunFigures, ARunWithoutFramesSaysNoStartUpTimeAndNoPerFrameFigure)
{
    // A run that failed before its first frame: Update ran and the program worked, but
    // nothing reached the screen.
    RunFigures figures;
    figures.Start(1000);
    figures.EnterUpdate(0);
    figures.LeaveUpdate(40, 0);
    figures.ReturnToProgram(40);
    figures.EnterUpdate(140);
    struct Case
    {
        double cpuMs;
        const char* cpuWords;
    };
    // A CPU time of 0 means not known and is told in words, not as 0.000 ms.
    for (const Case& known : {Case{137.817, "137.817 ms of CPU in all"}, Case{0.0, "CPU unknown"}})
    {
        const std::string summary = figures.SummaryWithCpu(150, "SDL", known.cpuMs);
        EXPECT_EQ(summary, std::string("run ended: 0 frames shown in 0.150 s, no frame reached "
                                       "the screen after SDL started, ") +
                               known.cpuWords)
            << summary;
        for (const char* perFrame : {"per frame", "frames per second", "mean", "first frame"})
            EXPECT_EQ(summary.find(perFrame), std::string::npos) << perFrame << ": " << summary;
    }
    figures.SetDisplayServer("the display server's CPU is not known (not an X11 window)");
    EXPECT_EQ(figures.SummaryWithCpu(150, "Win32", 2.5),
              "run ended: 0 frames shown in 0.150 s, no frame reached the screen after Win32 "
              "started, 2.500 ms of CPU in all, the display server's CPU is not known (not an "
              "X11 window)");
}

TEST(RunFigures, PerFrameFiguresDivideByTheFramesShown)
{
    RunFigures figures;
    figures.Start(1000);
    figures.FrameShown(10);
    figures.FrameShown(20);
    figures.FrameShown(30);
    figures.FrameShown(40);
    // 10 ms of CPU over 4 frames is 2.500 ms.
    const std::string summary = figures.SummaryWithCpu(1000, "SDL", 10.0);
    EXPECT_NE(summary.find(", 2.500 ms of CPU per frame, "), std::string::npos) << summary;
}
}
