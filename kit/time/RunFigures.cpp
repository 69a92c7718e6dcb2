#include "kit/time/RunFigures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#elif defined(__linux__)
#include <time.h>
#include <unistd.h>
#elif defined(_WIN32)
#include <windows.h>
#endif

namespace
{
#if defined(_WIN32)
// A FILETIME's count of 100-nanosecond ticks.
std::uint64_t FileTimeTicks(const FILETIME& time)
{
    return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}
#endif

// Milliseconds since the process started, from the kernel's record of its start in
// clock ticks since boot (so to a tick, 10 ms); negative when that cannot be read. In a
// web page, the start of the page's load stands for the process's start.
double MillisecondsSinceProcessStart()
{
#if defined(__EMSCRIPTEN__)
    return emscripten_get_now();
#elif defined(__linux__)
    std::FILE* stat = std::fopen("/proc/self/stat", "r");
    if (!stat)
        return -1.0;
    char line[1024];
    const std::size_t length = std::fread(line, 1, sizeof line - 1, stat);
    std::fclose(stat);
    line[length] = '\0';
    // The command name in parentheses may hold spaces; after it come fields 3, 4, ...
    // separated by single spaces, and field 22 is the start time.
    const char* field = std::strrchr(line, ')');
    for (int number = 2; field && number < 22; ++number)
        field = std::strchr(field + 1, ' ');
    timespec now{};
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (!field || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1.0;
    const double startMs = static_cast<double>(std::strtoull(field + 1, nullptr, 10)) *
                           1000.0 / static_cast<double>(ticksPerSecond);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6 -
           startMs;
#elif defined(_WIN32)
    FILETIME created{};
    FILETIME exited{};
    FILETIME kernel{};
    FILETIME user{};
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return -1.0;
    FILETIME now{};
    GetSystemTimePreciseAsFileTime(&now);
    return static_cast<double>(static_cast<std::int64_t>(FileTimeTicks(now) -
                                                         FileTimeTicks(created))) /
           10000.0;
#else
    return -1.0;
#endif
}

// The process's CPU time so far in milliseconds, user and system together.
double ProcessCpuMilliseconds()
{
#if defined(_WIN32)
    // The C library's clock() is wall time on Windows.
    FILETIME created{};
    FILETIME exited{};
    FILETIME kernel{};
    FILETIME user{};
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0.0;
    return static_cast<double>(FileTimeTicks(kernel) + FileTimeTicks(user)) / 10000.0;
#elif defined(__EMSCRIPTEN__)
    // A page is told nothing of its CPU time: the C library's clock() is wall time there.
    return 0.0;
#else
    return static_cast<double>(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
#endif
}
}

void RunFigures::Start(std::uint64_t ticksPerSecondValue)
{
    *this = RunFigures{};
    ticksPerSecond = ticksPerSecondValue > 0 ? ticksPerSecondValue : 1;
}

void RunFigures::EnterUpdate(std::uint64_t now)
{
    enteredAt = now;
    if (returned)
    {
        programTicks += now - lastReturn;
        ++programFrames;
    }
}

void RunFigures::LeaveUpdate(std::uint64_t now, std::uint64_t waited)
{
    updateTicks += now - enteredAt - waited;
    ++updates;
}

void RunFigures::ReturnToProgram(std::uint64_t now)
{
    lastReturn = now;
    returned = true;
}

bool RunFigures::FrameShown(std::uint64_t msSinceStart)
{
    const bool first = framesShown == 0;
    if (first)
    {
        firstFrameMs = msSinceStart;
        firstFrameAfterStartMs = MillisecondsSinceProcessStart();
    }
    ++framesShown;
    return first;
}

std::string RunFigures::Summary(std::uint64_t runMs, const char* kitName) const
{
    return SummaryWithCpu(runMs, kitName, ProcessCpuMilliseconds());
}

std::string RunFigures::SummaryWithCpu(std::uint64_t runMs, const char* kitName,
                                       double cpuMs) const
{
    const double seconds = static_cast<double>(runMs) / 1000.0;
    char summary[512];
    if (framesShown == 0)
    {
        // With no frame on the screen there is no rate, start-up time or share per frame
        // to tell: only the run's time and its whole CPU (when known).
        char cpu[64] = "CPU unknown";
        if (cpuMs > 0.0)
            std::snprintf(cpu, sizeof cpu, "%.3f ms of CPU in all", cpuMs);
        std::snprintf(summary, sizeof summary,
                      "run ended: 0 frames shown in %.3f s, no frame reached the screen after %s "
                      "started, %s",
                      seconds, kitName, cpu);
    }
    else
    {
        const double meanFps = seconds > 0.0 ? static_cast<double>(framesShown) / seconds : 0.0;
        const double tickMs = 1000.0 / static_cast<double>(ticksPerSecond);
        const auto mean = [tickMs](std::uint64_t ticks, std::uint64_t count) {
            return count > 0 ? static_cast<double>(ticks) * tickMs / static_cast<double>(count)
                             : 0.0;
        };
        char sinceStart[64] = " (process start unknown)";
        if (firstFrameAfterStartMs >= 0.0)
            std::snprintf(sinceStart, sizeof sinceStart, " and %.0f ms after the process started",
                          firstFrameAfterStartMs);
        // A browser tells its pages nothing of the CPU time they take.
        char cpuPerFrame[48] = "CPU per frame unknown";
        if (cpuMs > 0.0)
            std::snprintf(cpuPerFrame, sizeof cpuPerFrame, "%.3f ms of CPU per frame",
                          cpuMs / static_cast<double>(framesShown));
        std::snprintf(summary, sizeof summary,
                      "run ended: %llu frames shown in %.3f s, %.1f frames per second, first "
                      "frame %llu ms after %s started%s, %s, mean Update %.3f ms, "
                      "mean frame work of the program %.3f ms",
                      static_cast<unsigned long long>(framesShown), seconds, meanFps,
                      static_cast<unsigned long long>(firstFrameMs), kitName, sinceStart,
                      cpuPerFrame, mean(updateTicks, updates), mean(programTicks, programFrames));
    }
    if (displayServer.empty())
        return summary;
    return summary + (", " + displayServer);
}
