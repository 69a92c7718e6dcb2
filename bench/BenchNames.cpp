/*
 * Builds the benchmark names that vary with a parameter; BarePresent puts the group before
 * BarePresentShort's result, so the two cannot drift apart.
 */
#include "bench/BenchNames.h"

namespace BenchNames
{
std::string Blend(int size)
{
    return "blit/BlitAlpha_vs_SDL_blend/" + std::to_string(size);
}

std::string Step(int agents)
{
    return "step/agents_" + std::to_string(agents);
}

std::string BarePresentShort(const char* path, bool acceleration)
{
    return std::string(path) + (acceleration ? "/accel_1" : "/accel_0");
}

std::string BarePresent(const char* path, bool acceleration)
{
    return kPresentGroup + BarePresentShort(path, acceleration);
}
}
