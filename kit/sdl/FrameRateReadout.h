#pragma once
// The kit's "FPS: n" readout on SDL surfaces. It is set together from a cached label
// and one cached surface per digit, so that a new rate renders nothing and allocates
// nothing.

#include "kit/sdl/SdlTextRenderer.h"
#include "kit/sdl/SurfacePresenter.h"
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
    // Hands the readout's label and digits to the presenter as texts, in drawing order
    // (none without a font).
    void AddTo(SdlTextCache& texts, SurfacePresenter& presenter) const;

private:
    FrameRateCounter counter;
};
