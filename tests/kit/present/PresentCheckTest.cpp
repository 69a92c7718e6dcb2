// The every-frame check: a screen that the sent rectangles left stale is found, and a
// new screen size keeps what the check found before it.

#include "kit/present/PresentCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
constexpr std::uint32_t kShownBits = 0x00ffffffu;

struct Screen
{
    int width;
    int height;
    std::vector<std::uint32_t> pixels;

    Screen(int widthValue, int heightValue, std::uint32_t colour)
        : width(widthValue), height(heightValue),
          pixels(static_cast<std::size_t>(widthValue) * static_cast<std::size_t>(heightValue),
                 colour)
    {
    }
    const std::uint8_t* Bytes() const { return reinterpret_cast<const std::uint8_t*>(pixels.data()); }
    std::size_t Stride() const { return static_cast<std::size_t>(width) * 4; }
};

bool CompareWith(PresentCheck& check, const Screen& whole)
{
    return check.Compare(whole.Bytes(), whole.Stride(), kShownBits);
}
}

TEST(PresentCheckTest, FindsWhatTheSentRectanglesLeftStaleAndOnlyThat)
{
    PresentCheck check;
    check.Start(8, 6);
    Screen first(8, 6, 0x000000ffu);
    check.SentWhole(first.Bytes(), first.Stride());
    EXPECT_TRUE(CompareWith(check, first));

    // The next frame changed a 2 x 2 square; only half of it was sent.
    Screen second = first;
    for (int y = 2; y < 4; ++y)
        for (int x = 4; x < 6; ++x)
            second.pixels[static_cast<std::size_t>(y * 8 + x)] = 0x0000ff00u;
    const DamageRect half{4, 2, 1, 2};
    check.Sent(second.Bytes(), second.Stride(), &half, 1);
    EXPECT_FALSE(CompareWith(check, second));
    EXPECT_EQ(check.Differing(), 1u);
    EXPECT_NE(check.Figures().find("at (5, 2)"), std::string::npos) << check.Figures();

    // The unshown byte is no difference.
    Screen third = second;
    for (std::uint32_t& pixel : third.pixels)
        pixel |= 0xff000000u;
    check.SentWhole(second.Bytes(), second.Stride());
    EXPECT_TRUE(CompareWith(check, third));
    EXPECT_EQ(check.Frames(), 3u);
}

TEST(PresentCheckTest, ANewScreenSizeKeepsTheCountsAndTheFirstDifference)
{
    PresentCheck check;
    check.Start(4, 3);
    Screen small(4, 3, 0x00112233u);
    // Nothing sent yet: the screen's unknown content differs.
    EXPECT_FALSE(CompareWith(check, small));
    const std::string firstDifference = check.Figures();

    check.Resize(12, 9);
    EXPECT_TRUE(check.On());
    Screen large(12, 9, 0x00445566u);
    check.SentWhole(large.Bytes(), large.Stride());
    EXPECT_TRUE(CompareWith(check, large));
    EXPECT_EQ(check.Frames(), 2u) << "expected the frames before the resize still counted";
    EXPECT_EQ(check.Differing(), 1u) << "expected the difference before the resize still counted";
    EXPECT_EQ(check.Figures(), "every frame checked against the whole frame: 2 frames, 1 differed" +
                                   firstDifference.substr(firstDifference.find(" (the first")));

    // A rectangle sent at the new size reaches its far corner.
    Screen changed = large;
    changed.pixels.back() = 0x00ffffffu;
    const DamageRect corner{11, 8, 1, 1};
    check.Sent(changed.Bytes(), changed.Stride(), &corner, 1);
    EXPECT_TRUE(CompareWith(check, changed));
}
