#pragma once
// The SDL core's texts: SDL_ttf renders each in fontconfig's best match for Arial bold
// at 12 pixels (times the scale the frame is shown at) onto a surface of its own, which
// the kit's text cache keeps.

#include "kit/KitCore.h"
#include "kit/present/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

class SdlTextRenderer
{
public:
    using Handle = SDL_Surface*;
    static constexpr Handle kNone = nullptr;

    SdlTextRenderer() = default;
    SdlTextRenderer(const SdlTextRenderer&) = delete;
    SdlTextRenderer& operator=(const SdlTextRenderer&) = delete;
    ~SdlTextRenderer();

    // Starts SDL_ttf and opens the font. False (logged once) when there is none: texts
    // are then skipped.
    bool Open();
    // Closes the font and SDL_ttf; Render then gives kNone.
    void Close();
    // Renders from now on at the frame's scale (window pixels per frame pixel): true when
    // the font's size changed, so that what was rendered before is of the old size.
    bool SetScale(double scale);

    // text in colour on a surface of its own, blended where it is drawn; kNone without a
    // font or when rendering fails.
    Handle Render(const char* text, const KitColour& colour);
    void Free(const Handle& handle);

private:
    // The texts' size in frame pixels.
    static constexpr int kPixels = 12;

    TTF_Font* font = nullptr;
    int pixels = kPixels;
    // A size the font could not be given (0: none), not asked for again.
    int refusedPixels = 0;
};

using SdlTextCache = TextCache<SdlTextRenderer>;
