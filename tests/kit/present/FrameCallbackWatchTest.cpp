// The watch over a Wayland compositor's frame callbacks, over a scripted clock: a
// callback unanswered for the silence hides the window, the next answer shows it, and
// neither an answer read late nor frames that ask for nothing hide it.

#include "kit/present/FrameCallbackWatch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using Change = FrameCallbackWatch::Change;
// Some scripted times are fixed numbers, so this has to stay above 17 and below 400: the third
// script still expects no change 17 ms into a wait, and the last hides at kSilence and shows at
// 400.
constexpr std::uint64_t kSilence = FrameCallbackWatch::kSilenceMs;

// One call of Observe and the change it must return. The readings of a script build on one
// another, so their order matters.
struct Reading
{
    std::uint64_t nowMs;
    bool awaiting;
    // A running count, not a flag: a rise since the reading before means an answer came in
    // between.
    std::uint64_t answered;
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
    // A change is reported once, at the reading where it happens. In the third script the wait
    // starts at 100, so 100 + kSilence gives Hidden; 2000 and 5000 give None although the window
    // is still hidden, and the count going from 5 to 6 at 5001 gives Shown.
    const Script scripts[] = {
        {"answered every frame at 60 Hz",
         {{0, true, 0, Change::None}, {17, true, 1, Change::None}, {33, true, 2, Change::None},
          {50, true, 3, Change::None}, {1000, true, 4, Change::None}}},
        {"unanswered one millisecond short of the silence, then answered",
         {{0, true, 0, Change::None}, {kSilence - 1, true, 0, Change::None},
          {kSilence + 5, true, 1, Change::None}}},
        {"unanswered for the silence hides; the next answer shows",
         {{100, true, 5, Change::None}, {117, true, 5, Change::None},
          {100 + kSilence, true, 5, Change::Hidden}, {2000, true, 5, Change::None},
          {5000, true, 5, Change::None}, {5001, true, 6, Change::Shown},
          {5017, true, 7, Change::None}}},
        {"the wait is timed from when the callback was first awaited, not the last answer",
         {{0, true, 0, Change::None}, {10, false, 1, Change::None},
          {200, true, 1, Change::None}, {200 + kSilence - 1, true, 1, Change::None},
          {200 + kSilence, true, 1, Change::Hidden}}},
        {"frames that ask for nothing never hide the window",
         {{0, false, 0, Change::None}, {kSilence, false, 0, Change::None},
          {10 * kSilence, false, 0, Change::None}}},
        {"a program busy for longer than the silence finds the answer that came meanwhile",
         {{0, true, 0, Change::None}, {3 * kSilence, true, 1, Change::None},
          {3 * kSilence + 16, true, 2, Change::None}}},
        {"hidden again after showing, when the answers stop once more",
         {{0, true, 0, Change::None}, {kSilence, true, 0, Change::Hidden},
          {400, true, 1, Change::Shown}, {416, true, 1, Change::None},
          {416 + kSilence, true, 1, Change::Hidden}, {900, true, 2, Change::Shown}}},
    };
    for (const Script& script : scripts)
    {
        // A new watch for each script, since a wait or hidden state left by the one before would
        // shift the results.
        FrameCallbackWatch watch;
        for (const Reading& reading : script.readings)
        {
            const Change got = watch.Observe(reading.nowMs, reading.awaiting, reading.answered);
            EXPECT_EQ(got, reading.expected)
                << script.what << ", at " << reading.nowMs << " ms: expected "
                << Name(reading.expected) << ", got " << Name(got);
            // None only says that the state stayed as it was, not which state that is, so Hidden()
            // is compared at changes alone.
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
    watch.Observe(0, true, 0);
    watch.Observe(17, true, 1);
    // The second callback was first awaited at 17, so this answer ends a wait of 57 - 17 = 40 ms.
    watch.Observe(57, true, 2);
    watch.Observe(57 + kSilence, true, 2);
    // This answer ends a wait of 5000 - 57 = 4943 ms, which would replace the 40 if hidden time
    // counted.
    watch.Observe(5000, true, 3);
    EXPECT_EQ(watch.LongestWaitMs(), 40u)
        << "expected the longest wait of a shown window, 40 ms, got " << watch.LongestWaitMs();
}
}
