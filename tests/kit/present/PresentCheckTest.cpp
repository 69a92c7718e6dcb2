// The every-frame check: what the sent rectangles left on the screen against the frame
// composed whole, through a resize of the screen that keeps the run's counts.

#include "kit/present/PresentCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
using Pixels = std::vector<std::uint32_t>;

const std::uint8_t* Bytes(const Pixels& pixels)
{
    return reinterpret_cast<const std::uint8_t*>(pixels.data());
}

std::size_t Stride(int width)
{
    return static_cast<std::size_t>(width) * 4;
}

Pixels Filled(int width, int height, std::uint32_t colour)
{
    return Pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), colour);
}
}

TEST(PresentCheckTest, SentRectanglesMakeTheScreenComparedWithTheWholeFrame)
{
    constexpr int kWidth = 6;
    constexpr int kHeight = 4;
    PresentCheck check;
    check.Start(kWidth, kHeight);
    ASSERT_TRUE(check.On());
    const Pixels first = Filled(kWidth, kHeight, 0x00102030u);
    check.SentWhole(Bytes(first), Stride(kWidth));
    EXPECT_TRUE(check.Compare(Bytes(first), Stride(kWidth), 0x00FFFFFFu));

    // The next frame changed a 2 x 2 square; only its rectangle is sent.
    Pixels second = first;
    for (int y = 1; y < 3; ++y)
        for (int x = 2; x < 4; ++x)
            second[static_cast<std::size_t>(y * kWidth + x)] = 0x00FF0000u;
    const DamageRect square{2, 1, 2, 2};
    check.Sent(Bytes(second), Stride(kWidth), &square, 1);
    EXPECT_TRUE(check.Compare(Bytes(second), Stride(kWidth), 0x00FFFFFFu));

    // A third frame changed a pixel outside what is sent: the check finds it stale; the
    // unshown byte alone differing is no difference.
    Pixels third = second;
    third[0] = 0x00000001u;
    check.Sent(Bytes(third), Stride(kWidth), &square, 1);
    Pixels unshownOnly = second;
    for (std::uint32_t& pixel : unshownOnly)
        pixel |= 0xFF000000u;
    EXPECT_TRUE(check.Compare(Bytes(unshownOnly), Stride(kWidth), 0x00FFFFFFu));
    EXPECT_FALSE(check.Compare(Bytes(third), Stride(kWidth), 0x00FFFFFFu));
    EXPECT_EQ(check.Frames(), 4u);
    EXPECT_EQ(check.Differing(), 1u);
    EXPECT_NE(check.Figures().find("4 frames, 1 differed (the first: frame 4 at (0, 0)"),
              std::string::npos)
        << "got: " << check.Figures();
}

TEST(PresentCheckTest, ResizeForgetsTheScreenAndKeepsTheCounts)
{
    PresentCheck check;
    check.Start(4, 3);
    const Pixels small = Filled(4, 3, 0x00404040u);
    check.SentWhole(Bytes(small), Stride(4));
    EXPECT_TRUE(check.Compare(Bytes(small), Stride(4), 0x00FFFFFFu));

    check.Resize(6, 5);
    EXPECT_TRUE(check.On());
    EXPECT_EQ(check.Frames(), 1u) << "expected the frames counted before the resize kept";
    // Nothing sent at the new size yet: the screen is not the frame.
    const Pixels large = Filled(6, 5, 0x00808080u);
    EXPECT_FALSE(check.Compare(Bytes(large), Stride(6), 0x00FFFFFFu));
    // Sent whole at the new size, every pixel of it is compared.
    check.SentWhole(Bytes(large), Stride(6));
    EXPECT_TRUE(check.Compare(Bytes(large), Stride(6), 0x00FFFFFFu));
    Pixels lastPixelOff = large;
    lastPixelOff.back() = 0x00808081u;
    EXPECT_FALSE(check.Compare(Bytes(lastPixelOff), Stride(6), 0x00FFFFFFu));
    EXPECT_EQ(check.Frames(), 4u);
    EXPECT_EQ(check.Differing(), 2u);

    // A new start forgets the counts too.
    check.Start(2, 2);
    EXPECT_EQ(check.Frames(), 0u);
    EXPECT_EQ(check.Differing(), 0u);
}
