#pragma once
// Where the agents of a real run were drawn: ten seconds at 60 frames per second on
// the headless core, recorded once and shared by the benchmarks that draw them.

#include <vector>

inline constexpr int kAgents = 20;

struct DrawnPosition
{
    int x;
    int y;
};

// Each frame's agent positions, in drawing order; empty if the world did not start.
const std::vector<std::vector<DrawnPosition>>& RecordedFrames();
