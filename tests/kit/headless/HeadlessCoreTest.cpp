// The headless core that the other tests stand on: its scripted clock and
// keyboard, its frame buffer and its records, on the shared window loop.

#include "kit/headless/HeadlessCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// The loop runs once the screen is open, as on every core.
void Open(HeadlessCore& core)
{
    // Initialise takes the size by pointer and may change it, so it needs variables. A failed
    // ASSERT in this helper returns only from the helper; the calling test goes on.
    int width = 64;
    int height = 48;
    ASSERT_TRUE(core.Initialise(&width, &height, false, 3, 3, 3));
}

// Losing the focus hides the held keys but does not release them: once the focus is back, the same
// three read as 1 again.
TEST(HeadlessCore, KeyboardIsAllZeroWithoutFocus)
{
    HeadlessCore core;
    Open(core);
    core.SetKey(27, true);
    core.SetKey('A', true);
    core.SetKey(255, true);
    core.SetFocus(false);

    KeyboardData keyboard;
    // Filled with 0xFF so that a key the call leaves unwritten fails the check instead of passing
    // as zero.
    std::memset(keyboard.keys, 0xFF, sizeof keyboard.keys);
    EXPECT_TRUE(core.GetKeyboardData(&keyboard));
    for (int key = 0; key < 256; ++key)
        ASSERT_EQ(keyboard.keys[key], 0) << "key " << key;

    core.SetFocus(true);
    std::memset(keyboard.keys, 0xFF, sizeof keyboard.keys);
    core.GetKeyboardData(&keyboard);
    for (int key = 0; key < 256; ++key)
    {
        const int expected = (key == 27 || key == 'A' || key == 255) ? 1 : 0;
        ASSERT_EQ(keyboard.keys[key], expected) << "key " << key;
    }
}

TEST(HeadlessCore, KeysOutsideTheRecordAreIgnored)
{
    HeadlessCore core;
    Open(core);
    // -1 and 256 lie just outside the record's 0 to 255; neither may set a key at either end.
    core.SetKey(-1, true);
    core.SetKey(256, true);
    KeyboardData keyboard;
    core.GetKeyboardData(&keyboard);
    EXPECT_TRUE(std::all_of(std::begin(keyboard.keys), std::end(keyboard.keys),
                            [](std::uint8_t k) { return k == 0; }));
}

TEST(HeadlessCore, ScriptedFramesMoveTheClockAndThenEndTheRun)
{
    HeadlessCore core;
    Open(core);
    // Each Update takes the next time from the list. The last one is above 2147483647, so a clock
    // kept in a signed 32-bit value would fail here.
    core.SetFrameTimes({5, 70, 4000000000u});
    EXPECT_TRUE(core.Update());
    EXPECT_EQ(core.GetTime(), 5u);
    EXPECT_TRUE(core.Update());
    EXPECT_EQ(core.GetTime(), 70u);
    EXPECT_TRUE(core.Update());
    EXPECT_EQ(core.GetTime(), 4000000000u);
    // The list is used up, so the fourth Update ends the run, yet it is still counted.
    EXPECT_FALSE(core.Update());
    EXPECT_EQ(core.UpdateCount(), 4);
}

TEST(HeadlessCore, CloseEndsTheRunAtTheNextUpdate)
{
    HeadlessCore core;
    Open(core);
    // With no frame list set, Update goes on and leaves the clock where SetTime put it.
    core.SetTime(12);
    EXPECT_TRUE(core.Update());
    EXPECT_EQ(core.GetTime(), 12u);
    EXPECT_FALSE(core.CloseRequested());
    // Close only records the request; the loop learns of it from the next Update's result.
    core.Close();
    EXPECT_TRUE(core.CloseRequested());
    EXPECT_FALSE(core.Update());
}

TEST(HeadlessCore, InitialiseGivesAZeroFilledBufferOfTheSizeGot)
{
    HeadlessCore core;
    EXPECT_EQ(core.GetScreenPointer(), nullptr);
    // A zero leaves that side as requested: 800 x 600 becomes 320 x 600, reported back through the
    // pointers.
    core.SetScreenSize(320, 0);
    int width = 800;
    int height = 600;
    ASSERT_TRUE(core.Initialise(&width, &height, false, 3, 3, 3));
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 600);
    const std::vector<std::uint8_t>& buffer = core.FrameBuffer();
    // Four bytes a pixel, 768000 in all.
    ASSERT_EQ(buffer.size(), std::size_t{320} * 600 * 4);
    EXPECT_EQ(core.GetScreenPointer(), buffer.data());
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_FALSE(core.StartFailed());
}

TEST(HeadlessCore, FailedInitialiseLeavesNoScreenAndMarksTheStart)
{
    HeadlessCore core;
    // Must be set before Initialise, the call it makes fail.
    core.FailInitialise(true);
    int width = 800;
    int height = 600;
    EXPECT_FALSE(core.Initialise(&width, &height, false, 3, 3, 3));
    EXPECT_EQ(core.GetScreenPointer(), nullptr);
    EXPECT_TRUE(core.StartFailed());
}

TEST(HeadlessCore, RecordsTextsWithTheirFrameAndMessages)
{
    HeadlessCore core;
    core.RenderText(1, 2, KitColour{1, 2, 3, 4}, "before");
    core.Update();
    core.RenderText(3, 4, KitColour{5, 6, 7, 8}, "after");
    ASSERT_EQ(core.TextCalls().size(), 2u);
    // The frame is the number of updates before the text, so the text drawn before the first
    // Update has frame 0.
    EXPECT_EQ(core.TextCalls()[0].frame, 0);
    EXPECT_EQ(core.TextCalls()[1].frame, 1);
    EXPECT_EQ(core.TextCalls()[1].text, "after");
    // The third value given to KitColour is red, not the first.
    EXPECT_EQ(core.TextCalls()[1].colour.red, 7);

    // Switching the recording off drops new texts but keeps the two already held.
    core.SetRecordTexts(false);
    core.RenderText(0, 0, KitColour{0, 0, 0, 0}, "dropped");
    EXPECT_EQ(core.TextCalls().size(), 2u);

    // Starts at 0 so that a nonzero value afterwards proves the call wrote an answer. The second
    // message passes null, which must be accepted and still recorded.
    int answer = 0;
    core.UserMessage("text", "title", 0, &answer);
    core.UserMessage("again", "title", 0, nullptr);
    ASSERT_EQ(core.MessageCalls().size(), 2u);
    EXPECT_EQ(core.MessageCalls()[0].title, "title");
    EXPECT_EQ(core.MessageCalls()[1].text, "again");
    EXPECT_NE(answer, 0);
}
}
