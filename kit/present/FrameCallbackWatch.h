#pragma once
// Tells from a Wayland compositor's frame callbacks whether the window is being shown.
// A compositor answers a frame's callback when it next paints the window: within a
// display frame or two on a fast one, within a few hundred milliseconds on a slow one
// (mutter painting in software waited up to 262 ms). One that paints the window no more
// (minimised, on another workspace, covered, the screen asleep) leaves the callback
// unanswered. SDL 2.26's wayland driver tells none of these, and none of the compositors
// tried (weston 10, sway 1.7, KWin 5.27, mutter 43) offers xdg_toplevel's suspended
// state (xdg_wm_base version 6), so the callbacks are the only evidence. Two things
// together count as the window gone out of sight: a callback unanswered for kSilenceMs,
// and at least kUnansweredFrames frames offered to the compositor meanwhile (so that a
// program that itself stood still, in a long load or a debugger, never counts its own
// silence against the compositor). The next answer brings the window back.
//
// Fed after each reading of the compositor's events: whether a callback is awaited, how
// many have been answered so far and how many frames have been offered (shown, or a
// still frame's request for a callback) so far, with the run's time in milliseconds.

#include <cstdint>

class FrameCallbackWatch
{
public:
    // Four times the longest wait seen from a shown window on a slow compositor; the
    // flock's time then runs on unseen for a second at most.
    static constexpr std::uint64_t kSilenceMs = 1000;
    // Frames a program paced to 60 Hz offers in a sixth of that second: a program slowed
    // down by a loaded machine still offers them, one that stood still does not.
    static constexpr std::uint64_t kUnansweredFrames = 10;

    enum class Change
    {
        None,
        Hidden,
        Shown
    };

    // awaiting: a frame asked for a callback not yet answered; answered: the callbacks
    // answered since the window opened; offered: the frames offered to the compositor
    // since the window opened. The change this reading brings, if any.
    Change Observe(std::uint64_t nowMs, bool awaiting, std::uint64_t answered,
                   std::uint64_t offered);
    bool Hidden() const { return hidden; }
    // The longest a shown window waited for an answer, for the log.
    std::uint64_t LongestWaitMs() const { return longestWaitMs; }

private:
    bool hidden = false;
    bool wasAwaiting = false;
    std::uint64_t lastAnswered = 0;
    // When the callback awaited was first seen awaited, and the frames offered by then.
    std::uint64_t awaitedSince = 0;
    std::uint64_t offeredBefore = 0;
    std::uint64_t longestWaitMs = 0;
};
