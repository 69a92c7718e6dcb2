#pragma once
// The X server's account of the keys held when the window got the focus: the
// KeymapNotify event that follows FocusIn. SDL takes the focus a little later than
// the server gives it, and the repeats of a held key that reach the window meanwhile
// look to SDL like fresh presses; this tells the key state which presses they are.
// Without Xlib it does nothing.

#include "kit/input/KeyState.h"

#include <SDL.h>

#include <cstdint>

class X11HeldKeys
{
public:
    // One system event, as SDL queues it before handling it.
    void Handle(const SDL_SysWMmsg* message, KeyState& keys);

private:
    // One bit per X key code, as the server sends them.
    std::uint8_t held[32] = {};
    bool afterFocusIn = false;
};
