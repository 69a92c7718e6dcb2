#pragma once
// The kit's run clock: time since it started less the time spent paused, in whatever
// ticks the core reads from its platform. Pauses nest (a message box while minimised),
// and the clock runs again when the last one ends.

#include <cstdint>

class PausableClock
{
public:
    void Start(std::uint64_t now);
    void Pause(std::uint64_t now);
    void Resume(std::uint64_t now);
    // Ticks since Start, less every pause up to now (a pause still going counts too).
    std::uint64_t Elapsed(std::uint64_t now) const;
    std::uint64_t StartedAt() const { return startedAt; }

private:
    std::uint64_t startedAt = 0;
    std::uint64_t pausedTotal = 0;
    std::uint64_t pauseStart = 0;
    int pauseDepth = 0;
};
