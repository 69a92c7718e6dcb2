#include "kit/sdl/SurfaceTarget.h"

#include <string>

namespace
{
// The frame buffer's bytes are B, G, R and an unshown fourth: XRGB8888 in memory.
constexpr Uint32 kFrameFormat = SDL_PIXELFORMAT_RGB888;
}

SurfaceTarget::~SurfaceTarget()
{
    if (converted)
        SDL_FreeSurface(converted);
    if (composed)
        SDL_FreeSurface(composed);
}

FrameWay SurfaceTarget::Open(const char* driver, WaylandShmSurface* shm)
{
    const std::string driverName = driver ? driver : "";
    shmSurface = shm && shm->IsOpen() ? shm : nullptr;
    FrameWay way;
    // Only the x11 driver puts the window surface on the screen by rectangles; others
    // (or SDL's framebuffer acceleration) copy the whole surface into a texture anyway.
    if (shmSurface)
        way.wholeReason = nullptr;
    else if (driverName != "x11")
        way.wholeReason = "the video driver shows the window surface only whole";
    else if (SDL_GetHintBoolean(SDL_HINT_FRAMEBUFFER_ACCELERATION, SDL_FALSE) == SDL_TRUE)
        way.wholeReason = "SDL's framebuffer acceleration is on, which shows the surface whole";
    way.how = std::string(shmSurface ? "(wl_shm buffers, wl_surface.damage_buffer)"
                                     : "(SDL_UpdateWindowSurfaceRects)") +
              "; whole at first and after an expose, a restore, a new size or a new window "
              "surface";
    return way;
}

SDL_Surface* SurfaceTarget::Wrap(SDL_Surface** kept, const PicturePixels& pixels)
{
    if (*kept && (*kept)->pixels == pixels.pixels && (*kept)->w == pixels.width &&
        (*kept)->h == pixels.height && static_cast<std::size_t>((*kept)->pitch) == pixels.stride)
        return *kept;
    if (*kept)
        SDL_FreeSurface(*kept);
    *kept = SDL_CreateRGBSurfaceWithFormatFrom(pixels.pixels, pixels.width, pixels.height, 32,
                                               static_cast<int>(pixels.stride), kFrameFormat);
    return *kept;
}

bool SurfaceTarget::Pixels(SDL_Surface* surface, PicturePixels* pixels, const char** whyWhole)
{
    windowSurface = surface;
    // The picture writes the surface's pixels directly; a surface of another format, or one
    // that must be locked for that, gets a copy in the frame's format, sent whole.
    convert = surface->format->format != kFrameFormat || SDL_MUSTLOCK(surface);
    if (!convert)
    {
        *pixels = PicturePixels{static_cast<std::uint8_t*>(surface->pixels),
                                static_cast<std::size_t>(surface->pitch), surface->w, surface->h};
        return true;
    }
    *whyWhole = surface->format->format != kFrameFormat
                    ? "the window surface's pixel format differs from the frame buffer's"
                    : "the window surface must be locked to be written";
    if (!converted || converted->w != surface->w || converted->h != surface->h)
    {
        if (converted)
            SDL_FreeSurface(converted);
        converted = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, kFrameFormat);
        if (!converted)
            return false;
        SDL_SetSurfaceBlendMode(converted, SDL_BLENDMODE_NONE);
    }
    *pixels = PicturePixels{static_cast<std::uint8_t*>(converted->pixels),
                            static_cast<std::size_t>(converted->pitch), converted->w,
                            converted->h};
    return true;
}

void SurfaceTarget::Blit(SDL_Surface* text, const PicturePixels& onto, int x, int y,
                         const DamageRect& clip)
{
    SDL_Surface* surface = nullptr;
    if (!convert && windowSurface && onto.pixels == windowSurface->pixels)
        surface = windowSurface;
    else if (converted && onto.pixels == converted->pixels)
        surface = converted;
    else
        surface = Wrap(&composed, onto);
    if (!surface)
        return;
    const SDL_Rect clipRect{clip.x, clip.y, clip.width, clip.height};
    SDL_SetClipRect(surface, &clipRect);
    SDL_Rect at{x, y, text->w, text->h};
    SDL_BlitSurface(text, nullptr, surface, &at);
    SDL_SetClipRect(surface, nullptr);
}

bool SurfaceTarget::Send(SDL_Window* window, const DamageRect* rects, int count)
{
    if (!rects || convert)
    {
        if (convert && SDL_BlitSurface(converted, nullptr, windowSurface, nullptr) != 0)
            return false;
        return shmSurface ? shmSurface->Show(nullptr, -1) : SDL_UpdateWindowSurface(window) == 0;
    }
    for (int index = 0; index < count; ++index)
        showRects[index] = SDL_Rect{rects[index].x, rects[index].y, rects[index].width,
                                    rects[index].height};
    // The kit's Wayland buffers take a frame that changed nothing too: it asks when the
    // window is next painted.
    if (shmSurface)
        return shmSurface->Show(showRects, count);
    return count == 0 || SDL_UpdateWindowSurfaceRects(window, showRects, count) == 0;
}
