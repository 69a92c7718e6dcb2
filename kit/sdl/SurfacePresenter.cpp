#include "kit/sdl/SurfacePresenter.h"

#include "kit/KitLog.h"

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

SurfacePresenter::~SurfacePresenter()
{
    if (whole)
        SDL_FreeSurface(whole);
}

void SurfacePresenter::Open(const char* driver, bool partialAllowed, bool checked,
                            WaylandShmSurface* shm)
{
    const std::string driverName = driver ? driver : "";
    shmSurface = shm && shm->IsOpen() ? shm : nullptr;
    lastTarget = nullptr;
    textCount = 0;
    const char* runWholeReason = nullptr;
    if (!partialAllowed)
        runWholeReason = DamagePresenter::kPartialOffReason;
    else if (shmSurface)
        runWholeReason = nullptr;
    // Only the x11 driver puts the window surface on the screen by rectangles; others
    // (or SDL's framebuffer acceleration) copy the whole surface into a texture anyway.
    else if (driverName != "x11")
        runWholeReason = "the video driver shows the window surface only whole";
    else if (SDL_GetHintBoolean(SDL_HINT_FRAMEBUFFER_ACCELERATION, SDL_FALSE) == SDL_TRUE)
        runWholeReason = "SDL's framebuffer acceleration is on, which shows the surface whole";
    presenter.Open(runWholeReason, "on SDL's " + driverName + " driver",
                   std::string(shmSurface ? "(wl_shm buffers, wl_surface.damage_buffer)"
                                          : "(SDL_UpdateWindowSurfaceRects)") +
                       "; whole at first and after an expose, a restore or a new window "
                       "surface");
    checking = checked;
    if (checking)
        KitLog::Info(std::string("every frame is checked against the whole frame (") +
                     PresentCheck::kOption + ")");
}

bool SurfacePresenter::Prepare(SDL_Surface* frame, SDL_Surface* target)
{
    frameSurface = frame;
    targetSurface = target;
    textCount = 0;
    if (target != lastTarget)
        presenter.PresentWholeNext();
    lastTarget = target;
    // Changed rectangles are copied straight into the surface's pixels, here and when the
    // texts are settled; a surface that must be locked for that is shown whole.
    const char* whyWhole = nullptr;
    if (!SameLayout(frame, target))
        whyWhole = "the window surface's pixel format differs from the frame buffer's";
    else if (SDL_MUSTLOCK(target))
        whyWhole = "the window surface must be locked to be written";
    if (presenter.BeginFrame(frame->w, frame->h, whyWhole))
        return SDL_BlitSurface(frame, nullptr, target, nullptr) == 0;
    presenter.CopyChanged(static_cast<const std::uint8_t*>(frame->pixels),
                          static_cast<std::size_t>(frame->pitch),
                          static_cast<std::uint8_t*>(target->pixels),
                          static_cast<std::size_t>(target->pitch));
    return true;
}

void SurfacePresenter::AddText(const SDL_Rect& place, SDL_Surface* text)
{
    if (textCount == DamagePresenter::kMaxTexts)
        return;
    texts[textCount] = text;
    textPlaces[textCount] = place;
    ++textCount;
}

bool SurfacePresenter::Show(SDL_Window* window)
{
    bool shown = true;
    int count = -1;
    if (presenter.ShowWhole())
        shown = shmSurface ? shmSurface->Show(nullptr, -1) : SDL_UpdateWindowSurface(window) == 0;
    else
    {
        count = presenter.Count();
        for (int index = 0; index < count; ++index)
        {
            const DamageRect rect = presenter[index];
            showRects[index] = SDL_Rect{rect.x, rect.y, rect.width, rect.height};
        }
        // The kit's Wayland buffers take a frame that changed nothing too: it asks
        // when the window is next painted.
        if (shmSurface)
            shown = shmSurface->Show(showRects, count);
        else if (count > 0)
            shown = SDL_UpdateWindowSurfaceRects(window, showRects, count) == 0;
    }
    if (checking && shown)
        Check(count);
    presenter.EndFrame();
    return shown;
}

void SurfacePresenter::Check(int count)
{
    SDL_Surface* target = targetSurface;
    if (!whole || whole->w != target->w || whole->h != target->h ||
        whole->format->format != target->format->format)
    {
        if (whole)
            SDL_FreeSurface(whole);
        whole = SDL_CreateRGBSurfaceWithFormat(0, target->w, target->h, 32,
                                               target->format->format);
        if (!whole)
            return;
        SDL_SetSurfaceBlendMode(whole, SDL_BLENDMODE_NONE);
        check.Start(target->w, target->h);
    }
    SDL_BlitSurface(frameSurface, nullptr, whole, nullptr);
    for (int index = 0; index < textCount; ++index)
    {
        SDL_Rect at = textPlaces[index];
        SDL_BlitSurface(texts[index], nullptr, whole, &at);
    }
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0)
        return;
    const auto* shown = static_cast<const std::uint8_t*>(target->pixels);
    const auto shownStride = static_cast<std::size_t>(target->pitch);
    if (count < 0)
        check.SentWhole(shown, shownStride);
    else
    {
        DamageRect sent[FrameDamage::kMaxRects];
        for (int index = 0; index < count; ++index)
            sent[index] = presenter[index];
        check.Sent(shown, shownStride, sent, count);
    }
    const std::uint32_t shownBits =
        target->format->Rmask | target->format->Gmask | target->format->Bmask;
    if (!check.Compare(static_cast<const std::uint8_t*>(whole->pixels),
                       static_cast<std::size_t>(whole->pitch), shownBits) &&
        check.Differing() == 1)
        KitLog::Error("a frame shown differs from the whole frame: " + check.Figures());
    if (SDL_MUSTLOCK(target))
        SDL_UnlockSurface(target);
}

std::string SurfacePresenter::CheckFigures() const
{
    return checking ? check.Figures() : std::string();
}
