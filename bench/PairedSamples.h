#pragma once
// Times an operation and its floor or peer in alternation, sample by sample (each
// sample `batch` calls, the order swapped every other iteration), so that whatever
// else the machine does falls on both alike. Each side's figure is its median sample
// divided by `units` (pixels or calls per sample); the counters carry both figures in
// nanoseconds and their ratio.

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

// Sets the counters oursName, theirsName and "ratio" from the samples of both sides.
void ReportPaired(benchmark::State& state, std::vector<double>& oursSamples,
                  std::vector<double>& theirsSamples, double units, const char* oursName,
                  const char* theirsName);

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
    ReportPaired(state, oursSamples, theirsSamples, units, oursName, theirsName);
}
