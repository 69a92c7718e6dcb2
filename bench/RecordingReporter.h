#pragma once
// The console's table, and every benchmark's figure kept for the summary: the "min"
// aggregate where there were repetitions, else the single run.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// One benchmark's result: its CPU time per iteration, its counters and its label.
struct Figure
{
    double cpuNs = 0.0;
    std::map<std::string, double> counters;
    std::string label;
};

class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override;

    // The figure of the benchmark registered as name; null if it did not run or failed.
    const Figure* Find(const std::string& name) const;

private:
    std::map<std::string, Figure> figures;
};
