#pragma once
// Tells from a Wayland compositor's frame callbacks whether the window is being shown.
// A compositor answers a frame's callback when it next paints the window, within a
// display frame or two; one that paints it no more (minimised, on another workspace,
// covered, the screen asleep) leaves the callback unanswered. SDL 2.26's wayland
// driver tells none of these, so a callback unanswered for kSilenceMs counts as the
// window gone out of sight, and the next answer as its return.
//
// Fed after each reading of the compositor's events: whether a callback is awaited and
// how many have been answered so far, with the run's time in milliseconds.

#include <cstdint>

class FrameCallbackWatch
{
public:
    // 15 display frames at 60 Hz, 7 at 30 Hz: far longer than a compositor busy with a
    // slow repaint keeps a shown window waiting, and short enough that the clock runs on
    // unseen for only a quarter of a second.
    static constexpr std::uint64_t kSilenceMs = 250;

    enum class Change
    {
        None,
        Hidden,
        Shown
    };

    // awaiting: a frame asked for a callback not yet answered; answered: the callbacks
    // answered since the window opened. The change this reading brings, if any.
    Change Observe(std::uint64_t nowMs, bool awaiting, std::uint64_t answered);
    bool Hidden() const { return hidden; }
    // The longest a shown window waited for an answer, for the log.
    std::uint64_t LongestWaitMs() const { return longestWaitMs; }

private:
    bool hidden = false;
    bool wasAwaiting = false;
    std::uint64_t lastAnswered = 0;
    // When the callback awaited was first seen awaited.
    std::uint64_t awaitedSince = 0;
    std::uint64_t longestWaitMs = 0;
};
