#pragma once
// The kit's "FPS: n" readout, refreshed about once a second. It is set together from
// a cached label and one cached surface per digit, so that a new rate renders
// nothing and allocates nothing.

#include "kit/TextCache.h"

#include <SDL.h>

#include <cstdint>

class FrameRateReadout
{
public:
    void Show(bool show, int x, int y);
    bool Shown() const { return shown; }

    // Renders the label and digits and blits each once onto target (which the first
    // frame then covers), so that SDL has its blit mappings ready too.
    void Prepare(TextCache& texts, SDL_Surface* target) const;
    // Counts a shown frame at SDL time nowMs; the rate is worked out once a second.
    void CountFrame(std::uint64_t nowMs);
    // Draws the readout onto target.
    void Draw(TextCache& texts, SDL_Surface* target) const;

private:
    bool shown = false;
    int x = 0;
    int y = 0;
    // The digits of the whole-number rate, with a terminating zero.
    char digits[24] = "0";
    std::uint64_t windowStart = 0;
    std::uint64_t windowFrames = 0;
    bool started = false;
};
