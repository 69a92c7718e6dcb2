/*
 * Stores the figures of runs that succeeded for Find, then hands the whole batch, failures
 * included, to the console's table.
 */
#include "bench/RecordingReporter.h"

namespace
{
double ToNanoseconds(double value, benchmark::TimeUnit unit)
{
    // The multiplier is units per second, 1000 for milliseconds: 2 ms gives 2 * 1e9 / 1000 =
    // 2000000 ns.
    return value * 1e9 / benchmark::GetTimeUnitMultiplier(unit);
}
}

void RecordingReporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs)
    {
        if (run.error_occurred)
            continue;
        const bool aggregate = run.run_type == Run::RT_Aggregate;
        if (aggregate && run.aggregate_name != "min")
            continue;
        // function_name carries no iteration or repetition suffix, so the registered name finds
        // it.
        Figure& figure = figures[run.run_name.function_name];
        figure.cpuNs = ToNanoseconds(run.GetAdjustedCPUTime(), run.time_unit);
        figure.label = run.report_label;
        for (const auto& [name, counter] : run.counters)
            figure.counters[name] = counter.value;
    }
    ConsoleReporter::ReportRuns(runs);
}

const Figure* RecordingReporter::Find(const std::string& name) const
{
    const auto found = figures.find(name);
    return found == figures.end() ? nullptr : &found->second;
}
