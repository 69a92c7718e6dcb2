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
}

void KeyState::Pressed(unsigned virtualKey)
{
    if (virtualKey < 256 && !IsMouseButton(virtualKey))
        pressedSinceRead[virtualKey] = 1;
}

void KeyState::Forget()
{
    std::memset(pressedSinceRead, 0, sizeof pressedSinceRead);
}

void KeyState::Fill(const std::uint8_t windowsState[256], std::uint8_t keys[256])
{
    for (unsigned key = 0; key < 256; ++key)
    {
        const bool down = (windowsState[key] & 0x80u) != 0 && !IsMouseButton(key);
        keys[key] = static_cast<std::uint8_t>((down ? 1 : 0) | pressedSinceRead[key]);
    }
    Forget();
}
