// The stream SDL_image reads a file through: whole reads as asked, and a read past the
// end noted and filled with 0xFF bytes, which stop a PNG reader that ignores the count.

#include "kit/sdl/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
// Reads a seven-byte buffer through the SDL_RWops that MemoryStream hands out, first within its
// bounds and then past its end in three ways. SDL_RWread counts whole items, and ReadShort tells
// whether a read ran out of bytes.
TEST(MemoryStreamTest, ReadsWholeThenFillsAShortReadAndSaysSo)
{
    const std::vector<std::uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7};
    const MemoryStream stream(bytes.data(), bytes.size());
    ASSERT_NE(stream.Ops(), nullptr);
    EXPECT_EQ(SDL_RWsize(stream.Ops()), 7);
    std::uint8_t buffer[8] = {};
    EXPECT_EQ(SDL_RWread(stream.Ops(), buffer, 2, 2), 2u);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 4), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_FALSE(stream.ReadShort()) << "a read within the file is not short";

    struct Step
    {
        const char* name;
        Sint64 seekTo;
        std::size_t size;
        std::size_t count;
        std::size_t got;
        std::vector<std::uint8_t> expected;
    };
    // In the second step three bytes are left for two pairs: 5 and 6 make the one counted pair,
    // and the lone 7 is not delivered, its place being filled with 0xFF.
    const Step steps[] = {
        {"three bytes from 5: two, then 0xFF", 5, 1, 3, 2, {6, 7, 0xff}},
        {"two pairs from 4: one whole pair, then 0xFF", 4, 2, 2, 1, {5, 6, 0xff, 0xff}},
        {"at the end: all 0xFF", 7, 4, 1, 0, {0xff, 0xff, 0xff, 0xff}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        // A new stream for the step, so a true ReadShort can only come from the read just made.
        const MemoryStream fresh(bytes.data(), bytes.size());
        EXPECT_EQ(SDL_RWseek(fresh.Ops(), step.seekTo, RW_SEEK_SET), step.seekTo);
        std::uint8_t out[8] = {};
        EXPECT_EQ(SDL_RWread(fresh.Ops(), out, step.size, step.count), step.got);
        EXPECT_EQ(std::vector<std::uint8_t>(out, out + step.size * step.count), step.expected);
        EXPECT_TRUE(fresh.ReadShort());
    }
    EXPECT_EQ(SDL_RWseek(stream.Ops(), 8, RW_SEEK_SET), -1) << "no seek past the end";
    // Counted from the end at 7, so -1 lands on 6.
    EXPECT_EQ(SDL_RWseek(stream.Ops(), -1, RW_SEEK_END), 6);
}
}
