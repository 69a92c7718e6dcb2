#include "kit/input/KeyState.h"

#include <cstring>

namespace
{
// The mouse buttons' virtual-key codes: left, right, middle and the two side buttons.
bool IsMouseButton(unsigned virtualKey)
{
    return virtualKey == 0x01 || virtualKey == 0x02 || virtualKey == 0x04 || virtualKey == 0x05 ||
           virtualKey == 0x06;
}

// Shift, Ctrl and Alt's shared code for a left or right one (0xA0 to 0xA5); 0 for others.
unsigned SharedCodeOf(unsigned virtualKey)
{
    if (virtualKey < 0xA0 || virtualKey > 0xA5)
        return 0;
    // The codes come in left and right pairs: 0xA3 gives 0x10 + 3 / 2 = 0x11.
    return 0x10 + (virtualKey - 0xA0) / 2;
}
}

void KeyState::MarkOne(std::uint8_t* flags, unsigned virtualKey)
{
    if (virtualKey >= 256 || IsMouseButton(virtualKey))
        return;
    flags[virtualKey] = 1;
    if (const unsigned shared = SharedCodeOf(virtualKey))
        flags[shared] = 1;
}

void KeyState::Pressed(unsigned virtualKey, bool repeat)
{
    if (virtualKey >= 256)
        return;
    const bool wasHeld = takingHeldKeys || nextPressHeld || (repeat && !seenDown[virtualKey]);
    nextPressHeld = false;
    if (wasHeld)
    {
        // seenDown stays 0 here, so later repeats of this key still count as held.
        MarkOne(held, virtualKey);
        return;
    }
    MarkOne(pressedSinceRead, virtualKey);
    MarkOne(seenDown, virtualKey);
}

void KeyState::Released(unsigned virtualKey)
{
    if (virtualKey >= 256)
        return;
    held[virtualKey] = 0;
    seenDown[virtualKey] = 0;
    // A left or right Shift, Ctrl or Alt let go leaves its shared code down while the other
    // side is.
    if (const unsigned shared = SharedCodeOf(virtualKey))
    {
        if (!seenDown[virtualKey ^ 1u])
            seenDown[shared] = 0;
    }
}

void KeyState::FocusGained()
{
    std::memset(held, 0, sizeof held);
    std::memset(seenDown, 0, sizeof seenDown);
}

void KeyState::HeldPressesFollow()
{
    takingHeldKeys = true;
}

void KeyState::NextPressHeld()
{
    nextPressHeld = true;
}

void KeyState::MarkHeld(unsigned virtualKey)
{
    MarkOne(held, virtualKey);
}

void KeyState::EventBoundary()
{
    takingHeldKeys = false;
    nextPressHeld = false;
}

void KeyState::Forget()
{
    std::memset(pressedSinceRead, 0, sizeof pressedSinceRead);
    std::memset(held, 0, sizeof held);
    std::memset(seenDown, 0, sizeof seenDown);
    takingHeldKeys = false;
    nextPressHeld = false;
}

void KeyState::Fill(const std::uint8_t state[256], std::uint8_t keys[256])
{
    for (unsigned key = 0; key < 256; ++key)
    {
        const bool down = (state[key] & 0x80u) != 0 && !IsMouseButton(key);
        // A held key counts again once it has been let go.
        if (held[key] && !down)
            held[key] = 0;
        // A tap already over gives (0 | 1) & 1 = 1; a held key still down gives (1 | 0) & 0 = 0.
        keys[key] = static_cast<std::uint8_t>(((down ? 1 : 0) | pressedSinceRead[key]) &
                                              (held[key] ^ 1));
    }
    std::memset(pressedSinceRead, 0, sizeof pressedSinceRead);
}

void KeyState::Down(std::uint8_t state[256]) const
{
    for (unsigned key = 0; key < 256; ++key)
        state[key] = seenDown[key] ? 0x80 : 0x00;
}
