// The system's costs next to their floor and their peer, measured in one run:
//   1. clearing the frame buffer against a plain memset of it;
//   2. one frame's pixel work (clear and the 20 agents' sprites) against that memset;
//   3. the blended sprite path against SDL's own blend, per pixel;
//   4. one simulation step, per agent pair;
//   5. the SDL core's Update against bare SDL loops presenting the same buffer;
//   6. heap allocations per frame in a steady state.
// Every figure is the minimum over repetitions (the run least disturbed by the rest
// of the machine); the summary at the end prints each ratio next to its goal.

#include "app/C_Random.h"
#include "app/C_World.h"
#include "entities/C_FlockingEntity.h"
#include "graphics/C_Graphics.h"
#include "graphics/C_Sprite.h"
#include "kit/HeadlessCore.h"
#include "kit/KitCore.h"
#include "kit/SdlCore.h"
#include "tests/support/SoftDisc.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <thread>
#include <vector>

// Every C++ heap allocation of the process, counted.
namespace
{
std::atomic<std::uint64_t> newCalls{0};

void* CountedAllocation(std::size_t size)
{
    newCalls.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

void* CountedAlignedAllocation(std::size_t size, std::align_val_t alignment)
{
    newCalls.fetch_add(1, std::memory_order_relaxed);
    const std::size_t align = static_cast<std::size_t>(alignment);
    const std::size_t rounded = (std::max<std::size_t>(size, 1) + align - 1) / align * align;
    return std::aligned_alloc(align, rounded);
}
}

void* operator new(std::size_t size)
{
    if (void* p = CountedAllocation(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return CountedAllocation(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return CountedAllocation(size);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    if (void* p = CountedAlignedAllocation(size, alignment))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return operator new(size, alignment);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}

namespace
{
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr std::size_t kScreenBytes = std::size_t{kScreenWidth} * kScreenHeight * 4;
constexpr int kAgents = 20;
constexpr const char* kSpriteFile = "enemyBullet.png";
constexpr const char* kExitHint = "Press Esc to Exit";
// The kit's switch for its frame pacing, read when its window opens.
constexpr const char* kPacingHint = "KIT_FRAME_PACING";

// Every call of SDL's allocator (SDL_GetNumAllocations counts only those not freed).
std::atomic<std::uint64_t> sdlAllocationCalls{0};
SDL_malloc_func sdlMalloc = nullptr;
SDL_calloc_func sdlCalloc = nullptr;
SDL_realloc_func sdlRealloc = nullptr;
SDL_free_func sdlFree = nullptr;

void* SDLCALL CountingSdlMalloc(size_t size)
{
    sdlAllocationCalls.fetch_add(1, std::memory_order_relaxed);
    return sdlMalloc(size);
}
void* SDLCALL CountingSdlCalloc(size_t count, size_t size)
{
    sdlAllocationCalls.fetch_add(1, std::memory_order_relaxed);
    return sdlCalloc(count, size);
}
void* SDLCALL CountingSdlRealloc(void* p, size_t size)
{
    sdlAllocationCalls.fetch_add(1, std::memory_order_relaxed);
    return sdlRealloc(p, size);
}
void SDLCALL ForwardingSdlFree(void* p)
{
    sdlFree(p);
}

// The wrappers forward to SDL's own allocator, so memory taken before they are
// installed is freed by the same functions.
void CountSdlAllocations()
{
    SDL_GetOriginalMemoryFunctions(&sdlMalloc, &sdlCalloc, &sdlRealloc, &sdlFree);
    SDL_SetMemoryFunctions(CountingSdlMalloc, CountingSdlCalloc, CountingSdlRealloc,
                           ForwardingSdlFree);
}

double Minimum(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

std::vector<std::uint8_t>& FrameBuffer()
{
    static std::vector<std::uint8_t> buffer(kScreenBytes, 0);
    return buffer;
}

// A picture to present: colour bands that change along both axes.
void FillPattern(std::uint8_t* pixels)
{
    for (int row = 0; row < kScreenHeight; ++row)
    {
        for (int column = 0; column < kScreenWidth; ++column)
        {
            std::uint8_t* p = pixels + (static_cast<std::size_t>(row) * kScreenWidth +
                                        static_cast<std::size_t>(column)) * 4;
            p[0] = static_cast<std::uint8_t>(column);
            p[1] = static_cast<std::uint8_t>(row);
            p[2] = static_cast<std::uint8_t>(column + row);
            p[3] = 0;
        }
    }
}

// ---------------------------------------------------------------- paired samples

// Times an operation and its floor or peer in alternation, sample by sample (each
// sample `batch` calls, the order swapped every other iteration), so that whatever
// else the machine does falls on both alike. Each side's figure is its median sample
// divided by `units` (pixels or calls per sample); the counters carry both figures in
// nanoseconds and their ratio.
template <class Ours, class Theirs>
void RunPaired(benchmark::State& state, Ours ours, Theirs theirs, int batch, double units,
               const char* oursName, const char* theirsName)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> oursSamples;
    std::vector<double> theirsSamples;
    auto sample = [batch](auto& operation, std::vector<double>& samples) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < batch; ++i)
            operation();
        benchmark::ClobberMemory();
        samples.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count());
    };
    bool oursFirst = true;
    for (auto _ : state)
    {
        if (oursFirst)
        {
            sample(ours, oursSamples);
            sample(theirs, theirsSamples);
        }
        else
        {
            sample(theirs, theirsSamples);
            sample(ours, oursSamples);
        }
        oursFirst = !oursFirst;
    }
    auto median = [](std::vector<double>& samples) {
        std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2),
                         samples.end());
        return samples[samples.size() / 2];
    };
    const double oursNs = median(oursSamples) / units;
    const double theirsNs = median(theirsSamples) / units;
    state.counters[oursName] = oursNs;
    state.counters[theirsName] = theirsNs;
    state.counters["ratio"] = oursNs / theirsNs;
}

