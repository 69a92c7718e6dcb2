#pragma once
// kit/time/: the cores' clocks and pacing: the run clock that pauses (PausableClock),
// the stepped clock of reproducible runs (SteppedClock), frame pacing (FramePacer), the
// frame-rate readout's count (FrameRateCounter) and the run's figures (RunFigures).
//
// Frame pacing for a core whose window has no vertical sync: one frame per refresh of
// the display, waited out by sleeping rather than spinning. Times are ticks of the
// core's performance counter.

#include <cstdint>

class FramePacer
{
public:
    // Paces to refreshHz (60 when the display does not tell, 0 or less) from now on.
    void Start(std::uint64_t ticksPerSecond, int refreshHz, std::uint64_t now);
    // The next frame is one interval from now: after a wait that was no frame's.
    void Restart(std::uint64_t now);
    // The whole milliseconds to sleep at now before the frame's deadline (0 when it has
    // passed), and the deadline of the frame after it.
    std::uint64_t WaitMs(std::uint64_t now);

    int RefreshHz() const { return refreshHz; }

private:
    std::uint64_t ticksPerSecond = 1;
    std::uint64_t interval = 1;
    std::uint64_t deadline = 0;
    int refreshHz = 60;
};
