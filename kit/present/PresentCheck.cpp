/*
 * Keeps its own copy of the screen, four bytes to a pixel, and compares it with a fully composed
 * frame. Start or Resize sizes the copy, Sent and SentWhole write pixels into it, and Compare
 * reads it. The copy carries over between frames, so a changed area that was not sent keeps its
 * old pixels and shows as a difference. A frame's rectangles must therefore be recorded before its
 * Compare.
 */
#include "kit/present/PresentCheck.h"

#include "kit/OptionValue.h"

#include <cstdio>
#include <cstring>

bool PresentCheck::Wanted(const char* optionValue)
{
    return OptionValue::Boolean(optionValue, false);
}

void PresentCheck::Start(int widthValue, int heightValue)
{
    Resize(widthValue, heightValue);
    frames = 0;
    differing = 0;
    firstDifference.clear();
}

void PresentCheck::Resize(int widthValue, int heightValue)
{
    width = widthValue > 0 ? widthValue : 0;
    height = heightValue > 0 ? heightValue : 0;
    // The factors are widened before multiplying, since 30000 x 30000 x 4 would overflow a 32-bit
    // int. The zero fill drops the old picture, so a whole frame must be sent before a match can
    // be expected.
    screen.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
}

void PresentCheck::Sent(const std::uint8_t* shown, std::size_t shownStride,
                        const DamageRect* rects, int count)
{
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int index = 0; index < count; ++index)
    {
        // Clips to the screen: at a width of 100, x = -5 with width 20 covers columns 0 to 14, and
        // x = 90 with width 20 covers 90 to 99.
        const int left = rects[index].x > 0 ? rects[index].x : 0;
        const int top = rects[index].y > 0 ? rects[index].y : 0;
        const int right = rects[index].x + rects[index].width < width
                              ? rects[index].x + rects[index].width
                              : width;
        const int bottom = rects[index].y + rects[index].height < height
                               ? rects[index].y + rects[index].height
                               : height;
        // A rectangle wholly outside has no extent left; its negative width would become a huge
        // size_t below.
        if (right <= left || bottom <= top)
            continue;
        const std::size_t bytes = static_cast<std::size_t>(right - left) * 4;
        for (int row = top; row < bottom; ++row)
            std::memcpy(screen.data() + static_cast<std::size_t>(row) * stride +
                            static_cast<std::size_t>(left) * 4,
                        shown + static_cast<std::size_t>(row) * shownStride +
                            static_cast<std::size_t>(left) * 4,
                        bytes);
    }
}

void PresentCheck::SentWhole(const std::uint8_t* shown, std::size_t shownStride)
{
    const DamageRect whole{0, 0, width, height};
    Sent(shown, shownStride, &whole, 1);
}

bool PresentCheck::Compare(const std::uint8_t* whole, std::size_t wholeStride,
                           std::uint32_t shownBits)
{
    ++frames;
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int row = 0; row < height; ++row)
    {
        const std::uint8_t* expected = whole + static_cast<std::size_t>(row) * wholeStride;
        const std::uint8_t* got = screen.data() + static_cast<std::size_t>(row) * stride;
        // Rows alike in every byte need no look at the pixels.
        if (std::memcmp(expected, got, stride) == 0)
            continue;
        for (int column = 0; column < width; ++column)
        {
            std::uint32_t want;
            std::uint32_t have;
            std::memcpy(&want, expected + column * 4, 4);
            std::memcpy(&have, got + column * 4, 4);
            // XOR leaves the bits that differ: 0xFF102030 against 0x00102030 gives 0xFF000000,
            // which a mask of 0x00FFFFFF turns into 0, a match.
            if (((want ^ have) & shownBits) == 0)
                continue;
            // The return below ends the frame at its first bad pixel, so this counts frames, not
            // pixels. Only the first such frame is described.
            if (differing++ == 0)
            {
                char text[160];
                std::snprintf(text, sizeof text,
                              "frame %llu at (%d, %d): expected 0x%08x, got 0x%08x",
                              static_cast<unsigned long long>(frames), column, row,
                              want & shownBits, have & shownBits);
                firstDifference = text;
            }
            return false;
        }
    }
    return true;
}

std::string PresentCheck::Figures() const
{
    std::string text = "every frame checked against the whole frame: " +
                       std::to_string(frames) + " frames, " + std::to_string(differing) +
                       " differed";
    if (differing > 0)
        text += " (the first: " + firstDifference + ")";
    return text;
}
