#include "kit/sdl/X11HeldKeys.h"

#if KIT_HAVE_XLIB
#include <SDL_syswm.h>

#include <cstring>

void X11HeldKeys::Handle(const SDL_SysWMmsg* message, KeyState& keys)
{
    if (!message || message->subsystem != SDL_SYSWM_X11)
        return;
    const XEvent& event = message->msg.x11.event;
    // The server sends the keymap right after the focus change it belongs to (and
    // after a pointer's entry, when it means nothing here).
    const bool keymapOfFocus = afterFocusIn && event.type == KeymapNotify;
    afterFocusIn = event.type == FocusIn;
    if (event.type == FocusIn)
        std::memset(held, 0, sizeof held);
    if (keymapOfFocus)
    {
        std::memcpy(held, event.xkeymap.key_vector, sizeof held);
        return;
    }
    if (event.type != KeyPress && event.type != KeyRelease)
        return;
    const unsigned int code = event.xkey.keycode;
    if (code >= sizeof held * 8)
        return;
    const auto bit = static_cast<std::uint8_t>(1u << (code % 8));
    if (event.type == KeyRelease)
        held[code / 8] = static_cast<std::uint8_t>(held[code / 8] & ~bit);
    else if (held[code / 8] & bit)
        keys.NextPressHeld();
}
#else
void X11HeldKeys::Handle(const SDL_SysWMmsg*, KeyState&)
{
}
#endif
