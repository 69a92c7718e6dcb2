#pragma once
// What the log's summary tells of a run beyond its frame count: start-up time,
// CPU per frame, and where a frame's time goes.

#include <cstdint>
#include <string>

class RunFigures
{
public:
    // Starts the figures afresh when the window opens; ticks are of a counter with
    // this many per second.
    void Start(std::uint64_t ticksPerSecond);
    // Update was entered at counter value now (performance-counter ticks).
    void EnterUpdate(std::uint64_t now);
    // Update's own work ended at now, having waited `waited` ticks while minimised;
    // the pacing wait comes after this call and does not count.
    void LeaveUpdate(std::uint64_t now, std::uint64_t waited);
    // Update hands the frame back to the program at now, after pacing.
    void ReturnToProgram(std::uint64_t now);
    // A frame reached the screen, msSinceStart after the core started; true for the
    // run's first, whose times the summary tells.
    bool FrameShown(std::uint64_t msSinceStart);
    std::uint64_t FramesShown() const { return framesShown; }

    // Words on the display server's share of the run (or why it is not known), for the
    // end of the summary line; none unless a core sets them.
    void SetDisplayServer(const std::string& text) { displayServer = text; }

    // Returns the summary line, given the run time and the name of the platform layer
    // whose start the first frame's time counts from (such as "SDL").
    // With no frame shown it tells no per-frame figure, only the run's whole CPU.
    std::string Summary(std::uint64_t runMs, const char* kitName) const;
    // The same, given the process's CPU time so far in milliseconds (0: unknown).
    std::string SummaryWithCpu(std::uint64_t runMs, const char* kitName, double cpuMs) const;

private:
    std::uint64_t framesShown = 0;
    // From the core's start to the first frame on the screen.
    std::uint64_t firstFrameMs = 0;
    // From the process's start to the first frame on the screen; negative if unknown.
    double firstFrameAfterStartMs = -1.0;
    // Time inside Update, without its waits for the display's frame or while minimised.
    std::uint64_t updateTicks = 0;
    std::uint64_t updates = 0;
    // Time between an Update's return and the next call: the program's own frame work.
    std::uint64_t programTicks = 0;
    std::uint64_t programFrames = 0;
    std::uint64_t ticksPerSecond = 1;
    std::uint64_t enteredAt = 0;
    std::uint64_t lastReturn = 0;
    bool returned = false;
    std::string displayServer;
};
