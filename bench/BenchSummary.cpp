/*
 * Prints the closing table of the benchmark run from the figures the reporter holds. Each figure
 * is looked up by its BenchNames name, and rows whose figure is not found are left out, so a
 * partial run gives a shorter table. Along the way the code keeps two minima, the cheapest bare
 * loop for part 5 and the cheapest peer for part 7, and the ratios printed after each search
 * divide by them.
 */
#include "bench/BenchSummary.h"

#include "bench/BenchNames.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The processor's name as the system reports it; the frame-pixel-work ratio and the
// presentation figures depend on it.
std::string ProcessorName()
{
    // Where this file cannot be opened, the first getline fails and the fallback name is returned.
    std::ifstream info("/proc/cpuinfo");
    std::string line;
    while (std::getline(info, line))
    {
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test.
        if (line.rfind("model name", 0) == 0)
        {
            const std::size_t colon = line.find(':');
            // The two skipped characters are the colon and the space after it. The length check
            // keeps substr from throwing: a line ending right at its colon is passed over and the
            // search goes on.
            if (colon != std::string::npos && colon + 2 <= line.size())
                return line.substr(colon + 2);
        }
    }
    return "an unknown processor";
}
}

void PrintSummary(const RecordingReporter& reporter)
{
    const unsigned cores = std::thread::hardware_concurrency();
    std::printf("\nSummary on %u cores of %s. 1 to 3: medians of interleaved samples; 4, 5 and 7: "
                "CPU time, the least of the repetitions (5: of the whole process; 7 and 8: of the "
                "process and the X server)\n",
                cores, ProcessorName().c_str());
    std::printf("%-62s %10s %8s  %s\n", "measure", "value", "goal", "");
    // The caller decides met from the unrounded value, and goalText is only printed. A ratio of
    // 1.0504 against 1.05 therefore shows as 1.050 and MISSED. A changed goal must be changed in
    // both the text and the comparison.
    auto line = [](const std::string& what, double value, const char* goalText, bool met) {
        std::printf("%-62s %10.3f %8s  %s\n", what.c_str(), value, goalText, met ? "met" : "MISSED");
    };
    auto info = [](const std::string& what, double value, const char* unit) {
        std::printf("%-62s %10.3f %8s\n", what.c_str(), value, unit);
    };

    // A counter the benchmark did not set reads as -1, which part 7 uses to pass over peers
    // without a total. The figure itself must not be null.
    const auto counter = [](const Figure* figure, const char* name) {
        const auto found = figure->counters.find(name);
        return found == figure->counters.end() ? -1.0 : found->second;
    };
    if (const Figure* clear = reporter.Find(BenchNames::kClear))
    {
        const double ratio = counter(clear, "ratio");
        line("1. ClearScreen(0, 0, 0) / memset of 1,920,000 bytes", ratio, "<= 1.05", ratio <= 1.05);
        // Counters ending in _ns hold nanoseconds; dividing by 1e3 gives the microseconds shown.
        info("   ClearScreen", counter(clear, "clear_ns") / 1e3, "us");
        info("   memset", counter(clear, "memset_ns") / 1e3, "us");
    }
    if (const Figure* frame = reporter.Find(BenchNames::kFrame))
    {
        const double ratio = counter(frame, "ratio");
        line("2. clear + 20 agents' DrawSprite / memset", ratio, "<= 1.10", ratio <= 1.10);
        info("   clear and sprites", counter(frame, "frame_ns") / 1e3, "us");
        info("   memset", counter(frame, "memset_ns") / 1e3, "us");
    }
    for (int size : BenchNames::kBlendSizes)
    {
        const std::string suffix = std::to_string(size);
        const Figure* blend = reporter.Find(BenchNames::Blend(size));
        if (!blend)
            continue;
        // The ratio is a counter of its own, not worked out from the two times below, so dividing
        // those need not give exactly this value.
        const double ratio = counter(blend, "ratio");
        line("3. BlitAlpha / SDL_BlitSurface blend, " + suffix + " x " + suffix, ratio, "<= 0.60",
             ratio <= 0.60);
        info("   BlitAlpha per pixel", counter(blend, "BlitAlpha_ns_per_pixel"), "ns");
        info("   SDL blend per pixel", counter(blend, "SDL_ns_per_pixel"), "ns");
    }
    for (int agents : BenchNames::kStepAgents)
    {
        const Figure* step = reporter.Find(BenchNames::Step(agents));
        // Pairs are counted as agents squared, so 20 agents make 400 and a step of 4,000 ns prints
        // as 10 ns. The cast makes the product a double.
        if (step)
            info("4. one step at " + std::to_string(agents) + " agents, per agent pair",
                 step->cpuNs / (static_cast<double>(agents) * agents), "ns");
    }
    // Fetched before the bare loops but printed after them; the ratio further down needs both it
    // and the cheapest loop.
    const Figure* kit = reporter.Find(BenchNames::kKitUpdate);
    // The bare loops' names without their group, in the order they were registered.
    std::vector<std::string> bareNames;
    for (const char* path : BenchNames::kPresentPaths)
        for (bool acceleration : BenchNames::kAccelerations)
            bareNames.push_back(BenchNames::BarePresentShort(path, acceleration));
    // Stays null when no bare loop has a figure, and the ratio to it is then left out.
    const Figure* cheapest = nullptr;
    std::string cheapestName;
    for (const std::string& name : bareNames)
    {
        const Figure* bare = reporter.Find(std::string(BenchNames::kPresentGroup) + name);
        if (!bare)
            continue;
        info("5. " + name + (bare->label.empty() ? "" : " (" + bare->label + ")") +
                 ", CPU per frame",
             bare->cpuNs / 1e3, "us");
        // The strict comparison keeps the earlier loop on a tie.
        if (!cheapest || bare->cpuNs < cheapest->cpuNs)
        {
            cheapest = bare;
            cheapestName = name;
        }
    }
    if (kit)
        info("5. kit's Update (frame buffer and two texts), CPU per frame", kit->cpuNs / 1e3, "us");
    // search_ns is the difference of two measured times, so noise can shift it noticeably, even
    // below zero.
    if (const Figure* search = reporter.Find(BenchNames::kDamageSearch))
        info("5. kit's search for changes after clear + 20 sprites", counter(search, "search_ns") / 1e3,
             "us");
    if (const Figure* scaled = reporter.Find(BenchNames::kScaleChanged))
        info("5. kit's scaling of the changes onto the whole screen / memcpy of as many pixels",
             counter(scaled, "ratio"), "");
    // With changed rectangles the kit's Update does less than the bare loops' whole
    // frames, so its peer is the whole system's total (7); the ratio is told, no goal.
    if (kit && cheapest)
        info("5. kit's Update / cheapest bare loop (" + cheapestName + "), no goal", kit->cpuNs / cheapest->cpuNs,
             "");
    if (const Figure* allocations = reporter.Find(BenchNames::kAllocations))
    {
        const auto count = [&](const char* name) { return counter(allocations, name); };
        const double frames = count("steady_frames");
        const double perFrame = (count("new_calls") + count("sdl_calls")) / frames;
        // Comparing with exactly 0.0 works because the calls are whole numbers: no calls give
        // exactly zero. A single call in 5,000 frames prints as 0.000 but still counts as MISSED.
        line("6. heap allocations per steady frame (new + SDL_malloc calls)", perFrame, "0",
             perFrame == 0.0);
        info("   steady frames counted", frames, "");
        info("   operator new calls in them", count("new_calls"), "");
        info("   SDL_malloc, _calloc, _realloc calls in them", count("sdl_calls"), "");
        info("   growth of SDL_GetNumAllocations over them", count("sdl_held"), "");
        // These frames stay out of the goal above: in them Step gives each live entity its own
        // copy of the list.
        info("   (for scale) new per frame that stepped", count("new_per_step_frame"), "");
    }

    // 7: the whole system's CPU per frame, this process and the X server, unpaced.
    // The peers: the bare loops, then the idiomatic scenes.
    struct Peer
    {
        // The full registered name with its group, as Find needs it.
        std::string name;
        const char* kind;
    };
    std::vector<Peer> peers;
    for (const std::string& name : bareNames)
        peers.push_back({std::string(BenchNames::kPresentGroup) + name, "bare loop, "});
    for (const char* name : BenchNames::kScenes)
        peers.push_back({name, "idiomatic scene, "});
    const Figure* best = nullptr;
    std::string bestName;
    for (const Peer& entry : peers)
    {
        const Figure* peer = reporter.Find(entry.name);
        // Without the test for a negative total, a missing counter's -1 would win as the cheapest
        // peer.
        if (!peer || counter(peer, "total_us") < 0.0)
            continue;
        // Cuts the group off at the first slash: "present/window_surface/accel_0" becomes
        // "window_surface/accel_0".
        const std::string shortName = entry.name.substr(entry.name.find('/') + 1);
        const std::string kind = entry.kind;
        char parts[96];
        // The bracket splits the total into this process and the X server, in whole microseconds.
        std::snprintf(parts, sizeof parts, " (%.0f + %.0f)", counter(peer, "program_us"),
                      counter(peer, "server_us"));
        info("7. " + kind + shortName + (peer->label.empty() ? "" : " (" + peer->label + ")") + parts,
             counter(peer, "total_us"), "us");
        if (!best || counter(peer, "total_us") < counter(best, "total_us"))
        {
            best = peer;
            bestName = kind + shortName;
        }
    }
    const Figure* world = reporter.Find(BenchNames::kWorldUnpaced);
    const Figure* sceneDefaults = reporter.Find(BenchNames::kSceneDefaults);
    if (world)
    {
        char parts[96];
        std::snprintf(parts, sizeof parts, " (%.0f + %.0f)", counter(world, "program_us"),
                      counter(world, "server_us"));
        info(std::string("7. the program: real world on the SDL core") + parts, counter(world, "total_us"),
             "us");
    }
    if (world && best)
    {
        const double ratio = counter(world, "total_us") / counter(best, "total_us");
        line("7. program / cheapest peer (" + bestName + ")", ratio, "<= 0.30", ratio <= 0.30);
    }
    if (world && sceneDefaults)
    {
        // The defaults scene is also among the peers above, so the cheapest peer costs no more
        // than it does. This ratio is thus at most the previous one, and has the tighter goal.
        const double ratio = counter(world, "total_us") / counter(sceneDefaults, "total_us");
        line("7. program / idiomatic scene at SDL's defaults", ratio, "<= 0.10", ratio <= 0.10);
    }
    // The paced run in the unscaled window is the base of both ratios below, so without it the
    // whole of part 8 is left out.
    if (const Figure* paced = reporter.Find(BenchNames::kWorldPaced))
    {
        info("8. the program paced, 10 s: frames", counter(paced, "frames"), "");
        info("8.   CPU per frame, process + X server", counter(paced, "total_us"), "us");
        info("8.   of it the process", counter(paced, "program_us"), "us");
        info("8.   of it the X server", counter(paced, "server_us"), "us");
        // core_share is a fraction: 0.05 prints as 5.000 %.
        info("8.   share of one core", 100.0 * counter(paced, "core_share"), "%");
        for (const char* name : {BenchNames::kWorldPacedScaled, BenchNames::kWorldPacedWholeScreen})
        {
            const Figure* scaled = reporter.Find(name);
            if (!scaled)
                continue;
            char parts[96];
            // The label shares this buffer with the two times; snprintf cuts the text at 95
            // characters rather than overrun it.
            std::snprintf(parts, sizeof parts, " %s (%.0f + %.0f)", scaled->label.c_str(),
                          counter(scaled, "program_us"), counter(scaled, "server_us"));
            info(std::string("8.   scaled,") + parts, counter(scaled, "total_us"), "us");
        }
        if (const Figure* whole = reporter.Find(BenchNames::kWorldPacedWholeScreen))
        {
            // Here the unscaled paced run is the divisor: 120 us on the whole screen against 100
            // us gives 1.2, which still meets the goal.
            const double ratio = counter(whole, "total_us") / counter(paced, "total_us");
            line("8. whole screen / 800 x 600 window, CPU per frame", ratio, "<= 1.2",
                 ratio <= 1.2);
        }
        if (const Figure* scene = reporter.Find(BenchNames::kScenePaced))
        {
            // Here the paced program is the dividend instead, set against a scene that also sleeps
            // out the rest of each frame, so both sides carry the cost of pacing.
            const double ratio = counter(paced, "total_us") / counter(scene, "total_us");
            line("8. the program paced / the idiomatic scene paced alike, CPU per frame", ratio,
                 "<= 0.25", ratio <= 0.25);
        }
    }
}
