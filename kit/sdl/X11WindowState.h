#pragma once
// The window manager's own account of whether a window is on the whole screen
// (_NET_WM_STATE_FULLSCREEN), which SDL's x11 driver does not follow when the window
// manager's key or button changes it, and the request that changes it (what SDL sends
// too). Without Xlib, or on another driver, it knows nothing and asks nothing.

#include <SDL.h>

class X11WindowState
{
public:
    enum class Whole
    {
        Unknown,
        Off,
        On
    };

    // Whether window stands on the whole screen, as the window manager says.
    static Whole Fullscreen(SDL_Window* window);
    // Asks the window manager to put window on the whole screen (on) or take it off;
    // false where there is no X display to ask.
    static bool RequestFullscreen(SDL_Window* window, bool on);
};
