#include "bench/RecordingReporter.h"

namespace
{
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
