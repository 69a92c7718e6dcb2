#include "kit/sdl/SurfacePresenter.h"

#include "kit/KitLog.h"

#include <cstdio>
#include <cstring>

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

void SurfacePresenter::Open(const char* driver)
{
    driverName = driver ? driver : "";
    runWholeReason = nullptr;
    wholeNext = true;
    lastTarget = nullptr;
    damage.Forget();
    textCount = 0;
    lastTextCount = 0;
    said = false;
    if (SDL_GetHintBoolean(kPartialHint, SDL_TRUE) != SDL_TRUE)
        runWholeReason = "KIT_PARTIAL_PRESENT is 0";
    // Only the x11 driver puts the window surface on the screen by rectangles; others
    // (or SDL's framebuffer acceleration) copy the whole surface into a texture anyway.
    else if (std::strcmp(driverName, "x11") != 0)
        runWholeReason = "the video driver shows the window surface only whole";
    else if (SDL_GetHintBoolean(SDL_HINT_FRAMEBUFFER_ACCELERATION, SDL_FALSE) == SDL_TRUE)
        runWholeReason = "SDL's framebuffer acceleration is on, which shows the surface whole";
}

const char* SurfacePresenter::WholeReason(const SDL_Surface* frame,
                                          const SDL_Surface* target) const
{
    if (runWholeReason)
        return runWholeReason;
    if (!SameLayout(frame, target))
        return "the window surface's pixel format differs from the frame buffer's";
    return nullptr;
}

void SurfacePresenter::SayWay(const char* wholeReason)
{
    if (said && wholeReason == saidReason)
        return;
    said = true;
    saidReason = wholeReason;
    if (wholeReason)
        KitLog::Info(std::string("frames are shown whole on SDL's ") + driverName +
                     " driver: " + wholeReason);
    else
        KitLog::Info(std::string("frames are shown by their changed rectangles "
                                 "(SDL_UpdateWindowSurfaceRects) on SDL's ") +
                     driverName + " driver; whole at first and after an expose, a restore or a "
                                  "new window surface");
}

bool SurfacePresenter::Prepare(SDL_Surface* frame, SDL_Surface* target)
{
    const char* wholeReason = WholeReason(frame, target);
    SayWay(wholeReason);
    wholeThisFrame = wholeReason || wholeNext || target != lastTarget;
    wholeNext = false;
    lastTarget = target;
    textCount = 0;
    textsOverflowed = false;
    framePixels = static_cast<std::uint64_t>(frame->w) * static_cast<std::uint64_t>(frame->h);
    if (wholeThisFrame)
    {
        // SDL's blit draws on the window surface behind the damage's back.
        damage.Forget();
        return SDL_BlitSurface(frame, nullptr, target, nullptr) == 0;
    }
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0)
        return false;
    const std::uint8_t* framePixelsStart = static_cast<const std::uint8_t*>(frame->pixels);
    std::uint8_t* shown = static_cast<std::uint8_t*>(target->pixels);
    const auto framePitch = static_cast<std::size_t>(frame->pitch);
    const auto shownPitch = static_cast<std::size_t>(target->pitch);
    damage.Find(framePixelsStart, framePitch, shown, shownPitch, frame->w, frame->h);
    damage.CopyDamaged(framePixelsStart, framePitch, shown, shownPitch);
    if (SDL_MUSTLOCK(target))
        SDL_UnlockSurface(target);
    return true;
}

void SurfacePresenter::AddText(const SDL_Rect& place)
{
    damage.Spoil(DamageRect{place.x, place.y, place.w, place.h});
    if (textCount == kMaxTexts)
    {
        textsOverflowed = true;
        return;
    }
    texts[textCount++] = place;
}

bool SurfacePresenter::Show(SDL_Window* window)
{
    bool shown = true;
    if (wholeThisFrame || textsOverflowed)
    {
        shown = SDL_UpdateWindowSurface(window) == 0;
        ++wholeFrames;
    }
    else
    {
        // Where the texts stand now and stood in the last frame: the window surface
        // differs from the frame buffer there, whether or not it changed.
        for (int index = 0; index < textCount; ++index)
            damage.Add(DamageRect{texts[index].x, texts[index].y, texts[index].w, texts[index].h});
        for (int index = 0; index < lastTextCount; ++index)
            damage.Add(DamageRect{lastTexts[index].x, lastTexts[index].y, lastTexts[index].w,
                                  lastTexts[index].h});
        const int count = damage.Count();
        for (int index = 0; index < count; ++index)
        {
            const DamageRect rect = damage[index];
            showRects[index] = SDL_Rect{rect.x, rect.y, rect.width, rect.height};
        }
        if (count > 0)
            shown = SDL_UpdateWindowSurfaceRects(window, showRects, count) == 0;
        ++partialFrames;
        partialPixels += damage.Pixels();
    }
    std::memcpy(lastTexts, texts, sizeof(SDL_Rect) * static_cast<std::size_t>(textCount));
    lastTextCount = textCount;
    return shown;
}

std::string SurfacePresenter::Figures() const
{
    const double meanShare =
        partialFrames > 0 ? 100.0 * static_cast<double>(partialPixels) /
                                (static_cast<double>(partialFrames) * static_cast<double>(framePixels))
                          : 0.0;
    char text[192];
    std::snprintf(text, sizeof text,
                  "frames shown whole: %llu, by changed rectangles: %llu (on average %.1f %% of "
                  "the frame)",
                  static_cast<unsigned long long>(wholeFrames),
                  static_cast<unsigned long long>(partialFrames), meanShare);
    return text;
}