// ---------------------------------------------------------------- 1 and 2: the frame

struct DrawnPosition
{
    int x;
    int y;
};

// Ten seconds of a real run at 60 frames per second on the headless core: where
// each agent was drawn in every frame, in drawing order.
const std::vector<std::vector<DrawnPosition>>& RecordedFrames()
{
    static std::vector<std::vector<DrawnPosition>> frames;
    if (!frames.empty())
        return frames;
    HeadlessCore core;
    core.SetRecordTexts(false);
    SetKitCore(&core);
    C_World::Create();
    C_World* world = C_World::GetInstance();
    if (world->Initialise())
    {
        world->Populate();
        for (int frame = 1; frame <= 600; ++frame)
        {
            core.SetTime(static_cast<std::uint32_t>(frame * 1000 / 60));
            world->RunFrame();
            // The position C_FlockingEntity::Draw hands to the blitter.
            const float fraction = (world->currentTime - world->lastUpdateTime) / world->updateInterval;
            std::vector<DrawnPosition> drawn;
            for (C_WorldEntity* entity : world->entities)
            {
                C_Vector2 at = *entity->previousPosition;
                if (*entity->position != *entity->previousPosition)
                {
                    at = (*entity->position - *entity->previousPosition) * fraction;
                    at += *entity->previousPosition;
                }
                drawn.push_back(DrawnPosition{static_cast<int>(at.x), static_cast<int>(at.y)});
            }
            frames.push_back(std::move(drawn));
        }
    }
    C_World::Destroy();
    SetKitCore(nullptr);
    return frames;
}

