/*
 * Turns a refresh rate into a whole-tick interval and measures each sleep against a deadline that
 * moves on by it.
 */
#include "kit/time/FramePacer.h"

namespace
{
constexpr int kDefaultRefreshHz = 60;
}

void FramePacer::Start(std::uint64_t ticksPerSecondValue, int refreshHzValue, std::uint64_t now)
{
    ticksPerSecond = ticksPerSecondValue > 0 ? ticksPerSecondValue : 1;
    refreshHz = refreshHzValue > 0 ? refreshHzValue : kDefaultRefreshHz;
    interval = ticksPerSecond / static_cast<std::uint64_t>(refreshHz);
    Restart(now);
}

void FramePacer::Restart(std::uint64_t now)
{
    deadline = now + interval;
}

std::uint64_t FramePacer::WaitMs(std::uint64_t now)
{
    // A late frame starts the count afresh rather than rushing to catch up.
    if (now >= deadline)
    {
        deadline = now + interval;
        return 0;
    }
    // Rounds down: at 1000 ticks a second and 60 Hz the interval is 16, so 5 ticks after Start the
    // wait is 11 ms.
    const std::uint64_t waitMs = (deadline - now) * 1000u / ticksPerSecond;
    // Stepping from the old deadline, not from now, keeps sleep errors from adding up.
    deadline += interval;
    return waitMs;
}
