// The blended sprite path against the blend written out per byte: every
// (source, destination, alpha) triple, alpha mixes inside the groups of pixels
// the fast path works on, and whole sprites loaded through the real decoder.

#include "graphics/C_Graphics.h"
#include "graphics/C_Sprite.h"
#include "tests/support/KitFixture.h"
#include "tests/support/PngWriter.h"
#include "tests/support/SoftDisc.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The blend as a reader would compute it, one colour byte at a time.
std::uint8_t ExpectedChannel(int s, int d, int a)
{
    if (a == 0)
        return static_cast<std::uint8_t>(d);
    if (a == 255)
        return static_cast<std::uint8_t>(s);
    return static_cast<std::uint8_t>(d + (((s - d) * a) >> 8));
}

// The frame buffer after blending source (width x height, B G R A) into before at
// column left and row top of a buffer stride pixels wide: colour bytes blended,
// fourth bytes and everything outside the rectangle as they were.
std::vector<std::uint8_t> ExpectedBlit(const std::vector<std::uint8_t>& before, int stride,
                                       int left, int top, const std::vector<std::uint8_t>& source,
                                       int sourceStride, int width, int height)
{
    std::vector<std::uint8_t> expected = before;
    for (int row = 0; row < height; ++row)
    {
        for (int column = 0; column < width; ++column)
        {
            const std::size_t s = (static_cast<std::size_t>(row) * static_cast<std::size_t>(sourceStride) +
                                   static_cast<std::size_t>(column)) * 4;
            const std::size_t d = (static_cast<std::size_t>(row + top) * static_cast<std::size_t>(stride) +
                                   static_cast<std::size_t>(column + left)) * 4;
            for (std::size_t channel = 0; channel < 3; ++channel)
                expected[d + channel] =
                    ExpectedChannel(source[s + channel], before[d + channel], source[s + 3]);
        }
    }
    return expected;
}

// Empty when got equals expected; else how many bytes differ and the first few, each
// with its pixel, byte, the value expected and the value got.
std::string Differences(const std::vector<std::uint8_t>& expected,
                        const std::vector<std::uint8_t>& got, int stride)
{
    std::ostringstream out;
    std::size_t count = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        if (expected[i] == got[i])
            continue;
        if (++count <= 5)
        {
            const std::size_t pixel = i / 4;
            out << " (column " << pixel % static_cast<std::size_t>(stride) << ", row "
                << pixel / static_cast<std::size_t>(stride) << ", byte " << i % 4 << ": expected "
                << int{expected[i]} << ", got " << int{got[i]} << ")";
        }
    }
    if (count == 0)
        return "";
    return std::to_string(count) + " bytes differ:" + out.str();
}

std::vector<std::uint8_t> RandomBytes(std::size_t count, std::mt19937& random)
{
    std::vector<std::uint8_t> bytes(count);
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(random() & 0xFF);
    return bytes;
}

class SpriteExhaustiveTest : public KitFixture
{
};

// Every (s, d, a), twice: each pass one image whose colour bytes hold all 65,536
// (s, d) pairs, three to a pixel, under 256 passes of alpha. In the first layout every
// pixel of a pass has the pass's alpha, so whole groups are transparent or opaque; in
// the second the alpha rises by one from pixel to pixel, so every group mixes four
// alphas, and over the passes each pixel still meets every alpha. The rows are 151
// pixels, so the grouped paths and the single pixels at a row's end are all taken, and
// the destination starts one pixel into a wider buffer whose fourth bytes carry a
// pattern.
TEST_F(SpriteExhaustiveTest, EveryTripleBlendsExactlyAndKeepsTheFourthByte)
{
    constexpr int kWidth = 151;
    constexpr int kPairs = 65536;
    constexpr int kPixels = (kPairs + 2) / 3;
    constexpr int kHeight = (kPixels + kWidth - 1) / kWidth;
    constexpr int kStride = kWidth + 3;
    constexpr int kLeft = 1;
    struct Layout
    {
        const char* name;
        int risePerPixel;
    };
    const Layout layouts[] = {{"one alpha per pass", 0}, {"alpha rising from pixel to pixel", 1}};
    std::vector<std::uint8_t> source(static_cast<std::size_t>(kWidth) * kHeight * 4);
    std::vector<std::uint8_t> before(static_cast<std::size_t>(kStride) * kHeight * 4);
    for (const Layout& layout : layouts)
    {
        std::size_t failures = 0;
        for (int a = 0; a < 256; ++a)
        {
            for (int row = 0; row < kHeight; ++row)
            {
                for (int column = 0; column < kStride; ++column)
                {
                    const int pixel = row * kWidth + (column - kLeft);
                    std::uint8_t* d = &before[(static_cast<std::size_t>(row) * kStride +
                                               static_cast<std::size_t>(column)) * 4];
                    d[3] = static_cast<std::uint8_t>((row * 31 + column * 7 + a) & 0xFF);
                    const bool inside = column >= kLeft && column < kLeft + kWidth;
                    std::uint8_t* s = inside ? &source[static_cast<std::size_t>(pixel) * 4] : nullptr;
                    for (int channel = 0; channel < 3; ++channel)
                    {
                        const int pair = (pixel * 3 + channel) % kPairs;
                        d[channel] = static_cast<std::uint8_t>(inside ? pair & 0xFF : 0x5A);
                        if (s)
                            s[channel] = static_cast<std::uint8_t>(pair >> 8);
                    }
                    if (s)
                        s[3] = static_cast<std::uint8_t>((a + layout.risePerPixel * pixel) & 0xFF);
                }
            }
            std::vector<std::uint8_t> got = before;
            const C_Rect destRect{0, kStride, 0, kHeight};
            const C_Rect imageRect{0, kWidth, 0, kHeight};
            const C_Rect sourceRect{0, kWidth, 0, kHeight};
            C_Sprite::BlitAlpha(got.data() + kLeft * 4, source.data(), destRect, imageRect,
                                sourceRect);
            const std::string differences = Differences(
                ExpectedBlit(before, kStride, kLeft, 0, source, kWidth, kWidth, kHeight), got, kStride);
            if (!differences.empty() && ++failures <= 4)
                ADD_FAILURE() << layout.name << ", pass " << a << ": " << differences;
        }
        EXPECT_EQ(failures, 0u) << layout.name << ": passes with wrong bytes";
    }
}

