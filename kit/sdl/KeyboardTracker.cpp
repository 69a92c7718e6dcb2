/*
 * Events set flags per scancode, and Read folds them with SDL's state array into the keys of one
 * read. A press lands in held or in pressed, depending on two flags that FocusGained and
 * NextPressHeld raise. Read masks out the held keys and empties pressed.
 */
#include "kit/sdl/KeyboardTracker.h"

#include <cstring>

namespace
{
bool Valid(SDL_Scancode scancode)
{
    return scancode > SDL_SCANCODE_UNKNOWN && scancode < SDL_NUM_SCANCODES;
}
}

void KeyboardTracker::FocusGained()
{
    std::memset(held, 0, sizeof held);
    takingHeldKeys = true;
}

void KeyboardTracker::EventBoundary()
{
    // This drops the mark as well, so NextPressHeld has to come after this call for the same
    // event.
    takingHeldKeys = false;
    nextPressHeld = false;
}

void KeyboardTracker::NextPressHeld()
{
    nextPressHeld = true;
}

void KeyboardTracker::Pressed(SDL_Scancode scancode)
{
    if (!Valid(scancode))
        return;
    if (takingHeldKeys || nextPressHeld)
        held[scancode] = 1;
    else
        pressed[scancode] = 1;
    nextPressHeld = false;
}

void KeyboardTracker::Released(SDL_Scancode scancode)
{
    if (Valid(scancode))
        held[scancode] = 0;
}

void KeyboardTracker::Read(const Uint8* state, int length, const KeyMap& keyMap,
                           std::uint8_t keys[256])
{
    const int count = length < SDL_NUM_SCANCODES ? length : SDL_NUM_SCANCODES;
    for (int scancode = 0; scancode < count; ++scancode)
    {
        // A held key counts again once it has been let go.
        if (held[scancode] && !state[scancode])
            held[scancode] = 0;
        // State 1 with held 1 gives 1 & 0 = 0; a tap with state 0, pressed 1 and held 0 gives 1.
        down[scancode] = static_cast<std::uint8_t>((state[scancode] | pressed[scancode]) &
                                                   (held[scancode] ^ 1));
    }
    // Fill is given the whole array, so entries past count must not keep values from an earlier
    // read.
    std::memset(down + count, 0, sizeof down - static_cast<std::size_t>(count));
    std::memset(pressed, 0, sizeof pressed);
    keyMap.Fill(down, SDL_NUM_SCANCODES, keys);
}

void KeyboardTracker::Clear()
{
    std::memset(pressed, 0, sizeof pressed);
    std::memset(held, 0, sizeof held);
    takingHeldKeys = false;
    nextPressHeld = false;
}
