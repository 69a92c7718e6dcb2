#pragma once
// The kit's "FPS: n" readout on SDL surfaces. It is set together from a cached label
// and one cached surface per digit, so that a new rate renders nothing and allocates
// nothing.

#include "kit/sdl/SdlTextRenderer.h"
#include "kit/time/FrameRateCounter.h"

#include <SDL.h>

#include <cstdint>

class FrameRateReadout
{
public:
    void Show(bool show, int x, int y) { counter.Show(show, x, y); }
    bool Shown() const { return counter.Shown(); }
    void CountFrame(std::uint64_t nowMs) { counter.CountFrame(nowMs); }

    // Renders the label and digits and blits each once onto target (which the first
    // frame then covers), so that SDL has its blit mappings ready too.
    void Prepare(SdlTextCache& texts, SDL_Surface* target) const;
    // Draws the readout onto target; returns the rectangle it covers (empty without a
    // font).
    SDL_Rect Draw(SdlTextCache& texts, SDL_Surface* target) const;

private:
    FrameRateCounter counter;
};
