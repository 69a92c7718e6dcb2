/*
 * Translates SDL's keyboard state into a 256-entry array indexed by virtual-key code. The
 * constructor works out the code of each scancode once, and Fill then needs only table lookups for
 * each reading. A code of 0 means that the key has no counterpart and is ignored.
 */
#include "kit/sdl/KeyMap.h"

#include <cstring>

namespace
{
struct Pair
{
    SDL_Scancode scancode;
    int virtualKey;
};

// Keys without a letter, digit or function-key run. Shift, Ctrl and Alt set
// their left or right code here and the shared code in Fill.
constexpr Pair kNamedKeys[] = {
    {SDL_SCANCODE_BACKSPACE, 0x08}, {SDL_SCANCODE_TAB, 0x09},     {SDL_SCANCODE_RETURN, 0x0D},
    {SDL_SCANCODE_KP_ENTER, 0x0D},  {SDL_SCANCODE_PAUSE, 0x13},   {SDL_SCANCODE_CAPSLOCK, 0x14},
    {SDL_SCANCODE_ESCAPE, 0x1B},    {SDL_SCANCODE_SPACE, 0x20},   {SDL_SCANCODE_PAGEUP, 0x21},
    {SDL_SCANCODE_PAGEDOWN, 0x22},  {SDL_SCANCODE_END, 0x23},     {SDL_SCANCODE_HOME, 0x24},
    {SDL_SCANCODE_LEFT, 0x25},      {SDL_SCANCODE_UP, 0x26},      {SDL_SCANCODE_RIGHT, 0x27},
    {SDL_SCANCODE_DOWN, 0x28},      {SDL_SCANCODE_INSERT, 0x2D},  {SDL_SCANCODE_DELETE, 0x2E},
    {SDL_SCANCODE_LSHIFT, 0xA0},    {SDL_SCANCODE_RSHIFT, 0xA1},  {SDL_SCANCODE_LCTRL, 0xA2},
    {SDL_SCANCODE_RCTRL, 0xA3},     {SDL_SCANCODE_LALT, 0xA4},    {SDL_SCANCODE_RALT, 0xA5},
};
}

// The runs rely on SDL numbering these keys consecutively: SDL_SCANCODE_C is 2 past A and gives
// 'C', and F5 gives 0x70 + 4 = 0x74.
int KeyMap::VirtualKeyOf(SDL_Scancode scancode)
{
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return 'A' + (scancode - SDL_SCANCODE_A);
    // SDL orders the digit row 1 to 9, then 0.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return '1' + (scancode - SDL_SCANCODE_1);
    // Needs its own case, as continuing the run from '1' would give ':' here.
    if (scancode == SDL_SCANCODE_0)
        return '0';
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return 0x70 + (scancode - SDL_SCANCODE_F1);
    for (const Pair& pair : kNamedKeys)
    {
        if (pair.scancode == scancode)
            return pair.virtualKey;
    }
    return 0;
}

KeyMap::KeyMap()
{
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode)
        table[scancode] =
            static_cast<std::uint8_t>(VirtualKeyOf(static_cast<SDL_Scancode>(scancode)));
}

void KeyMap::Fill(const Uint8* sdlState, int sdlStateLength, std::uint8_t keys[256],
                  std::uint8_t down) const
{
    std::memset(keys, 0, 256);
    // Bounds the loop by both the caller's array and the table.
    const int length = sdlStateLength < SDL_NUM_SCANCODES ? sdlStateLength : SDL_NUM_SCANCODES;
    for (int scancode = 0; scancode < length; ++scancode)
    {
        // Only pressed keys write. Return and keypad Enter share 0x0D, so a released one must not
        // clear what the other has set.
        if (sdlState[scancode] && table[scancode] != 0)
            keys[table[scancode]] = down;
    }
    // The shared Shift, Ctrl and Alt codes follow either side.
    keys[0x10] = static_cast<std::uint8_t>(keys[0xA0] | keys[0xA1]);
    // With both sides held, down | down is still down, so the caller's value comes through
    // unchanged.
    keys[0x11] = static_cast<std::uint8_t>(keys[0xA2] | keys[0xA3]);
    keys[0x12] = static_cast<std::uint8_t>(keys[0xA4] | keys[0xA5]);
}
