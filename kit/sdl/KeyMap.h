#pragma once
// SDL scancodes to Windows virtual-key codes.

#include <SDL.h>

#include <cstdint>

class KeyMap
{
public:
    KeyMap();

    // Sets keys[vk] to down (1 unless told) for every key down in SDL's state array, and
    // 0 otherwise.
    void Fill(const Uint8* sdlState, int sdlStateLength, std::uint8_t keys[256],
              std::uint8_t down = 1) const;
    // The virtual-key code of a scancode, 0 when it has none.
    static int VirtualKeyOf(SDL_Scancode scancode);

private:
    std::uint8_t table[SDL_NUM_SCANCODES];
};
