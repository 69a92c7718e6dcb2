/*
 * Subtracts the finished pauses, and one still open, from the ticks since Start.
 */
#include "kit/time/PausableClock.h"

void PausableClock::Start(std::uint64_t now)
{
    *this = PausableClock{};
    startedAt = now;
}

void PausableClock::Pause(std::uint64_t now)
{
    // Only the outermost Pause marks the start, so nested pauses count once.
    if (pauseDepth++ == 0)
        pauseStart = now;
}

void PausableClock::Resume(std::uint64_t now)
{
    // A Resume with no pause open changes nothing.
    if (pauseDepth > 0 && --pauseDepth == 0)
        pausedTotal += now - pauseStart;
}

std::uint64_t PausableClock::Elapsed(std::uint64_t now) const
{
    const std::uint64_t paused = pausedTotal + (pauseDepth > 0 ? now - pauseStart : 0);
    return now - startedAt - paused;
}
