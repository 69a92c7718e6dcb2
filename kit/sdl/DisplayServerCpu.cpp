#include "kit/sdl/DisplayServerCpu.h"

#include <SDL_syswm.h>

#include <cstdio>

#if defined(__linux__)
#include <sys/socket.h>
#include <time.h>
#endif
#if defined(__linux__) && KIT_HAVE_XLIB
#include <X11/Xlib.h>
#endif

void DisplayServerCpu::Start(SDL_Window* window)
{
    known = false;
    processId = 0;
#if defined(__linux__) && defined(SDL_VIDEO_DRIVER_X11) && KIT_HAVE_XLIB
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11)
    {
        reason = "not an X11 window";
        return;
    }
    ucred peer{};
    socklen_t length = sizeof peer;
    if (getsockopt(ConnectionNumber(info.info.x11.display), SOL_SOCKET, SO_PEERCRED, &peer,
                   &length) != 0 ||
        peer.pid <= 0)
    {
        reason = "the X server is not a local process";
        return;
    }
    processId = peer.pid;
    clockid_t clock{};
    timespec now{};
    if (clock_getcpuclockid(peer.pid, &clock) != 0 || clock_gettime(clock, &now) != 0)
    {
        reason = "the CPU clock of the X server (process " + std::to_string(processId) +
                 ") cannot be read";
        return;
    }
    known = true;
    reason.clear();
    startMs = NowMs();
    startedAt = std::chrono::steady_clock::now();
#else
    (void)window;
    reason = "built without Xlib, or not for X11";
#endif
}

double DisplayServerCpu::NowMs() const
{
#if defined(__linux__)
    clockid_t clock{};
    timespec now{};
    if (clock_getcpuclockid(static_cast<pid_t>(processId), &clock) != 0 ||
        clock_gettime(clock, &now) != 0)
        return -1.0;
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
#else
    return -1.0;
#endif
}

double DisplayServerCpu::ElapsedMs() const
{
    if (!known)
        return -1.0;
    const double now = NowMs();
    return now < 0.0 ? -1.0 : now - startMs;
}

std::string DisplayServerCpu::Describe(std::uint64_t frames) const
{
    const double serverMs = ElapsedMs();
    const double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - startedAt).count();
    if (serverMs < 0.0)
        return "the display server's CPU is not known (" +
               (known ? std::string("its process ended") : reason) + ")";
    const double share = wallMs > 0.0 ? 100.0 * serverMs / wallMs : 0.0;
    char text[160];
    // With no frame shown there is no per-frame figure, only the server's whole CPU.
    if (frames == 0)
        std::snprintf(text, sizeof text,
                      "display server (process %ld) %.3f ms of CPU in all, %.1f %% of a core",
                      processId, serverMs, share);
    else
        std::snprintf(text, sizeof text,
                      "display server (process %ld) %.3f ms of CPU per frame, %.1f %% of a core",
                      processId, serverMs / static_cast<double>(frames), share);
    return text;
}