// ClearScreen(0, 0, 0) alone, or with the 20 agents' sprites of a recorded frame (the
// next one on every call), against a memset of the same bytes.
void FrameAgainstMemset(benchmark::State& state, bool withSprites)
{
    const auto& frames = RecordedFrames();
    HeadlessCore core;
    SetKitCore(&core);
    C_Graphics::Create(kScreenWidth, kScreenHeight);
    C_Graphics* graphics = C_Graphics::GetInstance();
    std::uint8_t* screen = FrameBuffer().data();
    graphics->screen = screen;
    int sprite = 0;
    if (withSprites && (frames.empty() || frames.front().size() != kAgents ||
                        !graphics->AddSprite(kSpriteFile, sprite, 0, 16, 16, true)))
    {
        state.SkipWithError("the world did not run with its 20 agents and their sprite");
    }
    else
    {
        const C_Rect clip{0, kScreenWidth, 0, kScreenHeight};
        std::size_t next = 0;
        auto frame = [&]() {
            graphics->ClearScreen(0, 0, 0);
            if (!withSprites)
                return;
            for (const DrawnPosition& at : frames[next])
            {
                int number = 0;
                graphics->DrawSprite(sprite, at.x, at.y, clip, number);
            }
            next = next + 1 == frames.size() ? 0 : next + 1;
        };
        auto floor = [screen]() {
            benchmark::DoNotOptimize(screen);
            std::memset(screen, 0, kScreenBytes);
        };
        RunPaired(state, frame, floor, 1, 1.0, withSprites ? "frame_ns" : "clear_ns", "memset_ns");
    }
    C_Graphics::Destroy();
    SetKitCore(nullptr);
}

// ---------------------------------------------------------------- 3: the blend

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

// ---------------------------------------------------------------- 4: the step

void SimulationStep(benchmark::State& state, int agents)
{
    HeadlessCore core;
    SetKitCore(&core);
    C_World::Create();
    C_World* world = C_World::GetInstance();
    if (!world->Initialise())
    {
        state.SkipWithError("the headless core did not open its screen");
    }
    else
    {
        // Start positions drawn as the population step draws its twenty.
        C_Random random;
        for (int i = 0; i < agents; ++i)
        {
            const float y = static_cast<float>(random.Next() % (kScreenHeight - 16));
            const float x = static_cast<float>(random.Next() % (kScreenWidth - 16));
            world->entities.push_back(new C_FlockingEntity(0, 0, 5, x, y));
        }
        for (auto _ : state)
        {
            world->Step();
            benchmark::ClobberMemory();
        }
        state.counters["pairs"] = static_cast<double>(agents) * agents;
    }
    C_World::Destroy();
    SetKitCore(nullptr);
}

// ---------------------------------------------------------------- 5: presentation

enum class PresentPath
{
    DefaultRendererTexture,
    SoftwareRendererTexture,
    WindowSurface,
};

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
        for (auto _ : state)
        {
            if (!present())
            {
                state.SkipWithError(SDL_GetError());
                break;
            }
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
    SdlCore core;
    int width = kScreenWidth;
    int height = kScreenHeight;
    if (!core.Initialise(&width, &height, false, 3, 3, 3))
    {
        state.SkipWithError("the SDL core did not open its window");
        return;
    }
    core.SetFPSDisplay(true, 0, 0);
    FillPattern(core.GetScreenPointer());
    const KitColour white{255, 255, 255, 255};
    for (int i = 0; i < 30; ++i)
    {
        core.RenderText(0, 13, white, kExitHint);
        core.Update();
    }
    for (auto _ : state)
    {
        core.RenderText(0, 13, white, kExitHint);
        if (!core.Update())
        {
            state.SkipWithError("the SDL core's Update returned false");
            break;
        }
    }
    core.Shutdown();
}

// ---------------------------------------------------------------- 6: allocations

