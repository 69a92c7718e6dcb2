#include "kit/sdl/X11Input.h"

#include <SDL_syswm.h>

#if KIT_HAVE_XLIB
#include <X11/Xlib.h>
#include <poll.h>
#endif

bool X11Input::Open(SDL_Window* window)
{
    display = nullptr;
#if defined(SDL_VIDEO_DRIVER_X11) && KIT_HAVE_XLIB
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
        info.subsystem == SDL_SYSWM_X11)
        display = info.info.x11.display;
#else
    static_cast<void>(window);
#endif
    return display != nullptr;
}

bool X11Input::Waiting() const
{
#if KIT_HAVE_XLIB
    auto* x = static_cast<Display*>(display);
    if (!x)
        return true;
    // Events read along with a reply (SDL's XSync after each frame) wait in Xlib's queue,
    // not on the connection.
    if (XEventsQueued(x, QueuedAlready) > 0)
        return true;
    pollfd connection{ConnectionNumber(x), POLLIN, 0};
    const int ready = poll(&connection, 1, 0);
    return ready != 0;
#else
    return true;
#endif
}
