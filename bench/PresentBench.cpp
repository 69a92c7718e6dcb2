// 5: presentation. The SDL core's Update against bare SDL loops presenting the same
// buffer, by a streaming texture on the default renderer, on the software renderer,
// and by the window surface, each with SDL's framebuffer acceleration on and off; and
// the whole system's CPU (this process and the X server) per frame of the real world
// on the SDL core, unpaced and paced, to set against the bare loops' and the
// idiomatic scene's (SceneBench); paced again with the window at 1200 x 900 and on the
// whole screen, the frame scaled into it.

#include "app/C_World.h"
#include "bench/BenchNames.h"
#include "bench/BenchRegistry.h"
#include "bench/BenchScreen.h"
#include "bench/BenchWorld.h"
#include "bench/SystemCpu.h"
#include "kit/KitCore.h"
#include "kit/PlatformCore.h"
#include "kit/time/SteppedClock.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

namespace
{
// Frames per repetition of each presentation loop, and of the real world unpaced.
constexpr int kLoopFrames = 600;
constexpr int kWorldFrames = 3000;

enum class PresentPath
{
    DefaultRendererTexture,
    SoftwareRendererTexture,
    WindowSurface,
};
// Each path once, in the order of their names in BenchNames::kPresentPaths.
constexpr PresentPath kPresentPaths[] = {PresentPath::DefaultRendererTexture,
                                         PresentPath::SoftwareRendererTexture,
                                         PresentPath::WindowSurface};
static_assert(std::size(kPresentPaths) == std::size(BenchNames::kPresentPaths));

// A bare SDL loop: pump the events, show the frame buffer.
void BarePresent(benchmark::State& state, PresentPath path, bool acceleration)
{
    FillPattern(FrameBuffer().data());
    // Hints are read when the video subsystem starts; SDL_Quit forgets them.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, acceleration ? "1" : "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
    {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Window* window = SDL_CreateWindow("Bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kScreenWidth, kScreenHeight, 0);
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(
        FrameBuffer().data(), kScreenWidth, kScreenHeight, 32, kScreenWidth * 4,
        SDL_PIXELFORMAT_RGB888);
    bool ready = window && frame;
    if (ready && path != PresentPath::WindowSurface)
    {
        const Uint32 flags =
            path == PresentPath::SoftwareRendererTexture ? SDL_RENDERER_SOFTWARE : 0;
        renderer = SDL_CreateRenderer(window, -1, flags);
        if (renderer)
            texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                        SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
        ready = texture != nullptr;
    }
    if (ready && path == PresentPath::WindowSurface)
    {
        SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
        ready = SDL_GetWindowSurface(window) != nullptr;
    }
    auto present = [&]() {
        SDL_Event event;
        while (SDL_PollEvent(&event))
        {
        }
        if (texture)
        {
            return SDL_UpdateTexture(texture, nullptr, FrameBuffer().data(), kScreenWidth * 4) == 0 &&
                   SDL_RenderCopy(renderer, texture, nullptr, nullptr) == 0 &&
                   (SDL_RenderPresent(renderer), true);
        }
        SDL_Surface* target = SDL_GetWindowSurface(window);
        return target && SDL_BlitSurface(frame, nullptr, target, nullptr) == 0 &&
               SDL_UpdateWindowSurface(window) == 0;
    };
    if (!ready)
    {
        state.SkipWithError(SDL_GetError());
    }
    else
    {
        for (int i = 0; i < 30; ++i)
            present();
        SystemCpu system(window);
        if (system.Start(state))
        {
            for (auto _ : state)
            {
                if (!present())
                {
                    state.SkipWithError(SDL_GetError());
                    break;
                }
            }
            system.Stop(state, state.iterations());
        }
        if (renderer)
        {
            SDL_RendererInfo info;
            if (SDL_GetRendererInfo(renderer, &info) == 0)
                state.SetLabel(info.name);
        }
    }
    if (texture)
        SDL_DestroyTexture(texture);
    if (renderer)
        SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(frame);
    if (window)
        SDL_DestroyWindow(window);
    SDL_Quit();
}

// The kit's Update as the program meets it: the frame buffer, the frames-per-second
// text and the exit hint, presented once per call; its pacing is switched off, so
// that the loop runs as fast as the frames can be shown.
void KitUpdate(benchmark::State& state)
{
    SDL_SetHint(kPacingHint, "0");
    const std::unique_ptr<KitCore> core = MakePlatformCore();
    int width = kScreenWidth;
    int height = kScreenHeight;
    if (!core->Initialise(&width, &height, false, 3, 3, 3))
    {
        state.SkipWithError("the SDL core did not open its window");
        return;
    }
    core->SetFPSDisplay(true, 0, 0);
    FillPattern(core->GetScreenPointer());
    const KitColour white{255, 255, 255, 255};
    for (int i = 0; i < 30; ++i)
    {
        core->RenderText(0, 13, white, kExitHint);
        core->Update();
    }
    for (auto _ : state)
    {
        core->RenderText(0, 13, white, kExitHint);
        if (!core->Update())
        {
            state.SkipWithError("the SDL core's Update returned false");
            break;
        }
    }
}

// The window's size while the program runs: the frame's own, or a larger one the frame
// is scaled into.
enum class WindowSize
{
    Frame,
    Scaled1200x900,
    WholeScreen,
};

// Gives the kit's window its size, as a user sizes it or presses F11.
void SizeWindow(WindowSize size)
{
    SDL_Window* window = SystemCpu::KitWindow();
    if (size == WindowSize::Scaled1200x900)
        SDL_SetWindowSize(window, 1200, 900);
    else if (size == WindowSize::WholeScreen)
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// The program as a user runs it: the real world on the SDL core, Update then
// C_World::RunFrame per frame. Unpaced, for a fixed number of frames (the benchmark's
// iterations); paced, for ten seconds of clock time, in a window of the given size.
void KitWorld(benchmark::State& state, bool paced, WindowSize size)
{
    SDL_SetHint(kPacingHint, paced ? "1" : "0");
    // Unpaced, a frame takes well under a millisecond, so the kit's clock would mostly not
    // move and most frames would show nothing new; the stepped clock moves 16 ms a frame,
    // as at 60 Hz, so that every frame is a moving one.
    SDL_SetHint(SteppedClock::kOption, paced ? "" : "16");
    const std::unique_ptr<KitCore> core = MakePlatformCore();
    BenchWorld scene(*core);
    if (!scene.Opened())
    {
        state.SkipWithError("the SDL core did not open its window");
    }
    else
    {
        C_World* world = scene.World();
        world->Populate();
        SizeWindow(size);
        for (int i = 0; i < 30 && core->Update(); ++i)
            world->RunFrame();
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(SystemCpu::KitWindow(), &width, &height);
        state.SetLabel(std::to_string(width) + " x " + std::to_string(height));
        SystemCpu system(SystemCpu::KitWindow());
        if (system.Start(state))
        {
            std::int64_t frames = 0;
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            for (auto _ : state)
            {
                do
                {
                    if (!core->Update())
                    {
                        state.SkipWithError("the SDL core's Update returned false");
                        break;
                    }
                    world->RunFrame();
                    ++frames;
                } while (paced && std::chrono::steady_clock::now() < end);
            }
            system.Stop(state, frames);
            state.counters["frames"] = static_cast<double>(frames);
        }
    }
}
}

void RegisterPresentBenchmarks()
{
    for (std::size_t i = 0; i < std::size(kPresentPaths); ++i)
    {
        for (bool acceleration : BenchNames::kAccelerations)
        {
            const std::string name =
                BenchNames::BarePresent(BenchNames::kPresentPaths[i], acceleration);
            AsFrameLoop(benchmark::RegisterBenchmark(name.c_str(), BarePresent, kPresentPaths[i],
                                                     acceleration),
                        kLoopFrames);
        }
    }
    AsFrameLoop(benchmark::RegisterBenchmark(BenchNames::kKitUpdate, KitUpdate), kLoopFrames);
    AsFrameLoop(benchmark::RegisterBenchmark(BenchNames::kWorldUnpaced, KitWorld, false,
                                             WindowSize::Frame),
                kWorldFrames);
    const std::pair<const char*, WindowSize> pacedRuns[] = {
        {BenchNames::kWorldPaced, WindowSize::Frame},
        {BenchNames::kWorldPacedScaled, WindowSize::Scaled1200x900},
        {BenchNames::kWorldPacedWholeScreen, WindowSize::WholeScreen}};
    for (const auto& [name, size] : pacedRuns)
        benchmark::RegisterBenchmark(name, KitWorld, true, size)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
}