// Frames of the whole program on the SDL core (the kit's Update, then
// C_World::RunFrame), run for a second and a half after a warm-up that lets every
// cache fill; the frames without a simulation step are the steady state.
void SteadyStateAllocations(benchmark::State& state)
{
    SDL_SetHint(kPacingHint, "0");
    SdlCore core;
    SetKitCore(&core);
    C_World::Create();
    C_World* world = C_World::GetInstance();
    if (!world->Initialise())
    {
        state.SkipWithError("the SDL core did not open its window");
        C_World::Destroy();
        core.Shutdown();
        SetKitCore(nullptr);
        return;
    }
    world->Populate();
    using Clock = std::chrono::steady_clock;
    auto runFor = [&](Clock::duration length, bool count, std::uint64_t* tallies) {
        const Clock::time_point end = Clock::now() + length;
        while (Clock::now() < end)
        {
            const std::uint64_t newBefore = newCalls.load();
            const std::uint64_t sdlBefore = sdlAllocationCalls.load();
            const int outstandingBefore = SDL_GetNumAllocations();
            if (!core.Update())
                return false;
            const float lastStep = world->lastUpdateTime;
            world->RunFrame();
            if (!count)
                continue;
            const std::size_t slot = world->lastUpdateTime == lastStep ? 0 : 4;
            tallies[slot + 0] += 1;
            tallies[slot + 1] += newCalls.load() - newBefore;
            tallies[slot + 2] += sdlAllocationCalls.load() - sdlBefore;
            tallies[slot + 3] += static_cast<std::uint64_t>(
                std::max(0, SDL_GetNumAllocations() - outstandingBefore));
        }
        return true;
    };
    // Steady frames: count, new, SDL calls, SDL outstanding growth; then the same for
    // the frames that stepped.
    std::uint64_t tallies[8] = {};
    bool running = runFor(std::chrono::milliseconds(1200), false, tallies);
    for (auto _ : state)
        running = running && runFor(std::chrono::milliseconds(1500), true, tallies);
    if (!running || tallies[0] == 0)
    {
        state.SkipWithError("the run ended early");
    }
    else
    {
        const double steady = static_cast<double>(tallies[0]);
        state.counters["steady_frames"] = steady;
        state.counters["new_calls"] = static_cast<double>(tallies[1]);
        state.counters["sdl_calls"] = static_cast<double>(tallies[2]);
        state.counters["sdl_held"] = static_cast<double>(tallies[3]);
        const double stepping = static_cast<double>(std::max<std::uint64_t>(tallies[4], 1));
        state.counters["step_frames"] = static_cast<double>(tallies[4]);
        state.counters["new_per_step_frame"] = static_cast<double>(tallies[5]) / stepping;
    }
    C_World::Destroy();
    core.Shutdown();
    SetKitCore(nullptr);
}

// ---------------------------------------------------------------- the summary

struct Figure
{
    double cpuNs = 0.0;
    std::map<std::string, double> counters;
    std::string label;
};

double ToNanoseconds(double value, benchmark::TimeUnit unit)
{
    switch (unit)
    {
    case benchmark::kSecond:
        return value * 1e9;
    case benchmark::kMillisecond:
        return value * 1e6;
    case benchmark::kMicrosecond:
        return value * 1e3;
    case benchmark::kNanosecond:
        break;
    }
    return value;
}

// The console's table, and every benchmark's figure kept for the summary: the "min"
// aggregate where there were repetitions, else the single run.
class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            if (run.error_occurred)
                continue;
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (aggregate && run.aggregate_name != "min")
                continue;
            Figure& figure = figures[run.run_name.function_name];
            figure.cpuNs = ToNanoseconds(run.GetAdjustedCPUTime(), run.time_unit);
            figure.label = run.report_label;
            for (const auto& [name, counter] : run.counters)
                figure.counters[name] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    const Figure* Find(const std::string& name) const
    {
        const auto found = figures.find(name);
        return found == figures.end() ? nullptr : &found->second;
    }

private:
    std::map<std::string, Figure> figures;
};

struct RatioLine
{
    std::string what;
    double value;
    double goal;
};

