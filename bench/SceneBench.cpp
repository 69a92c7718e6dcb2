// 5: the idiomatic bare SDL scene, the way an SDL program would show the same frames:
// RenderClear, the 20 agents as RenderCopy of one 16 x 16 texture at the positions of a
// recorded run, the two texts as cached textures, RenderPresent. At SDL's defaults
// (the default renderer, no hints) and at the settings that cost least here. Measured
// as the whole system's CPU (this process and the X server) per frame.

#include "bench/BenchNames.h"
#include "bench/BenchRegistry.h"
#include "bench/BenchScreen.h"
#include "bench/RecordedRun.h"
#include "bench/SystemCpu.h"
#include "kit/text/FontLocator.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <string>

namespace
{
// As many as the recorded frames, so a loop of this length shows each of them once.
constexpr int kSceneFrames = 600;

struct SceneSettings
{
    const char* name;
    // SDL_RENDERER_SOFTWARE or 0 for SDL's default renderer.
    Uint32 rendererFlags;
    // The framebuffer acceleration hint, or null to leave SDL's default.
    const char* acceleration;
    // Whether each frame sleeps out the rest of a 60 Hz display frame, as the kit's do.
    bool paced;
};

// Renders the text once and uploads it; the surface is freed whether or not the upload worked.
// Null on failure; otherwise the caller owns the texture and must destroy it before the renderer.
SDL_Texture* TextTexture(SDL_Renderer* renderer, TTF_Font* font, const char* text)
{
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
    if (!surface)
        return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    return texture;
}

void IdiomaticScene(benchmark::State& state, SceneSettings settings)
{
    const auto& frames = RecordedFrames();
    if (settings.acceleration)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, settings.acceleration);
    if (frames.empty() || SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0)
    {
        state.SkipWithError(frames.empty() ? "the world did not run" : SDL_GetError());
        return;
    }
    SDL_Window* window = SDL_CreateWindow("Bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kScreenWidth, kScreenHeight, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, settings.rendererFlags) : nullptr;
    SDL_Texture* sprite = renderer ? IMG_LoadTexture(renderer, kSpriteFile) : nullptr;
    const std::string fontFile = FontLocator::Find("Arial:bold");
    TTF_Font* font = fontFile.empty() ? nullptr : TTF_OpenFont(fontFile.c_str(), 12);
    SDL_Texture* rate = renderer && font ? TextTexture(renderer, font, "FPS: 60") : nullptr;
    SDL_Texture* hint = renderer && font ? TextTexture(renderer, font, kExitHint) : nullptr;
    if (!sprite || !rate || !hint)
    {
        state.SkipWithError(SDL_GetError());
    }
    else
    {
        SDL_SetTextureBlendMode(sprite, SDL_BLENDMODE_BLEND);
        int rateWidth = 0;
        int rateHeight = 0;
        int hintWidth = 0;
        int hintHeight = 0;
        SDL_QueryTexture(rate, nullptr, nullptr, &rateWidth, &rateHeight);
        SDL_QueryTexture(hint, nullptr, nullptr, &hintWidth, &hintHeight);
        const SDL_Rect source{0, 0, 16, 16};
        const SDL_Rect ratePlace{0, 0, rateWidth, rateHeight};
        const SDL_Rect hintPlace{0, 13, hintWidth, hintHeight};
        std::size_t next = 0;
        const Uint64 ticksPerFrame = SDL_GetPerformanceFrequency() / 60;
        Uint64 frameStart = SDL_GetPerformanceCounter();
        auto frame = [&]() {
            SDL_Event event;
            while (SDL_PollEvent(&event))
            {
            }
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            for (const DrawnPosition& at : frames[next])
            {
                const SDL_Rect place{at.x, at.y, 16, 16};
                SDL_RenderCopy(renderer, sprite, &source, &place);
            }
            SDL_RenderCopy(renderer, rate, nullptr, &ratePlace);
            SDL_RenderCopy(renderer, hint, nullptr, &hintPlace);
            SDL_RenderPresent(renderer);
            next = next + 1 == frames.size() ? 0 : next + 1;
            if (!settings.paced)
                return;
            const Uint64 spent = SDL_GetPerformanceCounter() - frameStart;
            if (spent < ticksPerFrame)
                SDL_Delay(static_cast<Uint32>((ticksPerFrame - spent) * 1000 /
                                              SDL_GetPerformanceFrequency()));
            frameStart = SDL_GetPerformanceCounter();
        };
        for (int i = 0; i < 30; ++i)
            frame();
        SystemCpu system(window);
        if (system.Start(state))
        {
            for (auto _ : state)
                frame();
            system.Stop(state, state.iterations());
        }
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer, &info) == 0)
            state.SetLabel(info.name);
    }
    if (hint)
        SDL_DestroyTexture(hint);
    if (rate)
        SDL_DestroyTexture(rate);
    if (font)
        TTF_CloseFont(font);
    if (sprite)
        SDL_DestroyTexture(sprite);
    if (renderer)
        SDL_DestroyRenderer(renderer);
    if (window)
        SDL_DestroyWindow(window);
    TTF_Quit();
    SDL_Quit();
}
}

void RegisterSceneBenchmarks()
{
    const SceneSettings settings[] = {
        {BenchNames::kSceneDefaults, 0, nullptr, false},
        {BenchNames::kSceneSoftware0, SDL_RENDERER_SOFTWARE, "0", false},
        {BenchNames::kSceneSoftware1, SDL_RENDERER_SOFTWARE, "1", false},
        {BenchNames::kScenePaced, 0, nullptr, true},
    };
    for (const SceneSettings& setting : settings)
    {
        AsFrameLoop(benchmark::RegisterBenchmark(setting.name, IdiomaticScene, setting),
                    kSceneFrames);
    }
}
