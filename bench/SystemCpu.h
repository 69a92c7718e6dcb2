#pragma once
// The CPU time of a whole system showing frames: this process and the X server that
// shows its window (the peer of the window's X connection, read by the kit's ServerCpu),
// between Start and Stop, each after a round trip that lets the server finish what it
// was sent.

#include "kit/posix/ServerCpu.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

class SystemCpu
{
public:
    explicit SystemCpu(SDL_Window* windowValue) : window(windowValue) {}

    // The window the kit's core opened: SDL numbers windows from 1 in the order they are
    // made and this process has no other open, so it is the open one with the highest
    // number; null when none is open.
    static SDL_Window* KitWindow();

    // False (with the reason as the benchmark's error) when the server's CPU cannot be read.
    bool Start(benchmark::State& state);
    // Sets the counters program_us, server_us and total_us (CPU per frame over `frames`
    // frames) and core_share (the total CPU over the clock time, 1 = one core).
    void Stop(benchmark::State& state, std::int64_t frames);

private:
    void Sync() const;

    SDL_Window* window;
    ServerCpu server;
    double programStartMs = 0.0;
    double serverStartMs = 0.0;
    std::chrono::steady_clock::time_point startedAt;
};