void PrintSummary(const RecordingReporter& reporter)
{
    const unsigned cores = std::thread::hardware_concurrency();
    std::printf("\nSummary on %u cores. 1 to 3: medians of interleaved samples; 4 and 5: CPU "
                "time, the least of the repetitions (5: of the whole process)\n",
                cores);
    std::printf("%-62s %10s %8s  %s\n", "measure", "value", "goal", "");
    auto line = [](const std::string& what, double value, const char* goalText, bool met) {
        std::printf("%-62s %10.3f %8s  %s\n", what.c_str(), value, goalText, met ? "met" : "MISSED");
    };
    auto info = [](const std::string& what, double value, const char* unit) {
        std::printf("%-62s %10.3f %8s\n", what.c_str(), value, unit);
    };

    const auto counter = [](const Figure* figure, const char* name) {
        const auto found = figure->counters.find(name);
        return found == figure->counters.end() ? -1.0 : found->second;
    };
    if (const Figure* clear = reporter.Find("clear/ClearScreen_vs_memset"))
    {
        const double ratio = counter(clear, "ratio");
        line("1. ClearScreen(0, 0, 0) / memset of 1,920,000 bytes", ratio, "<= 1.05", ratio <= 1.05);
        info("   ClearScreen", counter(clear, "clear_ns") / 1e3, "us");
        info("   memset", counter(clear, "memset_ns") / 1e3, "us");
    }
    if (const Figure* frame = reporter.Find("frame/clear_and_20_sprites_vs_memset"))
    {
        const double ratio = counter(frame, "ratio");
        line("2. clear + 20 agents' DrawSprite / memset", ratio, "<= 1.10", ratio <= 1.10);
        info("   clear and sprites", counter(frame, "frame_ns") / 1e3, "us");
        info("   memset", counter(frame, "memset_ns") / 1e3, "us");
    }
    for (int size : {16, 64, 256})
    {
        const std::string suffix = std::to_string(size);
        const Figure* blend = reporter.Find("blit/BlitAlpha_vs_SDL_blend/" + suffix);
        if (!blend)
            continue;
        const double ratio = counter(blend, "ratio");
        line("3. BlitAlpha / SDL_BlitSurface blend, " + suffix + " x " + suffix, ratio, "<= 0.60",
             ratio <= 0.60);
        info("   BlitAlpha per pixel", counter(blend, "BlitAlpha_ns_per_pixel"), "ns");
        info("   SDL blend per pixel", counter(blend, "SDL_ns_per_pixel"), "ns");
    }
    for (int agents : {20, 200, 2000})
    {
        const Figure* step = reporter.Find("step/agents_" + std::to_string(agents));
        if (step)
            info("4. one step at " + std::to_string(agents) + " agents, per agent pair",
                 step->cpuNs / (static_cast<double>(agents) * agents), "ns");
    }
    const Figure* kit = reporter.Find("present/kit_SdlCore_Update");
    const char* const bareNames[] = {"present/default_renderer_texture/accel_1",
                                     "present/default_renderer_texture/accel_0",
                                     "present/software_renderer_texture/accel_1",
                                     "present/software_renderer_texture/accel_0",
                                     "present/window_surface/accel_1",
                                     "present/window_surface/accel_0"};
    const Figure* cheapest = nullptr;
    std::string cheapestName;
    for (const char* name : bareNames)
    {
        const Figure* bare = reporter.Find(name);
        if (!bare)
            continue;
        info(std::string("5. ") + (name + 8) + (bare->label.empty() ? "" : " (" + bare->label + ")") +
                 ", CPU per frame",
             bare->cpuNs / 1e3, "us");
        if (!cheapest || bare->cpuNs < cheapest->cpuNs)
        {
            cheapest = bare;
            cheapestName = name + 8;
        }
    }
    if (kit)
        info("5. kit's Update (frame buffer and two texts), CPU per frame", kit->cpuNs / 1e3, "us");
    if (kit && cheapest)
        line("5. kit's Update / cheapest bare loop (" + cheapestName + ")", kit->cpuNs / cheapest->cpuNs,
             "<= 1.10", kit->cpuNs <= 1.10 * cheapest->cpuNs);
    if (const Figure* allocations = reporter.Find("alloc/steady_state_frames"))
    {
        const auto count = [&](const char* name) { return counter(allocations, name); };
        const double frames = count("steady_frames");
        const double perFrame = (count("new_calls") + count("sdl_calls")) / frames;
        line("6. heap allocations per steady frame (new + SDL_malloc calls)", perFrame, "0",
             perFrame == 0.0);
        info("   steady frames counted", frames, "");
        info("   operator new calls in them", count("new_calls"), "");
        info("   SDL_malloc, _calloc, _realloc calls in them", count("sdl_calls"), "");
        info("   growth of SDL_GetNumAllocations over them", count("sdl_held"), "");
        info("   (for scale) new per frame that stepped", count("new_per_step_frame"), "");
    }
}

