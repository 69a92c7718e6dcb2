/*
 * Turns the times of shown frames into a rate and draws it from cached surfaces. CountFrame leaves
 * the rate as text, and Draw maps its digits to the same cache entries that Prepare asked for
 * ahead of the first frame. Draw does not look at the shown flag, so the caller has to ask Shown
 * first.
 */
#include "kit/FrameRateReadout.h"

#include <cstdio>

namespace
{
constexpr const char* kLabel = "FPS: ";
const char kDigits[10][2] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
const KitColour kWhite{255, 255, 255, 255};
}

void FrameRateReadout::Show(bool show, int xValue, int yValue)
{
    shown = show;
    x = xValue;
    y = yValue;
}

void FrameRateReadout::Prepare(TextCache& texts, SDL_Surface* target) const
{
    if (SDL_Surface* label = texts.Get(kLabel, kWhite))
        SDL_BlitSurface(label, nullptr, target, nullptr);
    for (const char* digit : kDigits)
    {
        if (SDL_Surface* glyph = texts.Get(digit, kWhite))
            SDL_BlitSurface(glyph, nullptr, target, nullptr);
    }
}

void FrameRateReadout::CountFrame(std::uint64_t nowMs)
{
    if (!started)
    {
        started = true;
        windowStart = nowMs;
    }
    ++windowFrames;
    const std::uint64_t elapsed = nowMs - windowStart;
    if (elapsed < 1000)
        return;
    // Adding half the divisor rounds to nearest: 59 frames in 1003 ms give 59501 / 1003 = 59,
    // where plain division would give 58.
    const std::uint64_t rate = (windowFrames * 1000u + elapsed / 2) / elapsed;
    std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(rate));
    windowStart = nowMs;
    windowFrames = 0;
}

void FrameRateReadout::Draw(TextCache& texts, SDL_Surface* target) const
{
    SDL_Surface* label = texts.Get(kLabel, kWhite);
    if (!label)
        return;
    SDL_Rect place{x, y, label->w, label->h};
    SDL_BlitSurface(label, nullptr, target, &place);
    // The font's digits are all equally wide; only a kerned pair of them may stand a
    // pixel apart from where a rendering of the whole line would put it.
    int column = x + label->w;
    for (const char* digit = digits; *digit >= '0' && *digit <= '9'; ++digit)
    {
        SDL_Surface* glyph = texts.Get(kDigits[*digit - '0'], kWhite);
        if (!glyph)
            return;
        // SDL writes the clipped rectangle back into its argument, so the column advances by the
        // glyph's own width.
        SDL_Rect at{column, y, glyph->w, glyph->h};
        SDL_BlitSurface(glyph, nullptr, target, &at);
        column += glyph->w;
    }
}
