#pragma once
// Each benchmark file registers its benchmarks with Google Benchmark through one of
// these; main calls them in this order, which is the order of the console's table.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

// 1 and 2: ClearScreen, then the clear with the agents' sprites, against memset.
void RegisterFrameBenchmarks();
// 3: the blended sprite path against SDL's blend.
void RegisterBlendBenchmarks();
// 4: one simulation step.
void RegisterStepBenchmarks();
// 5: bare SDL loops, the kit's Update, the whole system on the real world.
void RegisterPresentBenchmarks();
// 5: the idiomatic bare SDL scene at SDL's defaults and other settings.
void RegisterSceneBenchmarks();
// 6: heap allocations in a steady state.
void RegisterAllocationBenchmarks();

// The statistic the repeated benchmarks report: the run least disturbed by the rest
// of the machine.
inline double Minimum(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

// Sets a registered benchmark to run `repetitions` times and report the least disturbed
// run. Returns the benchmark.
inline benchmark::internal::Benchmark* LeastOfRepetitions(benchmark::internal::Benchmark* run,
                                                          int repetitions)
{
    return run->Repetitions(repetitions)
        ->DisplayAggregatesOnly(true)
        ->ComputeStatistics("min", Minimum);
}

// Sets a registered loop to run a fixed number of frames, measured in the process's CPU
// time, three times, reporting the least disturbed run. Returns the benchmark.
inline benchmark::internal::Benchmark* AsFrameLoop(benchmark::internal::Benchmark* loop,
                                                   benchmark::IterationCount frames)
{
    return LeastOfRepetitions(
        loop->Iterations(frames)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond), 3);
}
