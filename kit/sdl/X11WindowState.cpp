/*
 * Reads and changes a window's fullscreen state through the X server, using properties and
 * messages rather than SDL's own flags. Both calls first go through one check that the window
 * really belongs to SDL's x11 driver. Fullscreen then reads the window's list of state atoms,
 * while RequestFullscreen only posts a message, so a read straight after a request may still give
 * the old state.
 */
#include "kit/sdl/X11WindowState.h"

#if KIT_HAVE_XLIB
#include <SDL_syswm.h>
#include <X11/Xatom.h>

namespace
{
// SDL compares the version in info with its own, so it must be filled in before the query.
bool X11Of(SDL_Window* window, SDL_SysWMinfo* info)
{
    SDL_VERSION(&info->version);
    return window && SDL_GetWindowWMInfo(window, info) == SDL_TRUE &&
           info->subsystem == SDL_SYSWM_X11 && info->info.x11.display;
}
}

X11WindowState::Whole X11WindowState::Fullscreen(SDL_Window* window)
{
    SDL_SysWMinfo info;
    if (!X11Of(window, &info))
        return Whole::Unknown;
    Display* display = info.info.x11.display;
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, info.info.x11.window, state, 0, 64, False, XA_ATOM, &type,
                           &format, &count, &after, &data) != Success)
        return Whole::Unknown;
    Whole whole = Whole::Off;
    // Format 32 properties come as C longs.
    const auto* atoms = reinterpret_cast<const unsigned long*>(data);
    // A window without the property gives format 0 and no items, hence Off rather than Unknown.
    for (unsigned long index = 0; data && format == 32 && index < count; ++index)
        if (atoms[index] == fullscreen)
            whole = Whole::On;
    if (data)
        XFree(data);
    return whole;
}

bool X11WindowState::RequestFullscreen(SDL_Window* window, bool on)
{
    SDL_SysWMinfo info;
    if (!X11Of(window, &info))
        return false;
    Display* display = info.info.x11.display;
    // Zeroed, so data.l[2] stays 0: no second state changes along with fullscreen.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = info.info.x11.window;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    // _NET_WM_STATE_ADD is 1, _NET_WM_STATE_REMOVE 0; the source 1 is an application.
    event.xclient.data.l[0] = on ? 1 : 0;
    event.xclient.data.l[1] =
        static_cast<long>(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
    event.xclient.data.l[3] = 1;
    // Window managers listen on the root window with these masks. True means the event was sent,
    // not that it was obeyed.
    const bool sent = XSendEvent(display, DefaultRootWindow(display), False,
                                 SubstructureRedirectMask | SubstructureNotifyMask,
                                 &event) != 0;
    XFlush(display);
    return sent;
}
#else
X11WindowState::Whole X11WindowState::Fullscreen(SDL_Window*)
{
    return Whole::Unknown;
}

bool X11WindowState::RequestFullscreen(SDL_Window*, bool)
{
    return false;
}
#endif
