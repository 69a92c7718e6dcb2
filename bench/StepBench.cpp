// 4: one simulation step, per agent pair.

#include "app/C_Random.h"
#include "app/C_World.h"
#include "bench/BenchRegistry.h"
#include "bench/BenchScreen.h"
#include "bench/BenchWorld.h"
#include "entities/C_FlockingEntity.h"
#include "kit/headless/HeadlessCore.h"
#include "kit/KitCore.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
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
}
}

void RegisterStepBenchmarks()
{
    for (int agents : {20, 200, 2000})
        LeastOfRepetitions(
            benchmark::RegisterBenchmark(("step/agents_" + std::to_string(agents)).c_str(),
                                         SimulationStep, agents)
                ->Unit(benchmark::kMicrosecond),
            5);
}
