// 4: one simulation step, per agent pair.

#include "app/C_World.h"
#include "bench/BenchNames.h"
#include "bench/BenchRegistry.h"
#include "bench/BenchWorld.h"
#include "kit/KitCore.h"
#include "kit/headless/HeadlessCore.h"

#include <benchmark/benchmark.h>

namespace
{
// Times Step alone, without drawing or presentation. The world is not reset between iterations, so
// each step continues from the positions the last one left.
void SimulationStep(benchmark::State& state, int agents)
{
    HeadlessCore core;
    BenchWorld scene(core);
    if (!scene.Opened())
    {
        state.SkipWithError("the headless core did not open its screen");
    }
    else
    {
        C_World* world = scene.World();
        // The population's own placement, carried on past its twenty.
        world->AddAgents(0, agents);
        for (auto _ : state)
        {
            world->Step();
            // Makes the compiler assume memory is read here, so the step's writes are not
            // optimised away.
            benchmark::ClobberMemory();
        }
        // Ordered pairs, self-pairs included: 20 agents give 400. The cast makes the product a
        // double, beyond int overflow.
        state.counters["pairs"] = static_cast<double>(agents) * agents;
    }
}
}

void RegisterStepBenchmarks()
{
    for (int agents : BenchNames::kStepAgents)
        LeastOfRepetitions(
            benchmark::RegisterBenchmark(BenchNames::Step(agents).c_str(), SimulationStep, agents)
                ->Unit(benchmark::kMicrosecond),
            5);
}
