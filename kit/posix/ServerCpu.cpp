#include "kit/posix/ServerCpu.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <dirent.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <vector>

namespace
{
// The inode of the socket at the other end of the Unix socket with inode own, asked of
// the kernel's socket diagnostics; 0 when it cannot be told.
unsigned PeerInode(unsigned own)
{
    const int diag = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (diag < 0)
        return 0;
    struct
    {
        nlmsghdr header;
        unix_diag_req request;
    } ask{};
    ask.header.nlmsg_len = sizeof ask;
    ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    ask.header.nlmsg_flags = NLM_F_REQUEST;
    ask.request.sdiag_family = AF_UNIX;
    ask.request.udiag_states = ~0u;
    ask.request.udiag_ino = own;
    ask.request.udiag_show = UDIAG_SHOW_PEER;
    ask.request.udiag_cookie[0] = ~0u;
    ask.request.udiag_cookie[1] = ~0u;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    unsigned peer = 0;
    if (sendto(diag, &ask, sizeof ask, 0, reinterpret_cast<const sockaddr*>(&kernel),
               sizeof kernel) == static_cast<ssize_t>(sizeof ask))
    {
        alignas(nlmsghdr) char answer[1024];
        const ssize_t got = recv(diag, answer, sizeof answer, 0);
        const auto* header = reinterpret_cast<const nlmsghdr*>(answer);
        if (got > 0 && NLMSG_OK(header, static_cast<unsigned>(got)) &&
            header->nlmsg_type == SOCK_DIAG_BY_FAMILY &&
            header->nlmsg_len >= NLMSG_LENGTH(sizeof(unix_diag_msg)))
        {
            // The attributes after the message, each a header, its payload, and padding
            // to four bytes.
            const char* at = static_cast<const char*>(NLMSG_DATA(header)) + sizeof(unix_diag_msg);
            const char* end = answer + std::min<std::size_t>(header->nlmsg_len,
                                                             static_cast<std::size_t>(got));
            while (end - at >= static_cast<std::ptrdiff_t>(sizeof(rtattr)))
            {
                rtattr attribute{};
                std::memcpy(&attribute, at, sizeof attribute);
                if (attribute.rta_len < sizeof attribute || attribute.rta_len > end - at)
                    break;
                if (attribute.rta_type == UNIX_DIAG_PEER &&
                    attribute.rta_len >= sizeof attribute + sizeof(std::uint32_t))
                    std::memcpy(&peer, at + sizeof attribute, sizeof(std::uint32_t));
                at += (attribute.rta_len + 3u) & ~3u;
            }
        }
    }
    close(diag);
    return peer;
}

// The parent of process id, from /proc; 0 when it cannot be read.
long ParentOf(long id)
{
    std::FILE* stat = std::fopen(("/proc/" + std::to_string(id) + "/stat").c_str(), "r");
    if (!stat)
        return 0;
    char line[512] = "";
    const std::size_t length = std::fread(line, 1, sizeof line - 1, stat);
    std::fclose(stat);
    line[length] = '\0';
    // After the command in parentheses: the state, then the parent's id.
    const char* after = std::strrchr(line, ')');
    char state = 0;
    long parent = 0;
    return after && std::sscanf(after + 1, " %c %ld", &state, &parent) == 2 ? parent : 0;
}

// The process that holds the socket with inode socketInode, among those whose open files
// this process may read: where several hold it (one inherited it from another), the one
// whose parent does not; 0 when none is found.
long HolderOf(unsigned socketInode)
{
    const std::string name = "socket:[" + std::to_string(socketInode) + "]";
    std::vector<long> holders;
    DIR* processes = opendir("/proc");
    if (!processes)
        return 0;
    while (dirent* entry = readdir(processes))
    {
        char* end = nullptr;
        const long id = std::strtol(entry->d_name, &end, 10);
        if (id <= 0 || *end != '\0')
            continue;
        const std::string folder = "/proc/" + std::to_string(id) + "/fd";
        DIR* files = opendir(folder.c_str());
        if (!files)
            continue;
        while (dirent* file = readdir(files))
        {
            char target[64];
            const ssize_t length =
                readlink((folder + "/" + file->d_name).c_str(), target, sizeof target - 1);
            if (length <= 0)
                continue;
            target[length] = '\0';
            if (name == target)
            {
                holders.push_back(id);
                break;
            }
        }
        closedir(files);
    }
    closedir(processes);
    for (const long holder : holders)
    {
        const long parent = ParentOf(holder);
        bool inherited = false;
        for (const long other : holders)
            inherited = inherited || other == parent;
        if (!inherited)
            return holder;
    }
    return 0;
}

// The process at the other end of the connection socket: the one holding the socket
// the connection was accepted as. SO_PEERCRED names the process that listened instead,
// which a compositor's launcher may be (KDE's kwin_wayland_wrapper makes the Wayland and
// the X sockets and hands them on; weston and KWin make the X sockets and hand them to
// Xwayland); it stands in only where the holder cannot be found.
long PeerProcess(int socket, long listener)
{
    struct stat own{};
    if (fstat(socket, &own) != 0 || !S_ISSOCK(own.st_mode))
        return listener;
    const unsigned peer = PeerInode(static_cast<unsigned>(own.st_ino));
    const long holder = peer != 0 ? HolderOf(peer) : 0;
    return holder > 0 ? holder : listener;
}
}
#endif

void ServerCpu::Start(int socket, Server kind)
{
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
    processId = PeerProcess(socket, peer.pid);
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
