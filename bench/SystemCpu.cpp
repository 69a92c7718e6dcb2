/*
 * Brackets a measured loop with two readings of CPU time, this process's and the X server's, and
 * turns the differences into per-frame counters. Start takes the baselines that Stop subtracts, so
 * Stop needs a Start that returned true.
 */
#include "bench/SystemCpu.h"

#include <SDL_syswm.h>

#include <ctime>

namespace
{
double ProcessCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}
}

void SystemCpu::Sync() const
{
    SDL_SysWMinfo info;
    // SDL fills info only if the caller has first set the version it was compiled against.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
        XSync(info.info.x11.display, False);
}

bool SystemCpu::Start(benchmark::State& state)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
        server.Start(ConnectionNumber(info.info.x11.display), ServerCpu::Server::X);
    else
        server.Unmeasured("not an X11 window");
    if (!server.Known())
    {
        state.SkipWithError(("the X server's CPU: " + server.Reason()).c_str());
        return false;
    }
    // Waits until the server has handled requests queued earlier, so their cost falls before the
    // baseline.
    Sync();
    serverStartMs = server.ElapsedMs();
    programStartMs = ProcessCpuMs();
    startedAt = std::chrono::steady_clock::now();
    return true;
}

void SystemCpu::Stop(benchmark::State& state, std::int64_t frames)
{
    // Requests the loop left queued must be processed before the server's time is read.
    Sync();
    const double programMs = ProcessCpuMs() - programStartMs;
    const double serverMs = server.ElapsedMs() - serverStartMs;
    const double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - startedAt).count();
    // Milliseconds in total to microseconds per frame: 300 ms over 600 frames gives 500.
    const double perFrame = 1000.0 / static_cast<double>(frames > 0 ? frames : 1);
    state.counters["program_us"] = programMs * perFrame;
    state.counters["server_us"] = serverMs * perFrame;
    state.counters["total_us"] = (programMs + serverMs) * perFrame;
    state.counters["core_share"] = wallMs > 0.0 ? (programMs + serverMs) / wallMs : 0.0;
}

SDL_Window* SystemCpu::KitWindow()
{
    // Each benchmark before this one may have made and destroyed windows of its own.
    constexpr Uint32 kHighestNumber = 4096;
    // SDL numbers windows upwards, so counting down meets the newest living one first.
    for (Uint32 id = kHighestNumber; id > 0; --id)
    {
        if (SDL_Window* window = SDL_GetWindowFromID(id))
            return window;
    }
    return nullptr;
}
