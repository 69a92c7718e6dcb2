#include "kit/sdl/SurfacePresenter.h"

#include <cstdint>

namespace
{
// The window surface's rows and the frame buffer's pixels are alike here: 4 bytes
// each, blue, green, red and an unshown fourth.
bool SameLayout(const SDL_Surface* frame, const SDL_Surface* target)
{
    return target->format->format == frame->format->format && target->w == frame->w &&
           target->h == frame->h;
}
}

void SurfacePresenter::Open(const char* driver, bool partialAllowed)
{
    const std::string driverName = driver ? driver : "";
    lastTarget = nullptr;
    const char* runWholeReason = nullptr;
    if (!partialAllowed)
        runWholeReason = DamagePresenter::kPartialOffReason;
    // Only the x11 driver puts the window surface on the screen by rectangles; others
    // (or SDL's framebuffer acceleration) copy the whole surface into a texture anyway.
    else if (driverName != "x11")
        runWholeReason = "the video driver shows the window surface only whole";
    else if (SDL_GetHintBoolean(SDL_HINT_FRAMEBUFFER_ACCELERATION, SDL_FALSE) == SDL_TRUE)
        runWholeReason = "SDL's framebuffer acceleration is on, which shows the surface whole";
    presenter.Open(runWholeReason, "on SDL's " + driverName + " driver",
                   "(SDL_UpdateWindowSurfaceRects); whole at first and after an expose, a "
                   "restore or a new window surface");
}

bool SurfacePresenter::Prepare(SDL_Surface* frame, SDL_Surface* target)
{
    if (target != lastTarget)
        presenter.PresentWholeNext();
    lastTarget = target;
    const char* whyWhole = SameLayout(frame, target)
                               ? nullptr
                               : "the window surface's pixel format differs from the frame "
                                 "buffer's";
    if (presenter.BeginFrame(frame->w, frame->h, whyWhole))
        return SDL_BlitSurface(frame, nullptr, target, nullptr) == 0;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0)
        return false;
    presenter.CopyChanged(static_cast<const std::uint8_t*>(frame->pixels),
                          static_cast<std::size_t>(frame->pitch),
                          static_cast<std::uint8_t*>(target->pixels),
                          static_cast<std::size_t>(target->pitch));
    if (SDL_MUSTLOCK(target))
        SDL_UnlockSurface(target);
    return true;
}

void SurfacePresenter::AddText(const SDL_Rect& place)
{
    presenter.AddText(DamageRect{place.x, place.y, place.w, place.h});
}

bool SurfacePresenter::Show(SDL_Window* window)
{
    bool shown = true;
    if (presenter.ShowWhole())
        shown = SDL_UpdateWindowSurface(window) == 0;
    else
    {
        const int count = presenter.Count();
        for (int index = 0; index < count; ++index)
        {
            const DamageRect rect = presenter[index];
            showRects[index] = SDL_Rect{rect.x, rect.y, rect.width, rect.height};
        }
        if (count > 0)
            shown = SDL_UpdateWindowSurfaceRects(window, showRects, count) == 0;
    }
    presenter.EndFrame();
    return shown;
}
