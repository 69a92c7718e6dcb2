/*
 * Takes the socket of the window's own display connection from SDL's window info and hands it to
 * ServerCpu::Start, or gives Unmeasured the reason there is none.
 */
#include "kit/sdl/DisplayServerCpu.h"

#include <SDL_syswm.h>

#if defined(__linux__) && KIT_HAVE_WAYLAND
#include <wayland-client.h>
#endif
#if defined(__linux__) && KIT_HAVE_XLIB
#include <X11/Xlib.h>
#endif

void DisplayServerCpu::Start(SDL_Window* window)
{
#if defined(__linux__)
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo reads this version first and fails without it.
    SDL_VERSION(&info.version);
    // Stays -1 unless a branch below finds a connection, so a null window, a failed query and
    // another driver all end in Unmeasured.
    int socket = -1;
    Server server = Server::X;
    if (window && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE)
    {
#if defined(SDL_VIDEO_DRIVER_X11) && KIT_HAVE_XLIB
        if (info.subsystem == SDL_SYSWM_X11)
        {
            socket = ConnectionNumber(info.info.x11.display);
            server = Server::X;
        }
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND) && KIT_HAVE_WAYLAND
        if (info.subsystem == SDL_SYSWM_WAYLAND)
        {
            socket = wl_display_get_fd(info.info.wl.display);
            server = Server::Wayland;
        }
#endif
    }
    if (socket < 0)
    {
        Unmeasured("not an X11 or Wayland window, or built without Xlib and libwayland-client");
        return;
    }
    ServerCpu::Start(socket, server);
#else
    (void)window;
    Unmeasured("not built for Linux");
#endif
}
