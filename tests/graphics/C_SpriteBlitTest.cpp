// Where C_Graphics::DrawSprite writes: clipping, frame choice and the frame number
// left behind, checked on every byte of a pre-filled frame buffer and of the guard
// bands around it.

#include "graphics/C_Graphics.h"
#include "graphics/C_Sprite.h"
#include "tests/support/KitFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int kFrameSize = 16;
// Three frames side by side.
constexpr int kImageWidth = 48;
constexpr int kImageHeight = 16;

// Every image column and row has its own blue and green value, so that a drawn pixel
// tells which image pixel it came from. The alpha byte takes every class (0, 255 and
// partial) across the image: the opaque path must copy it, the alpha path blend by it.
std::uint8_t ImageByte(int column, int row, int channel)
{
    switch (channel)
    {
    case 0: return static_cast<std::uint8_t>(0x80 + column);
    case 1: return static_cast<std::uint8_t>(0x20 + row);
    case 2: return static_cast<std::uint8_t>(column * 5 + row * 11);
    default: return static_cast<std::uint8_t>(column * 7 + row * 13);
    }
}

std::unique_ptr<C_Sprite> MakeSprite(int frameCount, bool hasAlpha)
{
    auto sprite = std::make_unique<C_Sprite>(frameCount, kFrameSize, kFrameSize, hasAlpha);
    sprite->textureWidth = kImageWidth;
    sprite->textureHeight = kImageHeight;
    sprite->pixels = std::make_unique<std::uint8_t[]>(kImageWidth * kImageHeight * 4);
    for (int row = 0; row < kImageHeight; ++row)
        for (int column = 0; column < kImageWidth; ++column)
            for (int channel = 0; channel < 4; ++channel)
                sprite->pixels[static_cast<std::size_t>((row * kImageWidth + column) * 4 +
                                                        channel)] =
                    ImageByte(column, row, channel);
    return sprite;
}

// One destination pixel as the blitter must leave it, written out per pixel class.
void ModelPixel(bool hasAlpha, const std::uint8_t* source, std::uint8_t* destination)
{
    if (!hasAlpha)
    {
        for (int channel = 0; channel < 4; ++channel)
            destination[channel] = source[channel];
        return;
    }
    const int alpha = source[3];
    if (alpha == 0)
        return;
    for (int channel = 0; channel < 3; ++channel)
    {
        if (alpha == 255)
        {
            destination[channel] = source[channel];
            continue;
        }
        // floor((s * a + d * (256 - a)) / 256); every term is non-negative.
        const int mixed = source[channel] * alpha + destination[channel] * (256 - alpha);
        destination[channel] = static_cast<std::uint8_t>(mixed / 256);
    }
}

// A frame buffer with guard rows above and below it, all filled with a pattern that
// no sprite pixel is likely to reproduce by chance.
class GuardedBuffer
{
public:
    static constexpr int kGuardRows = 32;

    GuardedBuffer(int widthValue, int heightValue)
        : width(widthValue),
          height(heightValue),
          bytes(static_cast<std::size_t>(widthValue) *
                static_cast<std::size_t>(heightValue + 2 * kGuardRows) * 4)
    {
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
    }

    std::uint8_t* Screen() { return bytes.data() + Offset(0, 0); }
    std::size_t Offset(int column, int row) const
    {
        return (static_cast<std::size_t>(row + kGuardRows) * static_cast<std::size_t>(width) +
                static_cast<std::size_t>(column)) *
               4;
    }

    int width;
    int height;
    std::vector<std::uint8_t> bytes;
};

std::string DescribeByteOffset(const GuardedBuffer& buffer, std::size_t offset)
{
    const std::int64_t pixel = static_cast<std::int64_t>(offset / 4);
    const std::int64_t row = pixel / buffer.width - GuardedBuffer::kGuardRows;
    const std::int64_t column = pixel % buffer.width;
    std::ostringstream out;
    if (row < 0 || row >= buffer.height)
        out << "guard ";
    out << "pixel (" << column << ", " << row << ") byte " << offset % 4;
    return out.str();
}

