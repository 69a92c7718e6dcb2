// The watch over a Wayland compositor's frame callbacks, over a scripted clock: a
// callback unanswered for the silence while the program went on offering frames hides
// the window, the next answer shows it, and neither an answer read late, a slow
// compositor's late answer, a program that stood still itself, nor frames that ask for
// nothing hide it.

#include "kit/present/FrameCallbackWatch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
constexpr std::uint64_t kPaced = ~std::uint64_t{0};
using Change = FrameCallbackWatch::Change;
constexpr std::uint64_t kSilence = FrameCallbackWatch::kSilenceMs;
constexpr std::uint64_t kFrames = FrameCallbackWatch::kUnansweredFrames;

// The frames a program paced to 60 Hz has offered by nowMs.
constexpr std::uint64_t Paced(std::uint64_t nowMs)
{
    return nowMs / 16;
}

struct Reading
{
    std::uint64_t nowMs;
    bool awaiting;
    std::uint64_t answered;
    // The frames offered so far; kPaced: those of a program paced to 60 Hz.
    std::uint64_t offered;
    Change expected;
};

struct Script
{
    const char* what;
    std::vector<Reading> readings;
};

const char* Name(Change change)
{
    switch (change)
    {
    case Change::Hidden:
        return "hidden";
    case Change::Shown:
        return "shown";
    default:
        return "none";
    }
}

TEST(FrameCallbackWatchTest, ScriptedReadings)
{
    const Script scripts[] = {
        {"answered every frame at 60 Hz",
         {{0, true, 0, kPaced, Change::None}, {17, true, 1, kPaced, Change::None},
          {33, true, 2, kPaced, Change::None},
          {50, true, 3, kPaced, Change::None}, {1000, true, 4, kPaced, Change::None}}},
        {"unanswered one millisecond short of the silence, then answered",
         {{0, true, 0, kPaced, Change::None}, {kSilence - 1, true, 0, kPaced, Change::None},
          {kSilence + 5, true, 1, kPaced, Change::None}}},
        {"unanswered for the silence hides; the next answer shows",
         {{100, true, 5, kPaced, Change::None}, {117, true, 5, kPaced, Change::None},
          {100 + kSilence, true, 5, kPaced, Change::Hidden}, {2000, true, 5, kPaced, Change::None},
          {5000, true, 5, kPaced, Change::None}, {5001, true, 6, kPaced, Change::Shown},
          {5017, true, 7, kPaced, Change::None}}},
        {"the wait is timed from when the callback was first awaited, not the last answer",
         {{0, true, 0, kPaced, Change::None}, {10, false, 1, kPaced, Change::None},
          {200, true, 1, kPaced, Change::None}, {200 + kSilence - 1, true, 1, kPaced, Change::None},
          {200 + kSilence, true, 1, kPaced, Change::Hidden}}},
        {"frames that ask for nothing never hide the window",
         {{0, false, 0, kPaced, Change::None}, {kSilence, false, 0, kPaced, Change::None},
          {10 * kSilence, false, 0, kPaced, Change::None}}},
        {"a program busy for longer than the silence finds the answer that came meanwhile",
         {{0, true, 0, kPaced, Change::None}, {3 * kSilence, true, 1, kPaced, Change::None},
          {3 * kSilence + 16, true, 2, kPaced, Change::None}}},
        {"a slow compositor's answers after 262 ms and 101 ms hide nothing",
         {{0, true, 0, kPaced, Change::None}, {262, true, 1, kPaced, Change::None},
          {363, true, 2, kPaced, Change::None}, {379, true, 3, kPaced, Change::None}}},
        {"a program that offered fewer frames than the evidence asks is not hidden, however "
         "long the wait; once it offers them, it is",
         {{0, true, 0, 1, Change::None}, {kSilence, true, 0, kFrames, Change::None},
          {5 * kSilence, true, 0, kFrames, Change::None},
          {5 * kSilence + 16, true, 0, kFrames + 1, Change::Hidden}}},
        {"hidden again after showing, when the answers stop once more",
         {{0, true, 0, kPaced, Change::None}, {kSilence, true, 0, kPaced, Change::Hidden},
          {kSilence + 150, true, 1, kPaced, Change::Shown},
          {kSilence + 166, true, 1, kPaced, Change::None},
          {2 * kSilence + 166, true, 1, kPaced, Change::Hidden},
          {2 * kSilence + 650, true, 2, kPaced, Change::Shown}}},
    };
    for (const Script& script : scripts)
    {
        FrameCallbackWatch watch;
        for (const Reading& reading : script.readings)
        {
            const std::uint64_t offered =
                reading.offered == kPaced ? Paced(reading.nowMs) : reading.offered;
            const Change got =
                watch.Observe(reading.nowMs, reading.awaiting, reading.answered, offered);
            EXPECT_EQ(got, reading.expected)
                << script.what << ", at " << reading.nowMs << " ms: expected "
                << Name(reading.expected) << ", got " << Name(got);
            if (got != Change::None)
            {
                EXPECT_EQ(watch.Hidden(), got == Change::Hidden)
                    << script.what << ", at " << reading.nowMs << " ms";
            }
        }
    }
}

TEST(FrameCallbackWatchTest, LongestWaitOfAShownWindow)
{
    FrameCallbackWatch watch;
    // Answers after 17 and 40 ms, then a hidden spell whose long wait is not counted.
    watch.Observe(0, true, 0, Paced(0));
    watch.Observe(17, true, 1, Paced(17));
    watch.Observe(57, true, 2, Paced(57));
    watch.Observe(57 + kSilence, true, 2, Paced(57 + kSilence));
    watch.Observe(5000, true, 3, Paced(5000));
    EXPECT_EQ(watch.LongestWaitMs(), 40u)
        << "expected the longest wait of a shown window, 40 ms, got " << watch.LongestWaitMs();
}
}
