// The system's costs next to their floor and their peer, measured in one run:
//   1. clearing the frame buffer against a plain memset of it;
//   2. one frame's pixel work (clear and the 20 agents' sprites) against that memset;
//   3. the blended sprite path against SDL's own blend, per pixel;
//   4. one simulation step, per agent pair;
//   5. the SDL core's Update against bare SDL loops presenting the same buffer, and the
//      whole system's CPU (process and X server) per frame of the real program against
//      the bare loops' and an idiomatic SDL scene's;
//   6. heap allocations per frame in a steady state.
// Figures 1 to 3 are medians of samples taken in alternation with their floor or peer;
// 4 and 5 are the least of their repetitions (the run least disturbed by the rest of
// the machine). The summary at the end prints each ratio next to its goal. Each part
// lives in a file of its own (FrameBench, BlendBench, StepBench, PresentBench,
// SceneBench, AllocationBench); this one registers them in that order and runs them.

#include "bench/AllocationCounter.h"
#include "bench/BenchRegistry.h"
#include "bench/BenchSummary.h"
#include "bench/RecordingReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace
{
void Register()
{
    RegisterFrameBenchmarks();
    RegisterBlendBenchmarks();
    RegisterStepBenchmarks();
    RegisterPresentBenchmarks();
    RegisterSceneBenchmarks();
    RegisterAllocationBenchmarks();
}
}

int main(int argc, char** argv)
{
    AllocationCounter::CountSdlAllocations();
    std::error_code error;
    std::filesystem::current_path(FLOCK_ASSET_DIR, error);
    if (error)
    {
        std::fprintf(stderr, "flock_bench: cannot enter %s: %s\n", FLOCK_ASSET_DIR,
                     error.message().c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Register();
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintSummary(reporter);
    benchmark::Shutdown();
    return 0;
}
