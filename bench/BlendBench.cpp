// 3: the blended sprite path against SDL's own blend, per pixel.

#include "bench/BenchNames.h"
#include "bench/BenchRegistry.h"
#include "bench/PairedSamples.h"
#include "graphics/C_Sprite.h"
#include "tests/support/SoftDisc.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
// C_Sprite::BlitAlpha against SDL_BlitSurface in SDL_BLENDMODE_BLEND, ARGB8888 onto
// XRGB8888, both blending the same soft disc onto their own copy of one background.
void BlendAgainstSdl(benchmark::State& state, int size)
{
    const std::vector<std::uint8_t> sprite = SoftDisc::Make(size);
    std::vector<std::uint8_t> ourBackground(sprite.size());
    for (std::size_t i = 0; i < ourBackground.size(); ++i)
        ourBackground[i] = static_cast<std::uint8_t>(i * 7 + i / 4096);
    std::vector<std::uint8_t> sdlBackground = ourBackground;
    std::vector<std::uint8_t> sdlSprite = sprite;
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        sdlSprite.data(), size, size, 32, size * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* dest = SDL_CreateRGBSurfaceWithFormatFrom(
        sdlBackground.data(), size, size, 32, size * 4, SDL_PIXELFORMAT_RGB888);
    if (!source || !dest || SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_BLEND) != 0)
    {
        state.SkipWithError(SDL_GetError());
    }
    else
    {
        const C_Rect rect{0, size, 0, size};
        auto ours = [&]() {
            C_Sprite::BlitAlpha(ourBackground.data(), sprite.data(), rect, rect, rect);
        };
        auto theirs = [&]() {
            SDL_Rect place{0, 0, size, size};
            SDL_BlitSurface(source, nullptr, dest, &place);
        };
        // Samples of some tens of microseconds, so that reading the clock does not count.
        const int batch = std::max(1, 65536 / (size * size));
        RunPaired(state, ours, theirs, batch, static_cast<double>(batch) * size * size,
                  "BlitAlpha_ns_per_pixel", "SDL_ns_per_pixel");
    }
    SDL_FreeSurface(source);
    SDL_FreeSurface(dest);
}
}

void RegisterBlendBenchmarks()
{
    for (int size : BenchNames::kBlendSizes)
        benchmark::RegisterBenchmark(BenchNames::Blend(size).c_str(), BlendAgainstSdl, size);
}
