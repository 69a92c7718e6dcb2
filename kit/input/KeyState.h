#pragma once
// kit/input/: the keyboard as the cores report it.
//
// The keyboard as the kit reports it, from a key state in Windows' own form (the Win32
// core reads the thread's, the web core keeps one from the page's key events): a key
// reads as down while its state byte has the high bit, and once more after a press that
// came and went between two reads.

#include <cstdint>

class KeyState
{
public:
    // A key-down message for virtualKey arrived (repeats included).
    void Pressed(unsigned virtualKey);
    // The window lost the input focus: nothing pressed so far counts any more.
    void Forget();
    // keys[vk] becomes 1 for every key down in windowsState (256 bytes as the thread's
    // keyboard state gives them: high bit down, low bit toggled) or pressed since the
    // last call, and 0 otherwise. Mouse buttons, which share the code space, read 0.
    void Fill(const std::uint8_t windowsState[256], std::uint8_t keys[256]);

private:
    std::uint8_t pressedSinceRead[256] = {};
};