// Alphas 0, 255 and in between mixed in any order within neighbouring pixels, at
// every row width from 1 to 19 and at every start column within a group of four.
TEST_F(SpriteExhaustiveTest, MixedAlphasInARowBlendEachPixelOnItsOwn)
{
    std::mt19937 random(20240611u);
    const int alphas[] = {0, 255, 1, 128, 254};
    for (int width = 1; width <= 19; ++width)
    {
        for (int left = 0; left < 4; ++left)
        {
            constexpr int kHeight = 25;
            const int stride = width + 7;
            std::vector<std::uint8_t> source =
                RandomBytes(static_cast<std::size_t>(width) * kHeight * 4, random);
            for (std::size_t pixel = 0; pixel < source.size() / 4; ++pixel)
            {
                const std::uint32_t draw = static_cast<std::uint32_t>(random() % 7);
                if (draw < 5)
                    source[pixel * 4 + 3] = static_cast<std::uint8_t>(alphas[draw]);
            }
            const std::vector<std::uint8_t> before =
                RandomBytes(static_cast<std::size_t>(stride) * kHeight * 4, random);
            std::vector<std::uint8_t> got = before;
            C_Sprite::BlitAlpha(got.data() + left * 4, source.data(), C_Rect{0, stride, 0, kHeight},
                                C_Rect{0, width, 0, kHeight}, C_Rect{0, width, 0, kHeight});
            EXPECT_EQ(Differences(ExpectedBlit(before, stride, left, 0, source, width, width, kHeight),
                                  got, stride),
                      "")
                << "row width " << width << ", start column " << left;
        }
    }
}

// Whole sprites through the real decoder and C_Graphics::DrawSprite onto a frame
// buffer of noise: soft discs of 16, 64 and 256 pixels and the agents' own sprite,
// inside the screen and clipped at each edge.
TEST_F(SpriteExhaustiveTest, WholeSpritesDrawnThroughTheGraphicsObjectBlendExactly)
{
    const TempFolder folder("flock-sprite-exhaustive");
    struct Case
    {
        std::string file;
        int size;
    };
    std::vector<Case> cases;
    for (int size : {16, 64, 256})
    {
        const std::string file = folder.FilePath("disc" + std::to_string(size) + ".png");
        ASSERT_TRUE(PngWriter::WriteBgra(file, size, size, SoftDisc::Make(size))) << file;
        cases.push_back(Case{file, size});
    }
    const std::filesystem::path ownSprite =
        std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "assets" / "enemyBullet.png";
    cases.push_back(Case{ownSprite.string(), 16});

    constexpr int kWidth = 800;
    constexpr int kHeight = 600;
    int width = kWidth;
    int height = kHeight;
    ASSERT_TRUE(kit.Initialise(&width, &height, false, 3, 3, 3));
    C_Graphics::Create(kWidth, kHeight);
    C_Graphics* graphics = C_Graphics::GetInstance();
    graphics->screen = kit.GetScreenPointer();
    std::mt19937 random(77u);
    const std::vector<std::uint8_t> before =
        RandomBytes(static_cast<std::size_t>(kWidth) * kHeight * 4, random);
    for (const Case& c : cases)
    {
        int index = -1;
        ASSERT_TRUE(graphics->AddSprite(c.file.c_str(), index, 1, c.size, c.size, true)) << c.file;
        const C_Sprite& sprite = *graphics->sprites[static_cast<std::size_t>(index)];
        const std::vector<std::uint8_t> image(sprite.pixels.get(),
                                              sprite.pixels.get() + c.size * c.size * 4);
        const int positions[][2] = {{100, 50},        {-c.size / 2 - 1, 300}, {kWidth - c.size / 3, 7},
                                    {33, -c.size / 2}, {401, kHeight - c.size / 2 - 3}};
        for (const auto& position : positions)
        {
            const int x = position[0];
            const int y = position[1];
            std::copy(before.begin(), before.end(), graphics->screen);
            int frame = 0;
            graphics->DrawSprite(index, x, y, C_Rect{0, kWidth, 0, kHeight}, frame);
            const std::vector<std::uint8_t> got(graphics->screen,
                                                graphics->screen + before.size());

            // The visible part of the sprite, located in the image.
            const int left = std::max(x, 0);
            const int top = std::max(y, 0);
            const int right = std::min(x + c.size, kWidth);
            const int bottom = std::min(y + c.size, kHeight);
            std::vector<std::uint8_t> visible;
            for (int row = top; row < bottom; ++row)
            {
                const auto* first = &image[(static_cast<std::size_t>(row - y) * static_cast<std::size_t>(c.size) +
                                            static_cast<std::size_t>(left - x)) * 4];
                visible.insert(visible.end(), first, first + (right - left) * 4);
            }
            EXPECT_EQ(Differences(ExpectedBlit(before, kWidth, left, top, visible, right - left,
                                               right - left, bottom - top),
                                  got, kWidth),
                      "")
                << c.file << " at (" << x << ", " << y << ")";
        }
    }
}
}
