// The keys the SDL core reports, fed with the events SDL queues: taps between reads,
// and keys held across a focus change, as SDL reports them (presses right after the
// focus event, or repeats the system marks as held), counting only once pressed anew.

#include "kit/sdl/KeyMap.h"
#include "kit/sdl/KeyboardTracker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{
constexpr int kEscape = 27;

class KeyboardTrackerTest : public ::testing::Test
{
protected:
    // The virtual key Escape as read with SDL's state of Escape.
    int ReadEscape(bool down)
    {
        Uint8 state[SDL_NUM_SCANCODES] = {};
        state[SDL_SCANCODE_ESCAPE] = down ? 1 : 0;
        std::uint8_t keys[256];
        std::memset(keys, 0xEE, sizeof keys);
        tracker.Read(state, SDL_NUM_SCANCODES, keyMap, keys);
        return keys[kEscape];
    }

    KeyMap keyMap;
    KeyboardTracker tracker;
};

TEST_F(KeyboardTrackerTest, TapBetweenReadsCountsOnce)
{
    tracker.Pressed(SDL_SCANCODE_ESCAPE);
    tracker.Released(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(ReadEscape(false), 1);
    EXPECT_EQ(ReadEscape(false), 0);
}

TEST_F(KeyboardTrackerTest, KeyHeldWhenTheFocusCameIsNoPressUntilPressedAgain)
{
    // SDL's own account of the held key: a press right after the focus event.
    tracker.FocusGained();
    tracker.Pressed(SDL_SCANCODE_ESCAPE);
    tracker.EventBoundary();
    EXPECT_EQ(ReadEscape(true), 0);
    EXPECT_EQ(ReadEscape(true), 0);
    // Let go, it is no press either; pressed anew, it counts.
    tracker.Released(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(ReadEscape(false), 0);
    tracker.Pressed(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(ReadEscape(true), 1);
}

TEST_F(KeyboardTrackerTest, RepeatOfAHeldKeyIsNoPress)
{
    tracker.EventBoundary();
    tracker.NextPressHeld();
    tracker.Pressed(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(ReadEscape(true), 0);
    // Released between reads: the state shows it up, and the next press counts.
    EXPECT_EQ(ReadEscape(false), 0);
    tracker.EventBoundary();
    tracker.Pressed(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(ReadEscape(true), 1);
}

TEST_F(KeyboardTrackerTest, PressAfterTheFocusEventsIsAPress)
{
    tracker.FocusGained();
    tracker.EventBoundary();
    tracker.Pressed(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(ReadEscape(true), 1);
}

TEST_F(KeyboardTrackerTest, ClearForgetsPressesAndHeldKeys)
{
    tracker.FocusGained();
    tracker.Pressed(SDL_SCANCODE_ESCAPE);
    tracker.EventBoundary();
    tracker.Clear();
    tracker.Pressed(SDL_SCANCODE_ESCAPE);
    tracker.Clear();
    EXPECT_EQ(ReadEscape(false), 0);
    EXPECT_EQ(ReadEscape(true), 1);
}
}
