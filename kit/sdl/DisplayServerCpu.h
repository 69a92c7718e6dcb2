#pragma once
// The CPU time of the display server that shows the window (the X server, or the
// Wayland compositor), where the kit can know it: a server on this machine is the
// process at the other end of the connection's Unix socket (under XWayland, the
// compositor's Xwayland child), and its CPU clock can be read. A remote server, or
// another video driver, cannot be measured.

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <string>

class DisplayServerCpu
{
public:
    // Finds the server behind window's connection and reads its CPU time as the start.
    void Start(SDL_Window* window);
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
