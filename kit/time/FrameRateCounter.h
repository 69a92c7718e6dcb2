#pragma once
// What the kit's "FPS: n" readout says and where: the rate of shown frames, worked
// out about once a second. Every core draws it its own way.

#include <cstddef>
#include <cstdint>
#include <string>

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
    // The whole readout, "FPS: " and the whole-number rate, "FPS: 0" before the first
    // second has passed; made only when the rate changes.
    const char* Text() const { return text; }
    // The rate's decimal digits alone (the end of Text).
    const char* Digits() const { return text + kLabelLength; }

private:
    bool shown = false;
    int x = 0;
    int y = 0;
    static constexpr std::size_t kLabelLength = std::char_traits<char>::length(kLabel);
    char text[32] = "FPS: 0";
    std::uint64_t windowStart = 0;
    std::uint64_t windowFrames = 0;
    bool started = false;
};
