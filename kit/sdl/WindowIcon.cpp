#include "kit/sdl/WindowIcon.h"

#include "kit/KitLog.h"

#include <cstdint>
#include <string>

namespace
{
// R, G, B, A bytes, rows top to bottom.
const std::uint8_t kPixels[WindowIcon::kSize * WindowIcon::kSize * 4] = {
#include "ProgramIcon.inc"
};
}

void WindowIcon::Apply(SDL_Window* window)
{
    // SDL only reads the pixels: it copies them into the window's icon property.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(kPixels), kSize, kSize, 32, kSize * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon)
    {
        KitLog::Info(std::string("cannot make the window's icon: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}
