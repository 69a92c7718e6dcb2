/*
 * Turns ending signals into a flag that callers poll, and paces frames against absolute deadlines
 * on the monotonic clock, which changes to the wall clock do not move.
 */
#include "bench/floor/FloorClock.h"

#include <csignal>
#include <cstdio>

namespace
{
volatile std::sig_atomic_t endAsked = 0;

void AskEnd(int)
{
    endAsked = 1;
}

bool Before(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}
}

namespace FloorClock
{
void CatchEnd()
{
    struct sigaction action = {};
    action.sa_handler = AskEnd;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool EndAsked()
{
    return endAsked != 0;
}

timespec Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

double Seconds(const timespec& from, const timespec& to)
{
    // The nanosecond part may be negative: from 1.9 s to 2.1 s gives 1 - 0.8 = 0.2.
    return static_cast<double>(to.tv_sec - from.tv_sec) +
           static_cast<double>(to.tv_nsec - from.tv_nsec) / 1e9;
}

void Pacer::Sleep()
{
    // Stepping from the old deadline keeps late wake-ups from adding up.
    deadline.tv_nsec += kFrameNs;
    if (deadline.tv_nsec >= 1000000000L)
    {
        deadline.tv_nsec -= 1000000000L;
        ++deadline.tv_sec;
    }
    const timespec now = Now();
    if (Before(deadline, now))
    {
        deadline = now;
        return;
    }
    // A signal cuts this sleep short, so the caller's next EndAsked check comes without delay.
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr);
}

void Report(std::uint64_t frames, const timespec& started)
{
    std::printf("frames %llu seconds %.3f\n", static_cast<unsigned long long>(frames),
                Seconds(started, Now()));
    std::fflush(stdout);
}
}