::testing::AssertionResult SameBytes(const GuardedBuffer& expected, const GuardedBuffer& got)
{
    int differences = 0;
    std::ostringstream out;
    for (std::size_t i = 0; i < expected.bytes.size(); ++i)
    {
        if (expected.bytes[i] == got.bytes[i])
            continue;
        if (differences < 8)
            out << "\n  " << DescribeByteOffset(expected, i) << ": expected "
                << int{expected.bytes[i]} << ", got " << int{got.bytes[i]};
        ++differences;
    }
    if (differences == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differences << " bytes differ:" << out.str();
}

struct DrawCase
{
    const char* name;
    int x;
    int y;
    int frameCount;
    int frameIn;
    int frameOut;
    // The frame-buffer pixels written (empty when left equals right) and the image pixel
    // that lands on their top-left corner.
    int destLeft;
    int destRight;
    int destTop;
    int destBottom;
    int imageColumn;
    int imageRow;
};

std::ostream& operator<<(std::ostream& out, const DrawCase& drawCase)
{
    return out << drawCase.name << " (x " << drawCase.x << ", y " << drawCase.y
               << ", frameCount " << drawCase.frameCount << ", frame " << drawCase.frameIn
               << ")";
}

class SpriteBlitTest : public KitFixture
{
protected:
    // Draws the case with the given path into a guarded buffer and checks every byte and
    // the frame number left behind.
    void Check(const DrawCase& drawCase, const C_Rect& clip, int bufferWidth, int bufferHeight,
               bool hasAlpha)
    {
        SCOPED_TRACE(::testing::Message()
                     << drawCase << (hasAlpha ? ", alpha path" : ", opaque path") << ", clip {"
                     << clip.left << ", " << clip.right << ", " << clip.top << ", "
                     << clip.bottom << "}, buffer " << bufferWidth << " x " << bufferHeight);
        C_Graphics graphics(bufferWidth, bufferHeight);
        graphics.sprites.push_back(MakeSprite(drawCase.frameCount, hasAlpha));
        GuardedBuffer got(bufferWidth, bufferHeight);
        graphics.screen = got.Screen();

        GuardedBuffer expected = got;
        const C_Sprite& sprite = *graphics.sprites[0];
        for (int row = drawCase.destTop; row < drawCase.destBottom; ++row)
            for (int column = drawCase.destLeft; column < drawCase.destRight; ++column)
            {
                const int imageColumn = drawCase.imageColumn + column - drawCase.destLeft;
                const int imageRow = drawCase.imageRow + row - drawCase.destTop;
                ModelPixel(hasAlpha,
                           &sprite.pixels[static_cast<std::size_t>(
                               (imageRow * kImageWidth + imageColumn) * 4)],
                           &expected.bytes[expected.Offset(column, row)]);
            }

        int frame = drawCase.frameIn;
        graphics.DrawSprite(0, drawCase.x, drawCase.y, clip, frame);
        EXPECT_EQ(frame, drawCase.frameOut) << "frame number left behind";
        EXPECT_TRUE(SameBytes(expected, got));
    }
};

// On the whole 800 x 600 screen, the system's only clip rectangle.
const DrawCase kScreenCases[] = {
    {"cut at the left edge", -5, 10, 1, 0, 0, 0, 11, 10, 26, 5, 0},
    {"cut at the right edge", 795, 10, 1, 0, 0, 795, 800, 10, 26, 0, 0},
    {"cut at the top edge", 100, -5, 1, 0, 0, 100, 116, 0, 11, 0, 5},
    {"cut at the bottom edge", 100, 590, 1, 0, 0, 100, 116, 590, 600, 0, 0},
    {"cut at the top left corner", -5, -5, 1, 0, 0, 0, 11, 0, 11, 5, 5},
    {"cut at the bottom right corner", 795, 590, 1, 0, 0, 795, 800, 590, 600, 0, 0},
    {"inside at the origin", 0, 0, 1, 0, 0, 0, 16, 0, 16, 0, 0},
    {"inside at the far corner", 784, 584, 1, 0, 0, 784, 800, 584, 600, 0, 0},

    // Touching the screen from outside: not rejected, so a frame number beyond the last
    // frame is reset, but nothing is drawn.
    {"touching the left edge", -16, 10, 1, 1, 0, 0, 0, 0, 0, 0, 0},
    {"touching the right edge", 800, 10, 1, 1, 0, 0, 0, 0, 0, 0, 0},
    {"touching the top edge", 100, -16, 1, 1, 0, 0, 0, 0, 0, 0, 0},
    {"touching the bottom edge", 100, 600, 1, 1, 0, 0, 0, 0, 0, 0, 0},
    {"touching with a negative frame", 800, 10, 3, -3, 0, 0, 0, 0, 0, 0, 0},
    {"touching with a frame in range", -16, 10, 3, 2, 2, 0, 0, 0, 0, 0, 0},

    // One pixel further out: rejected, the frame number stays as it was.
    {"rejected beyond the left edge", -17, 10, 1, 1, 1, 0, 0, 0, 0, 0, 0},
    {"rejected beyond the right edge", 801, 10, 1, 1, 1, 0, 0, 0, 0, 0, 0},
    {"rejected beyond the top edge", 100, -17, 1, 1, 1, 0, 0, 0, 0, 0, 0},
    {"rejected beyond the bottom edge", 100, 601, 1, 1, 1, 0, 0, 0, 0, 0, 0},
    {"rejected with a frame far beyond the last", -17, 10, 3, 9, 9, 0, 0, 0, 0, 0, 0},
    {"rejected with a negative frame", 801, 10, 3, -3, -3, 0, 0, 0, 0, 0, 0},

    // Frame choice with three frames in a 48-pixel strip.
    {"frame 1 of 3", 100, 100, 3, 1, 1, 100, 116, 100, 116, 16, 0},
    {"frame 2 of 3", 100, 100, 3, 2, 2, 100, 116, 100, 116, 32, 0},
    {"frame 3 of 3 wraps to 0", 100, 100, 3, 3, 0, 100, 116, 100, 116, 0, 0},
    {"frame 2 of 3 cut at the left edge", -5, 100, 3, 2, 2, 0, 11, 100, 116, 37, 0},
    {"frame 2 of 3 cut at the right edge", 795, 100, 3, 2, 2, 795, 800, 100, 116, 32, 0},
    {"frame 2 of 3 cut at the top edge", 100, -5, 3, 2, 2, 100, 116, 0, 11, 32, 5},
    {"frameCount 0, frame 0", 100, 100, 0, 0, 0, 100, 116, 100, 116, 0, 0},
    {"frameCount 0, frame 5", 100, 100, 0, 5, 0, 100, 116, 100, 116, 0, 0},
    {"frameCount 0, largest frame", 100, 100, 0, INT_MAX, 0, 100, 116, 100, 116, 0, 0},
    {"negative frame draws frame 0", 100, 100, 3, -1, 0, 100, 116, 100, 116, 0, 0},
    {"most negative frame draws frame 0", 100, 100, 3, INT_MIN, 0, 100, 116, 100, 116, 0, 0},
    {"negative frame cut at the left edge", -5, 100, 3, -2, 0, 0, 11, 100, 116, 5, 0},
};

TEST_F(SpriteBlitTest, WholeScreenClipsAndWrapsFrames)
{
    const C_Rect screen{0, 800, 0, 600};
    for (const bool hasAlpha : {false, true})
        for (const DrawCase& drawCase : kScreenCases)
            Check(drawCase, screen, 800, 600, hasAlpha);
}

struct ClipCase
{
    C_Rect clip;
    DrawCase draw;
};

// Clip rectangles the system does not pass: one inside the screen (the frame buffer's
// row length must still come from the buffer, the first pixel from the clipped corner),
// and one reaching beyond the buffer on every side (only clip and buffer together may be
// written). Rejection and frame reset follow the clip rectangle itself.
const ClipCase kClipCases[] = {
    {{100, 200, 50, 120}, {"inside the clip", 150, 80, 3, 2, 2, 150, 166, 80, 96, 32, 0}},
    {{100, 200, 50, 120},
     {"cut at the clip's top left", 90, 40, 3, 0, 0, 100, 106, 50, 56, 10, 10}},
    {{100, 200, 50, 120},
     {"cut at the clip's bottom right", 195, 115, 3, 1, 1, 195, 200, 115, 120, 16, 0}},
    {{100, 200, 50, 120}, {"touching the clip's left", 84, 80, 3, 3, 0, 0, 0, 0, 0, 0, 0}},
    {{100, 200, 50, 120}, {"rejected left of the clip", 83, 80, 3, 3, 3, 0, 0, 0, 0, 0, 0}},
    {{100, 200, 50, 120}, {"touching the clip's right", 200, 80, 3, 3, 0, 0, 0, 0, 0, 0, 0}},
    {{100, 200, 50, 120}, {"rejected right of the clip", 201, 80, 3, 3, 3, 0, 0, 0, 0, 0, 0}},
    {{100, 200, 50, 120}, {"touching the clip's top", 150, 34, 3, 3, 0, 0, 0, 0, 0, 0, 0}},
    {{100, 200, 50, 120}, {"rejected above the clip", 150, 33, 3, 3, 3, 0, 0, 0, 0, 0, 0}},
    {{100, 200, 50, 120}, {"touching the clip's bottom", 150, 120, 3, 3, 0, 0, 0, 0, 0, 0, 0}},
    {{100, 200, 50, 120}, {"rejected below the clip", 150, 121, 3, 3, 3, 0, 0, 0, 0, 0, 0}},
    {{100, 200, 50, 120}, {"on screen but outside the clip", 0, 0, 3, 3, 3, 0, 0, 0, 0, 0, 0}},

    {{-50, 900, -30, 700}, {"cut at the buffer's top left", -8, -8, 3, 1, 1, 0, 8, 0, 8, 24, 8}},
    {{-50, 900, -30, 700},
     {"cut at the buffer's bottom right", 795, 595, 3, 2, 2, 795, 800, 595, 600, 32, 0}},
    {{-50, 900, -30, 700},
     {"inside the clip, left of the buffer", -40, -20, 3, 3, 0, 0, 0, 0, 0, 0, 0}},
    {{-50, 900, -30, 700},
     {"inside the clip, right of the buffer", 850, 100, 3, 3, 0, 0, 0, 0, 0, 0, 0}},
    {{-50, 900, -30, 700},
     {"inside the clip, below the buffer", 100, 650, 3, 3, 0, 0, 0, 0, 0, 0, 0}},
    {{-50, 900, -30, 700},
     {"touching the clip's left, beyond the buffer", -66, 100, 3, 3, 0, 0, 0, 0, 0, 0, 0}},
    {{-50, 900, -30, 700}, {"rejected left of the clip", -67, 100, 3, 3, 3, 0, 0, 0, 0, 0, 0}},
    {{-50, 900, -30, 700}, {"rejected right of the clip", 901, 100, 3, 3, 3, 0, 0, 0, 0, 0, 0}},
};

TEST_F(SpriteBlitTest, OtherClipRectanglesWriteOnlyInsideClipAndBuffer)
{
    for (const bool hasAlpha : {false, true})
        for (const ClipCase& clipCase : kClipCases)
            Check(clipCase.draw, clipCase.clip, 800, 600, hasAlpha);
}

// A kit may open a smaller screen than asked for; the system's clip then still covers
// the full 800 x 600 and the buffer's own size must bound the writes.
TEST_F(SpriteBlitTest, ClipLargerThanASmallBufferStaysInTheBuffer)
{
    const C_Rect clip{0, 800, 0, 600};
    const DrawCase cases[] = {
        {"cut at the buffer's right edge", 30, 5, 1, 0, 0, 30, 40, 5, 21, 0, 0},
        {"cut at the buffer's bottom right", 35, 25, 1, 0, 0, 35, 40, 25, 30, 0, 0},
        {"right of the buffer", 100, 5, 1, 0, 0, 0, 0, 0, 0, 0, 0},
        {"below the buffer", 5, 100, 1, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const bool hasAlpha : {false, true})
        for (const DrawCase& drawCase : cases)
            Check(drawCase, clip, 40, 30, hasAlpha);
}
}
