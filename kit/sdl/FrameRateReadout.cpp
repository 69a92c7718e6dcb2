#include "kit/sdl/FrameRateReadout.h"

namespace
{
const char kDigits[10][2] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
const KitColour kWhite{255, 255, 255, 255};
}

void FrameRateReadout::Prepare(SdlTextCache& texts, SDL_Surface* target) const
{
    if (SDL_Surface* label = texts.Get(FrameRateCounter::kLabel, kWhite))
        SDL_BlitSurface(label, nullptr, target, nullptr);
    for (const char* digit : kDigits)
    {
        if (SDL_Surface* glyph = texts.Get(digit, kWhite))
            SDL_BlitSurface(glyph, nullptr, target, nullptr);
    }
}

void FrameRateReadout::AddTo(SdlTextCache& texts, SurfacePresenter& presenter) const
{
    SDL_Surface* label = texts.Get(FrameRateCounter::kLabel, kWhite);
    if (!label)
        return;
    const int x = counter.X();
    const int y = counter.Y();
    presenter.AddText(SDL_Rect{x, y, label->w, label->h}, label);
    // The font's digits are all equally wide; only a kerned pair of them may stand a
    // pixel apart from where a rendering of the whole line would put it.
    int column = x + label->w;
    for (const char* digit = counter.Digits(); *digit >= '0' && *digit <= '9'; ++digit)
    {
        SDL_Surface* glyph = texts.Get(kDigits[*digit - '0'], kWhite);
        if (!glyph)
            break;
        presenter.AddText(SDL_Rect{column, y, glyph->w, glyph->h}, glyph);
        column += glyph->w;
    }
}
