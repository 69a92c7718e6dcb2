#pragma once
// Each benchmark file registers its benchmarks with Google Benchmark through one of
// these; main calls them in this order, which is the order of the console's table.

#include <algorithm>
#include <vector>

// 1 and 2: ClearScreen, then the clear with the agents' sprites, against memset.
void RegisterFrameBenchmarks();
// 3: the blended sprite path against SDL's blend.
void RegisterBlendBenchmarks();
// 4: one simulation step.
void RegisterStepBenchmarks();
// 5: bare SDL loops, then the kit's Update.
void RegisterPresentBenchmarks();
// 6: heap allocations in a steady state.
void RegisterAllocationBenchmarks();

// The statistic the repeated benchmarks report: the run least disturbed by the rest
// of the machine.
inline double Minimum(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}