void Register()
{
    const int repetitions = 5;
    auto repeated = [&](benchmark::internal::Benchmark* b) {
        b->Repetitions(repetitions)
            ->DisplayAggregatesOnly(true)
            ->ComputeStatistics("min", Minimum);
    };
    benchmark::RegisterBenchmark("clear/ClearScreen_vs_memset", FrameAgainstMemset, false)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("frame/clear_and_20_sprites_vs_memset", FrameAgainstMemset, true)
        ->Unit(benchmark::kMicrosecond);
    for (int size : {16, 64, 256})
        benchmark::RegisterBenchmark(("blit/BlitAlpha_vs_SDL_blend/" + std::to_string(size)).c_str(),
                                     BlendAgainstSdl, size);
    for (int agents : {20, 200, 2000})
        repeated(benchmark::RegisterBenchmark(("step/agents_" + std::to_string(agents)).c_str(),
                                              SimulationStep, agents)
                     ->Unit(benchmark::kMicrosecond));

    struct Variant
    {
        const char* name;
        PresentPath path;
        bool acceleration;
    };
    const Variant variants[] = {
        {"present/default_renderer_texture/accel_1", PresentPath::DefaultRendererTexture, true},
        {"present/default_renderer_texture/accel_0", PresentPath::DefaultRendererTexture, false},
        {"present/software_renderer_texture/accel_1", PresentPath::SoftwareRendererTexture, true},
        {"present/software_renderer_texture/accel_0", PresentPath::SoftwareRendererTexture, false},
        {"present/window_surface/accel_1", PresentPath::WindowSurface, true},
        {"present/window_surface/accel_0", PresentPath::WindowSurface, false},
    };
    for (const Variant& variant : variants)
    {
        benchmark::RegisterBenchmark(variant.name, BarePresent, variant.path, variant.acceleration)
            ->MeasureProcessCPUTime()
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(3)
            ->DisplayAggregatesOnly(true)
            ->ComputeStatistics("min", Minimum);
    }
    benchmark::RegisterBenchmark("present/kit_SdlCore_Update", KitUpdate)
        ->MeasureProcessCPUTime()
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(3)
        ->DisplayAggregatesOnly(true)
        ->ComputeStatistics("min", Minimum);
    benchmark::RegisterBenchmark("alloc/steady_state_frames", SteadyStateAllocations)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}
}

int main(int argc, char** argv)
{
    CountSdlAllocations();
    std::error_code error;
    std::filesystem::current_path(FLOCK_ASSET_DIR, error);
    if (error)
    {
        std::fprintf(stderr, "flock_bench: cannot enter %s: %s\n", FLOCK_ASSET_DIR,
                     error.message().c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Register();
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintSummary(reporter);
    benchmark::Shutdown();
    return 0;
}
