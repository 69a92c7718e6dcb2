// 6: heap allocations per frame in a steady state, counted by AllocationCounter.

#include "app/C_World.h"
#include "bench/AllocationCounter.h"
#include "bench/BenchNames.h"
#include "bench/BenchRegistry.h"
#include "bench/BenchScreen.h"
#include "bench/BenchWorld.h"
#include "kit/KitCore.h"
#include "kit/PlatformCore.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{
// Frames of the whole program on the SDL core (the kit's Update, then
// C_World::RunFrame), run for a second and a half after a warm-up that lets every
// cache fill; the frames without a simulation step are the steady state.
void SteadyStateAllocations(benchmark::State& state)
{
    SDL_SetHint(kPacingHint, "0");
    const std::unique_ptr<KitCore> core = MakePlatformCore();
    BenchWorld scene(*core);
    if (!scene.Opened())
    {
        state.SkipWithError("the SDL core did not open its window");
        return;
    }
    C_World* world = scene.World();
    world->Populate();
    using Clock = std::chrono::steady_clock;
    auto runFor = [&](Clock::duration length, bool count, std::uint64_t* tallies) {
        const Clock::time_point end = Clock::now() + length;
        while (Clock::now() < end)
        {
            const std::uint64_t newBefore = AllocationCounter::NewCalls();
            const std::uint64_t sdlBefore = AllocationCounter::SdlCalls();
            const int outstandingBefore = SDL_GetNumAllocations();
            if (!core->Update())
                return false;
            const float lastStep = world->lastUpdateTime;
            world->RunFrame();
            if (!count)
                continue;
            const std::size_t slot = world->lastUpdateTime == lastStep ? 0 : 4;
            tallies[slot + 0] += 1;
            tallies[slot + 1] += AllocationCounter::NewCalls() - newBefore;
            tallies[slot + 2] += AllocationCounter::SdlCalls() - sdlBefore;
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
}
}

void RegisterAllocationBenchmarks()
{
    benchmark::RegisterBenchmark(BenchNames::kAllocations, SteadyStateAllocations)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}
