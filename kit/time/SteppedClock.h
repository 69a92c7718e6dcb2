#pragma once
// A diagnostic clock for reproducible runs: it moves on a fixed number of
// milliseconds with every frame shown instead of with the time of day, and may stand
// still from a given time on, so that two runs show the same frames and end on the
// same picture.

#include <cstdint>
#include <string>

class SteppedClock
{
public:
    // The diagnostic's name: an environment variable, a hint or a page's option, as
    // the core reads its options.
    static constexpr const char* kOption = "KIT_STEPPED_CLOCK";

    // Reads "STEP" or "STEP,STOP" in whole milliseconds (STEP from 1, STOP from 0);
    // anything else, or none, leaves the clock off and returns false.
    bool Configure(const char* setting);
    bool On() const { return on; }
    std::uint32_t Step() const { return step; }
    std::uint32_t Stop() const { return stop; }
    // A frame was shown: the clock moves on by its step, up to its stop.
    void FrameShown();
    std::uint32_t Now() const { return now; }
    // What the clock does, in words, for the kit's log.
    std::string Describe() const;

private:
    bool on = false;
    std::uint32_t step = 0;
    std::uint32_t stop = 0;
    std::uint32_t now = 0;
};
