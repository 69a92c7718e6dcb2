// The pixel arithmetic of the two drawing paths: the integer alpha blend with its floor
// shift, the a = 0 and a = 255 cases, the untouched fourth byte, and the opaque copy.

#include "graphics/C_Graphics.h"
#include "graphics/C_Sprite.h"
#include "tests/support/KitFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Pixel = std::array<std::uint8_t, 4>;

std::string Show(const Pixel& pixel)
{
    std::ostringstream out;
    out << "{" << int{pixel[0]} << ", " << int{pixel[1]} << ", " << int{pixel[2]} << ", "
        << int{pixel[3]} << "}";
    return out.str();
}

// One pixel of the frame buffer before and after a sprite pixel is drawn over it.
struct PixelCase
{
    const char* name;
    Pixel source;  // blue, green, red, alpha
    Pixel destination;
    Pixel expected;
};

class SpriteBlendTest : public KitFixture
{
protected:
    // Draws the cases once as one row and once pixel by pixel: a row may take a wider
    // path through the blitter than a single pixel, and both must give the same bytes.
    void DrawRow(const std::vector<PixelCase>& cases, bool hasAlpha)
    {
        {
            SCOPED_TRACE("drawn as one row");
            DrawTogether(cases, hasAlpha);
        }
        for (const PixelCase& pixelCase : cases)
        {
            SCOPED_TRACE("drawn alone");
            DrawTogether({pixelCase}, hasAlpha);
        }
    }

    // Draws each source pixel of the cases, as one row of a sprite, over a one-row frame
    // buffer holding the cases' destination pixels, and checks every byte.
    void DrawTogether(const std::vector<PixelCase>& cases, bool hasAlpha)
    {
        const int count = static_cast<int>(cases.size());
        C_Graphics graphics(count, 1);
        auto sprite = std::make_unique<C_Sprite>(1, count, 1, hasAlpha);
        sprite->textureWidth = count;
        sprite->textureHeight = 1;
        sprite->pixels = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(count) * 4);
        std::vector<std::uint8_t> screen(static_cast<std::size_t>(count) * 4);
        for (std::size_t i = 0; i < cases.size(); ++i)
            for (std::size_t channel = 0; channel < 4; ++channel)
            {
                sprite->pixels[i * 4 + channel] = cases[i].source[channel];
                screen[i * 4 + channel] = cases[i].destination[channel];
            }
        graphics.sprites.push_back(std::move(sprite));
        graphics.screen = screen.data();

        int frame = 0;
        graphics.DrawSprite(0, 0, 0, C_Rect{0, count, 0, 1}, frame);

        for (std::size_t i = 0; i < cases.size(); ++i)
        {
            const Pixel got{screen[i * 4], screen[i * 4 + 1], screen[i * 4 + 2],
                            screen[i * 4 + 3]};
            EXPECT_EQ(got, cases[i].expected)
                << cases[i].name << (hasAlpha ? " (alpha path)" : " (opaque path)")
                << ": source " << Show(cases[i].source) << " over " << Show(cases[i].destination)
                << ", expected " << Show(cases[i].expected) << ", got " << Show(got);
        }
    }
};

// (source, destination, alpha) -> result for one channel, three channels to a pixel since
// they share the alpha. The fourth destination byte (77) must survive every case.
TEST_F(SpriteBlendTest, PartialAlphaBlendsEachChannelWithAFloorShift)
{
    DrawRow({
                // Channel by channel: (0, 255, 128) -> 127, the floor of -127.5 added to
                // 255, where a truncating division would give 128; (255, 0, 128) -> 127;
                // (200, 100, 128) -> 150.
                {"alpha 128", {0, 255, 200, 128}, {255, 0, 100, 77}, {127, 127, 150, 77}},
                // (255, 0, 254) -> 253; (0, 255, 254) -> 1; an equal pair stays.
                {"alpha 254", {255, 0, 90, 254}, {0, 255, 90, 77}, {253, 1, 90, 77}},
                // (0, 255, 1) -> 254 (floor of -0.996); (255, 0, 1) -> 0.
                {"alpha 1", {0, 255, 255, 1}, {255, 0, 255, 77}, {254, 0, 255, 77}},
                // (255, 0, 127) -> 126; (0, 255, 127) -> 128 where truncation gives 129.
                {"alpha 127", {255, 0, 10, 127}, {0, 255, 250, 77}, {126, 128, 130, 77}},
            },
            true);
}

// Runs of four transparent and four opaque pixels come first, so that a row drawn
// several pixels at a time meets each kind alone as well as mixed.
TEST_F(SpriteBlendTest, AlphaZeroAndFullTakeTheShortCuts)
{
    const PixelCase clear{"alpha 0 leaves all four bytes", {10, 20, 30, 0}, {200, 150, 100, 77},
                          {200, 150, 100, 77}};
    const PixelCase solid{"alpha 255 copies the colour, keeps the fourth byte",
                          {10, 20, 30, 255}, {200, 150, 100, 77}, {10, 20, 30, 77}};
    const PixelCase solidOverBlack{"alpha 255 over black", {255, 1, 128, 255}, {0, 0, 0, 0},
                                   {255, 1, 128, 0}};
    DrawRow({clear, clear, clear, clear, solid, solidOverBlack, solid, solid, clear, solid,
             solidOverBlack, clear},
            true);
}

TEST_F(SpriteBlendTest, OpaquePathCopiesAllFourBytesWhateverTheAlpha)
{
    DrawRow({
                {"alpha 0 is copied with its fourth byte", {10, 20, 30, 0}, {200, 150, 100, 77},
                 {10, 20, 30, 0}},
                {"partial alpha is copied, not blended", {10, 20, 30, 128}, {200, 150, 100, 77},
                 {10, 20, 30, 128}},
                {"alpha 255 is copied", {10, 20, 30, 255}, {200, 150, 100, 77},
                 {10, 20, 30, 255}},
            },
            false);
}

// The fourth byte of the frame buffer is never written on the alpha path, whatever the
// alpha and the colours: every alpha value over a destination whose fourth byte differs.
TEST_F(SpriteBlendTest, AlphaPathNeverWritesTheFourthByte)
{
    std::vector<PixelCase> cases;
    for (int alpha = 0; alpha < 256; ++alpha)
    {
        const auto a = static_cast<std::uint8_t>(alpha);
        const auto inverse = static_cast<std::uint8_t>(255 - alpha);
        // Source white, destination black: each channel becomes floor(255 * a / 256),
        // except that alpha 255 copies.
        const auto white = static_cast<std::uint8_t>(alpha == 255 ? 255 : 255 * alpha / 256);
        cases.push_back({"white over black", {255, 255, 255, a}, {0, 0, 0, inverse},
                         {white, white, white, inverse}});
    }
    DrawRow(cases, true);
}
}
