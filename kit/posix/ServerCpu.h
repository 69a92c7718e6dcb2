#pragma once
// The CPU time of a display server (the X server, or a Wayland compositor) at the other
// end of a client's Unix socket, where it can be known: a server on this machine is the
// socket's peer process (under XWayland, an X connection's peer is the compositor and the
// X server its Xwayland child), and its CPU clock can be read. A remote server cannot be
// measured, nor any server on a system other than Linux.

#include <chrono>
#include <cstdint>
#include <string>

class ServerCpu
{
public:
    enum class Server
    {
        X,
        Wayland
    };

    // Finds the server behind socket, a connection to a server of that kind, and reads
    // its CPU time as the start.
    void Start(int socket, Server server);
    // No server is measured, for the reason given.
    void Unmeasured(const std::string& why);
    bool Known() const { return known; }
    // The server's CPU time since Start in milliseconds, all its threads and all its
    // clients' requests included; negative when not known.
    double ElapsedMs() const;
    // Why the server's CPU cannot be known; empty when it can.
    const std::string& Reason() const { return reason; }
    // The log's words on the server over `frames` frames since Start: its CPU per frame
    // and its share of one core.
    std::string Describe(std::uint64_t frames) const;

private:
    double NowMs() const;

    bool known = false;
    long processId = 0;
    double startMs = 0.0;
    std::chrono::steady_clock::time_point startedAt;
    std::string reason = "not measured";
};
