#pragma once
// A diagnostic that checks every frame: the screen as the rectangles sent so far make
// it is compared with the frame composed whole (the frame buffer with every text over
// it), so that a partial present that leaves anything stale shows at once. Platform-
// free: the core says what it sent and hands over the frame composed whole.

#include "kit/present/FrameDamage.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class PresentCheck
{
public:
    // "1" (or "true") as the value of this option, read as the core reads its options,
    // turns the check on.
    static constexpr const char* kOption = "KIT_PRESENT_CHECK";

    // Whether the option's value (null when unset) turns the check on.
    static bool Wanted(const char* optionValue);

    // Starts the check with a screen of width x height pixels of unknown content.
    void Start(int width, int height);
    bool On() const { return width > 0; }
    // The screen took a new size (a window resized): its content is unknown again, the
    // counts so far are kept.
    void Resize(int width, int height);
    // A frame sent these rectangles of shown (rows shownStride bytes apart) to the screen.
    void Sent(const std::uint8_t* shown, std::size_t shownStride, const DamageRect* rects,
              int count);
    // The whole of shown was sent.
    void SentWhole(const std::uint8_t* shown, std::size_t shownStride);
    // Compares the screen with whole, the frame composed whole, on the pixel bits in
    // shownBits (a pixel's unshown byte left out); false at a difference, which the
    // figures name (the first one).
    bool Compare(const std::uint8_t* whole, std::size_t wholeStride, std::uint32_t shownBits);

    std::uint64_t Frames() const { return frames; }
    std::uint64_t Differing() const { return differing; }
    // What the check found, for the log's end.
    std::string Figures() const;

private:
    std::vector<std::uint8_t> screen;
    int width = 0;
    int height = 0;
    std::uint64_t frames = 0;
    std::uint64_t differing = 0;
    std::string firstDifference;
};
