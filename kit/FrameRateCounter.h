#pragma once
// What the kit's "FPS: n" readout says and where: the rate of shown frames, worked
// out about once a second. Every core draws it its own way.

#include <cstdint>

class FrameRateCounter
{
public:
    static constexpr const char* kLabel = "FPS: ";

    void Show(bool show, int x, int y);
    bool Shown() const { return shown; }
    int X() const { return x; }
    int Y() const { return y; }

    // Counts a shown frame at time nowMs (any millisecond clock); the rate is worked out
    // once a second.
    void CountFrame(std::uint64_t nowMs);
    // The whole-number rate's decimal digits, "0" before the first second has passed.
    const char* Digits() const { return digits; }

private:
    bool shown = false;
    int x = 0;
    int y = 0;
    // The digits of the whole-number rate, with a terminating zero.
    char digits[24] = "0";
    std::uint64_t windowStart = 0;
    std::uint64_t windowFrames = 0;
    bool started = false;
};
