#pragma once
// What the floors share around their frames: the end asked by SIGINT or SIGTERM, the
// pacing to 60 Hz by sleeping out the rest of each frame, and the line they print at the
// end (frames shown and the seconds they took), from which the runner takes the rate.

#include <cstdint>
#include <ctime>

namespace FloorClock
{
inline constexpr long kFrameNs = 1000000000L / 60;

// Installs the handlers of SIGINT and SIGTERM, which interrupt a wait (no SA_RESTART).
void CatchEnd();
bool EndAsked();

// Monotonic time now.
timespec Now();
double Seconds(const timespec& from, const timespec& to);

// The 60 Hz deadlines: Sleep waits until one frame after the last deadline, or, when
// that has passed, starts the count afresh from now rather than rushing to catch up.
class Pacer
{
public:
    void Start() { deadline = Now(); }
    void Sleep();

private:
    timespec deadline{};
};

// Prints "frames N seconds S" to standard output.
void Report(std::uint64_t frames, const timespec& started);
}
