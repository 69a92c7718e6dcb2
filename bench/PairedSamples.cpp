/*
 * Reduces each side's samples to a median per unit and leaves both, with their ratio, in the
 * state's counters.
 */
#include "bench/PairedSamples.h"

#include <algorithm>
#include <cstddef>

namespace
{
double Median(std::vector<double>& samples)
{
    // Reorders the caller's samples, and needs at least one; of four it picks the third smallest.
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2),
                     samples.end());
    return samples[samples.size() / 2];
}
}

void ReportPaired(benchmark::State& state, std::vector<double>& oursSamples,
                  std::vector<double>& theirsSamples, double units, const char* oursName,
                  const char* theirsName)
{
    const double oursNs = Median(oursSamples) / units;
    const double theirsNs = Median(theirsSamples) / units;
    state.counters[oursName] = oursNs;
    state.counters[theirsName] = theirsNs;
    state.counters["ratio"] = oursNs / theirsNs;
}
