#pragma once
// The window's icon: the program's icon, drawn from the sprite's art when the kit is
// built (assets/make_icon.py), so that the running window and the desktop's menu
// show the same picture.

#include <SDL.h>

class WindowIcon
{
public:
    static constexpr int kSize = 48;

    // Sets the icon on the window; a failure is only noted in the log.
    static void Apply(SDL_Window* window);
};
