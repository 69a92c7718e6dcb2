#pragma once
// The CPU time of the display server that shows an SDL window (the X server, or the
// Wayland compositor): the server behind the window's connection, measured as
// ServerCpu measures it. Another video driver cannot be measured.

#include "kit/posix/ServerCpu.h"

#include <SDL.h>

class DisplayServerCpu : public ServerCpu
{
public:
    // Finds the server behind window's connection and reads its CPU time as the start.
    void Start(SDL_Window* window);
};
