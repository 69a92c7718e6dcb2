#pragma once
// Whether SDL's x11 driver has anything to read: events Xlib has queued already, or bytes
// waiting on the display's connection. SDL's pump reads the connection several times a
// frame to find nothing; the core pumps only when this says there is something (or a
// signal came, which SDL turns into its quit event at a pump). Without Xlib, or on
// another driver, it cannot tell, and the core pumps every frame.

#include <SDL.h>

class X11Input
{
public:
    // Looks at window's X display; false where there is none (another driver).
    bool Open(SDL_Window* window);
    bool IsOpen() const { return display != nullptr; }
    // Whether the display has events queued or bytes to read; true when it cannot tell.
    bool Waiting() const;

private:
    // Xlib's Display, kept untyped so that this header needs no Xlib.
    void* display = nullptr;
};
