/*
 * Counts frames in a window opened by the first one, and rewrites the text once 1000 ms have
 * passed.
 */
#include "kit/time/FrameRateCounter.h"

#include <cstdio>

void FrameRateCounter::Show(bool show, int xValue, int yValue)
{
    shown = show;
    x = xValue;
    y = yValue;
}

void FrameRateCounter::CountFrame(std::uint64_t nowMs)
{
    if (!started)
    {
        started = true;
        windowStart = nowMs;
    }
    ++windowFrames;
    const std::uint64_t elapsed = nowMs - windowStart;
    if (elapsed < 1000)
        return;
    // Adding half of elapsed rounds to nearest: 60 frames in 1008 ms give 60504 / 1008 = 60, not
    // 59.
    const std::uint64_t rate = (windowFrames * 1000u + elapsed / 2) / elapsed;
    std::snprintf(text, sizeof text, "%s%llu", kLabel, static_cast<unsigned long long>(rate));
    windowStart = nowMs;
    windowFrames = 0;
}
