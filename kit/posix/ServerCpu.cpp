/*
 * Measures how much CPU time another process, the server at the far end of a socket, uses between
 * two moments. Start turns the socket into a process id, checks that this process's CPU clock can
 * be read, and stores the clock's value with the wall time. ElapsedMs later subtracts that value
 * from a fresh reading, and Describe sets the difference against the wall time and the frame
 * count. The flag known gates the readings: while it is false, ElapsedMs returns -1 and Describe
 * gives the stored reason.
 */
#include "kit/posix/ServerCpu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <dirent.h>
#include <sys/socket.h>
#include <time.h>

namespace
{
// The command name of process id, from /proc; empty when it cannot be read.
std::string CommandOf(long id)
{
    std::FILE* file = std::fopen(("/proc/" + std::to_string(id) + "/comm").c_str(), "r");
    if (!file)
        return "";
    char name[64] = "";
    const bool read = std::fgets(name, sizeof name, file) != nullptr;
    std::fclose(file);
    std::string command = read ? name : "";
    // The kernel ends the name with a line break, which would make the comparison with "Xwayland"
    // fail.
    if (!command.empty() && command.back() == '\n')
        command.pop_back();
    return command;
}

// A Wayland compositor with XWayland (weston, say) made the X socket, so the peer of an
// X connection is the compositor: the X server is then its child named Xwayland, the
// first found; the peer itself otherwise.
long XServerBehind(long peer)
{
    if (CommandOf(peer) == "Xwayland")
        return peer;
    DIR* processes = opendir("/proc");
    if (!processes)
        return peer;
    long found = peer;
    while (dirent* entry = readdir(processes))
    {
        char* end = nullptr;
        const long id = std::strtol(entry->d_name, &end, 10);
        // An entry such as "self" gives id 0, and trailing characters leave end short of the
        // terminator: only wholly numeric names are processes.
        if (id <= 0 || *end != '\0' || CommandOf(id) != "Xwayland")
            continue;
        std::FILE* stat = std::fopen(("/proc/" + std::to_string(id) + "/stat").c_str(), "r");
        if (!stat)
            continue;
        char line[512] = "";
        const std::size_t length = std::fread(line, 1, sizeof line - 1, stat);
        std::fclose(stat);
        // fread adds no terminator; reading at most 511 bytes leaves room for it.
        line[length] = '\0';
        // After the command in parentheses: the state, then the parent's id.
        const char* after = std::strrchr(line, ')');
        // Searched from the last ')' because a command may itself hold parentheses: "812
        // (Xwayland) S 640" gives state S and parent 640.
        char state = 0;
        long parent = 0;
        if (after && std::sscanf(after + 1, " %c %ld", &state, &parent) == 2 && parent == peer)
        {
            found = id;
            break;
        }
    }
    closedir(processes);
    return found;
}
}
#endif

void ServerCpu::Start(int socket, Server kind)
{
    // Cleared first, so that the early returns below leave the object unmeasured, with their
    // reason.
    known = false;
    processId = 0;
#if defined(__linux__)
    const char* server = kind == Server::X ? "X server" : "Wayland compositor";
    ucred peer{};
    socklen_t length = sizeof peer;
    if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.pid <= 0)
    {
        reason = std::string("the ") + server + " is not a local process";
        return;
    }
    processId = kind == Server::X ? XServerBehind(peer.pid) : peer.pid;
    clockid_t clock{};
    timespec now{};
    if (clock_getcpuclockid(static_cast<pid_t>(processId), &clock) != 0 ||
        clock_gettime(clock, &now) != 0)
    {
        reason = std::string("the CPU clock of the ") + server + " (process " +
                 std::to_string(processId) + ") cannot be read";
        return;
    }
    known = true;
    reason.clear();
    startMs = NowMs();
    startedAt = std::chrono::steady_clock::now();
#else
    (void)socket;
    (void)kind;
    reason = "not built for Linux";
#endif
}

void ServerCpu::Unmeasured(const std::string& why)
{
    known = false;
    processId = 0;
    reason = why;
}

double ServerCpu::NowMs() const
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

double ServerCpu::ElapsedMs() const
{
    if (!known)
        return -1.0;
    const double now = NowMs();
    // A clock that can no longer be read gives -1 here too; otherwise a start of 1500 and a
    // reading of 1512.5 give 12.5.
    return now < 0.0 ? -1.0 : now - startMs;
}

std::string ServerCpu::Describe(std::uint64_t frames) const
{
    const double serverMs = ElapsedMs();
    const double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - startedAt).count();
    if (serverMs < 0.0)
        return "the display server's CPU is not known (" +
               (known ? std::string("its process ended") : reason) + ")";
    // 50 ms of CPU in 1000 ms of wall time is 5 %, and over 100 frames 0.5 ms per frame. Several
    // busy threads can take the share past 100 %.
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
