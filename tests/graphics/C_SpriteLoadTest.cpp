// C_Graphics::AddSprite on real PNG files, decoded by the kit's real decoder: the
// indices handed back, the message box after a failure, the refusal of an image too
// small for its frames, and the B, G, R, A bytes that each PNG colour type arrives as.

#include "graphics/C_Graphics.h"
#include "graphics/C_Sprite.h"
#include "kit/KitLog.h"
#include "tests/support/KitFixture.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/PngWriter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// B, G, R, A pixels of a test image; each pixel differs from its neighbours in every
// channel, and alpha takes 0, 255 and partial values.
Bytes TestImage(int width, int height, int seed)
{
    // Bytes go in row by row, B, G, R, A, the layout SamePixels walks. The seed shifts every
    // channel, so images with different seeds cannot be confused.
    Bytes bgra;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
        {
            // The casts keep each sum modulo 256. With seed 1, column 15 and row 15 give B 91, G
            // 213, R 232 and, from 30 * 29 + 1 = 871, A 103.
            bgra.push_back(static_cast<std::uint8_t>(column * 6 + seed));
            bgra.push_back(static_cast<std::uint8_t>(row * 14 + seed * 3));
            bgra.push_back(static_cast<std::uint8_t>(column * row + seed * 7));
            bgra.push_back(static_cast<std::uint8_t>((column + row) * 29 + seed));
        }
    return bgra;
}

::testing::AssertionResult SamePixels(const Bytes& expected, const std::uint8_t* got,
                                      int width)
{
    // The size of expected sets how much is compared: got is a bare pointer and must reach at
    // least as many bytes, and expected must hold whole groups of four. width serves the messages
    // alone.
    int differences = 0;
    std::ostringstream out;
    for (std::size_t i = 0; i < expected.size(); i += 4)
    {
        bool same = true;
        for (std::size_t channel = 0; channel < 4; ++channel)
            same = same && expected[i + channel] == got[i + channel];
        if (same)
            continue;
        // Every differing pixel is counted but just the first eight are described, as a shifted
        // 800 x 600 screen would otherwise flood the output.
        if (differences < 8)
        {
            // Byte offset 140 is pixel 35; in an image 16 wide that prints as (3, 2), column
            // before row.
            const std::size_t pixel = i / 4;
            // int{...} makes the stream print numbers; a std::uint8_t would be written as a
            // character.
            out << "\n  pixel (" << pixel % static_cast<std::size_t>(width) << ", "
                << pixel / static_cast<std::size_t>(width) << "): expected B,G,R,A "
                << int{expected[i]} << "," << int{expected[i + 1]} << "," << int{expected[i + 2]}
                << "," << int{expected[i + 3]} << ", got " << int{got[i]} << "," << int{got[i + 1]}
                << "," << int{got[i + 2]} << "," << int{got[i + 3]};
        }
        ++differences;
    }
    if (differences == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differences << " pixels differ:" << out.str();
}

// Looks for part as a case-sensitive substring of each recorded entry, so the rest of an entry's
// wording is free to change.
bool LogMentions(const std::string& part)
{
    for (const std::string& entry : LogRecorder::Entries())
        if (entry.find(part) != std::string::npos)
            return true;
    return false;
}

std::string LogText()
{
    std::string text;
    for (const std::string& entry : LogRecorder::Entries())
        text += "\n  " + entry;
    return text;
}

// Each test runs in a fresh temporary folder, so that bare file names are resolved
// there, as the system's "enemyBullet.png" is resolved in its working folder.
class SpriteLoadTest : public KitFixture
{
protected:
    void SetUp() override
    {
        // The base fixture must be set up by hand, as this override replaces its SetUp. The folder
        // is entered before a test writes or loads a bare file name.
        KitFixture::SetUp();
        folder.Enter();
        C_Graphics::Create(800, 600);
        graphics = C_Graphics::GetInstance();
    }

    void WriteImage(const std::string& name, int width, int height, const Bytes& bgra)
    {
        // A fatal assertion leaves just this helper: after a failed write the calling test goes
        // on, already marked as failed.
        ASSERT_TRUE(PngWriter::WriteBgra(name, width, height, bgra)) << name;
    }

    TempFolder folder{"flock-sprite-load"};
    C_Graphics* graphics = nullptr;
};

TEST_F(SpriteLoadTest, TwoGoodLoadsHandBackZeroAndOneAroundAFailedOne)
{
    const Bytes first = TestImage(16, 16, 1);
    const Bytes second = TestImage(32, 16, 2);
    WriteImage("enemyBullet.png", 16, 16, first);
    WriteImage("second.png", 32, 16, second);

    int index = -7;
    ASSERT_TRUE(graphics->AddSprite("enemyBullet.png", index, 0, 16, 16, true));
    EXPECT_EQ(index, 0);

    // index still holds 0 from the first load, so the next two checks show that a failure neither
    // resets it nor moves it on.
    EXPECT_FALSE(graphics->AddSprite("missing.png", index, 0, 16, 16, true));
    EXPECT_EQ(index, 0) << "a failed load hands back nothing";
    EXPECT_EQ(graphics->sprites.size(), 1u) << "a failed load adds nothing";

    // Two frames of 16 side by side need 32 columns, which this image fills exactly. The last
    // argument is false here and true above, so both values are seen to reach hasAlpha.
    ASSERT_TRUE(graphics->AddSprite("second.png", index, 2, 16, 16, false));
    EXPECT_EQ(index, 1) << "the failed load consumed no index";
    ASSERT_EQ(graphics->sprites.size(), 2u);

    const C_Sprite& bullet = *graphics->sprites[0];
    EXPECT_EQ(bullet.textureWidth, 16);
    EXPECT_EQ(bullet.textureHeight, 16);
    EXPECT_EQ(bullet.frameCount, 0);
    EXPECT_TRUE(bullet.hasAlpha);
    EXPECT_TRUE(SamePixels(first, bullet.pixels.get(), 16));

    const C_Sprite& strip = *graphics->sprites[1];
    EXPECT_EQ(strip.textureWidth, 32);
    EXPECT_EQ(strip.textureHeight, 16);
    EXPECT_EQ(strip.frameCount, 2);
    EXPECT_EQ(strip.frameWidth, 16);
    EXPECT_EQ(strip.frameHeight, 16);
    EXPECT_FALSE(strip.hasAlpha);
    // All four bytes are compared, so the file's alpha must be kept even when hasAlpha is false.
    EXPECT_TRUE(SamePixels(second, strip.pixels.get(), 32));
    EXPECT_EQ(kit.MessageCalls().size(), 1u);
}

TEST_F(SpriteLoadTest, MissingFileShowsOneTextureLoadErrorBox)
{
    int index = 41;
    EXPECT_FALSE(graphics->AddSprite("enemyBullet.png", index, 0, 16, 16, true));
    EXPECT_EQ(index, 41) << "the caller's index keeps its earlier value";
    EXPECT_TRUE(graphics->sprites.empty());

    ASSERT_EQ(kit.MessageCalls().size(), 1u);
    const HeadlessCore::MessageCall& box = kit.MessageCalls()[0];
    EXPECT_EQ(box.text, "\nLoad error with texture:\nenemyBullet.png");
    EXPECT_EQ(box.title, "Texture Load Error");
    EXPECT_EQ(box.buttons, 0);
    EXPECT_TRUE(LogMentions("enemyBullet.png")) << "the kit's log:" << LogText();
}

// One row of the geometry test. name also becomes the file name, so it must be valid in one;
// reason is read for refused rows and stays empty for the others.
struct GeometryCase
{
    const char* name;
    int imageWidth;
    int imageHeight;
    int frameCount;
    int frameWidth;
    int frameHeight;
    bool accepted;
    // Part of the log entry that says why an image was refused.
    const char* reason;
};

// Lets SCOPED_TRACE stream a whole row, so a failure inside the loop names it, as in "one column
// short (15 x 16 image, 0 frames of 16 x 16)".
std::ostream& operator<<(std::ostream& out, const GeometryCase& geometry)
{
    return out << geometry.name << " (" << geometry.imageWidth << " x " << geometry.imageHeight
               << " image, " << geometry.frameCount << " frames of " << geometry.frameWidth
               << " x " << geometry.frameHeight << ")";
}

// An image that cannot hold every frame that may be drawn is refused like a failed load,
// so that no draw can read outside it; the exact fits are accepted.
TEST_F(SpriteLoadTest, ImageTooSmallForItsFramesIsRefusedLikeAFailedLoad)
{
    // Frames lie side by side, so three frames of 16 need 48 columns: 40 and 47 are refused, 48 is
    // taken. A frameCount of 0 still needs room for one frame. Zero and negative values have their
    // own reason, as 1 * 0 = 0 columns would pass a plain size comparison.
    const GeometryCase cases[] = {
        {"one column short", 15, 16, 0, 16, 16, false, "smaller than its frames"},
        {"one row short", 16, 15, 0, 16, 16, false, "smaller than its frames"},
        {"one frame of three short", 40, 16, 3, 16, 16, false, "smaller than its frames"},
        {"one column of three frames short", 47, 16, 3, 16, 16, false,
         "smaller than its frames"},
        {"one row short of one frame", 16, 15, 1, 16, 16, false, "smaller than its frames"},
        {"zero frame width", 16, 16, 1, 0, 16, false, "not positive"},
        {"negative frame height", 16, 16, 1, 16, -1, false, "not positive"},
        {"negative frame count", 16, 16, -1, 16, 16, false, "not positive"},
        {"exact fit, frameCount 0", 16, 16, 0, 16, 16, true, ""},
        {"exact fit, one frame", 16, 16, 1, 16, 16, true, ""},
        {"exact fit, three frames", 48, 16, 3, 16, 16, true, ""},
        {"larger than the frames", 40, 17, 0, 16, 16, true, ""},
    };
    // 100 is no index a load here hands back, so the eight refused rows that come first must leave
    // it untouched; the four accepted rows then give 0 to 3.
    int expectedIndex = 100;
    int expectedMessages = 0;
    int index = expectedIndex;
    for (const GeometryCase& geometry : cases)
    {
        SCOPED_TRACE(::testing::Message() << geometry);
        // Without this an earlier row's "smaller than its frames" would satisfy the check for a
        // later one. Message boxes are not cleared, hence the running count.
        LogRecorder::Clear();
        const std::string name = std::string(geometry.name) + ".png";
        WriteImage(name, geometry.imageWidth, geometry.imageHeight,
                   TestImage(geometry.imageWidth, geometry.imageHeight, 3));
        const std::size_t spritesBefore = graphics->sprites.size();

        const bool added = graphics->AddSprite(name.c_str(), index, geometry.frameCount,
                                               geometry.frameWidth, geometry.frameHeight, true);
        EXPECT_EQ(added, geometry.accepted);
        if (geometry.accepted)
        {
            expectedIndex = static_cast<int>(spritesBefore);
            EXPECT_EQ(graphics->sprites.size(), spritesBefore + 1);
        }
        else
        {
            ++expectedMessages;
            EXPECT_EQ(graphics->sprites.size(), spritesBefore);
            EXPECT_TRUE(LogMentions(geometry.reason)) << "the kit's log:" << LogText();
        }
        EXPECT_EQ(index, expectedIndex);
        // Checked for accepted rows too, which must add no box, and fatal because back() below
        // needs a box to exist.
        ASSERT_EQ(kit.MessageCalls().size(), static_cast<std::size_t>(expectedMessages));
        if (!geometry.accepted)
        {
            EXPECT_EQ(kit.MessageCalls().back().text, "\nLoad error with texture:\n" + name);
            EXPECT_EQ(kit.MessageCalls().back().title, "Texture Load Error");
            EXPECT_EQ(kit.MessageCalls().back().buttons, 0);
        }
    }
}

// A wider and taller image than the frame: rows of the image are 40 pixels long, and
// only its top-left 16 x 16 reach the screen.
TEST_F(SpriteLoadTest, LargerImageLoadsAndItsFirstFrameIsDrawn)
{
    const Bytes image = TestImage(40, 17, 4);
    WriteImage("wide.png", 40, 17, image);
    int index = 0;
    ASSERT_TRUE(graphics->AddSprite("wide.png", index, 0, 16, 16, false));

    // Four bytes per pixel for the 800 x 600 screen given to C_Graphics::Create. The 0x5A fill
    // makes a write outside the drawn frame show up as a difference.
    Bytes screen(800 * 600 * 4, 0x5A);
    graphics->screen = screen.data();
    int frame = 0;
    graphics->DrawSprite(index, 10, 20, C_Rect{0, 800, 0, 600}, frame);

    Bytes expected(800 * 600 * 4, 0x5A);
    // Source rows are 40 * 4 = 160 bytes apart, screen rows 800 * 4 = 3200. Row 1 of the frame is
    // read from byte 160 and expected at byte (21 * 800 + 10) * 4 = 67240; stepping through the
    // source by the frame's 64 bytes would fail from that row on.
    for (std::size_t row = 0; row < 16; ++row)
        for (std::size_t byte = 0; byte < 16 * 4; ++byte)
            expected[((20 + row) * 800 + 10) * 4 + byte] = image[row * 40 * 4 + byte];
    EXPECT_TRUE(SamePixels(expected, screen.data(), 800));
}

// One PNG layout and the pixels it must decode to. samples holds the packed bytes of both rows,
// palette holds R, G, B triples and transparency one alpha per palette entry, from entry 0 on; the
// last two are empty where they do not apply.
struct ColourCase
{
    const char* name;
    PngWriter::ColourType type;
    int bitDepth;
    Bytes samples;
    Bytes palette;
    Bytes transparency;
    Bytes expected;  // B, G, R, A of the 4 x 2 pixels
};

// 16-bit samples as big-endian pairs with the high byte k and the low byte 0x80: k is the
// 8-bit value whether a decoder drops the low byte or rounds.
Bytes Wide(std::initializer_list<std::uint8_t> highBytes)
{
    // For 17 the pair is 0x1180 = 4480: its high byte is 17, and 4480 / 257 = 17.4 rounds to 17
    // too. At the top, 0xFF80 / 257 = 254.51 still rounds up to 255.
    Bytes samples;
    for (const std::uint8_t high : highBytes)
    {
        samples.push_back(high);
        samples.push_back(0x80);
    }
    return samples;
}

TEST_F(SpriteLoadTest, EveryPngColourTypeArrivesAsBgraBytes)
{
    using Type = PngWriter::ColourType;
    // Red, green, blue and 10, 20, 30. The last entry shows the channel order, as it must arrive
    // as 30, 20, 10.
    const Bytes palette = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30};
    // Samples narrower than a byte are packed from the high bits, and each row starts a new byte:
    // 0xA0 is 1010 and four unused bits, giving 255, 0, 255, 0, while 0x01 at 4 bits is entries 0
    // and 1. A transparency list shorter than the palette leaves the remaining entries at 255, so
    // {0, 128} touches entries 0 and 1 alone.
    const ColourCase cases[] = {
        {"grey 8-bit", Type::Grey, 8, {0, 1, 17, 64, 128, 200, 254, 255}, {}, {},
         {0, 0, 0, 255, 1, 1, 1, 255, 17, 17, 17, 255, 64, 64, 64, 255,
          128, 128, 128, 255, 200, 200, 200, 255, 254, 254, 254, 255, 255, 255, 255, 255}},
        {"grey 1-bit", Type::Grey, 1, {0xA0, 0x50}, {}, {},
         {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255,
          0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
        {"grey 16-bit", Type::Grey, 16, Wide({0, 1, 17, 64, 128, 200, 254, 255}), {}, {},
         {0, 0, 0, 255, 1, 1, 1, 255, 17, 17, 17, 255, 64, 64, 64, 255,
          128, 128, 128, 255, 200, 200, 200, 255, 254, 254, 254, 255, 255, 255, 255, 255}},
        {"grey and alpha 8-bit", Type::GreyAlpha, 8,
         {10, 0, 20, 128, 30, 255, 40, 1, 200, 254, 255, 255, 0, 255, 128, 64}, {}, {},
         {10, 10, 10, 0, 20, 20, 20, 128, 30, 30, 30, 255, 40, 40, 40, 1,
          200, 200, 200, 254, 255, 255, 255, 255, 0, 0, 0, 255, 128, 128, 128, 64}},
        {"palette without transparency", Type::Palette, 8, {0, 1, 2, 3, 3, 2, 1, 0}, palette, {},
         {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 30, 20, 10, 255,
          30, 20, 10, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255}},
        {"palette with transparent and translucent entries", Type::Palette, 8,
         {0, 1, 2, 3, 3, 2, 1, 0}, palette, {0, 128},
         {0, 0, 255, 0, 0, 255, 0, 128, 255, 0, 0, 255, 30, 20, 10, 255,
          30, 20, 10, 255, 255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0}},
        {"palette with one transparent entry", Type::Palette, 8, {0, 1, 2, 3, 3, 2, 1, 0},
         palette, {255, 0},
         {0, 0, 255, 255, 0, 255, 0, 0, 255, 0, 0, 255, 30, 20, 10, 255,
          30, 20, 10, 255, 255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 255}},
        {"palette 4-bit", Type::Palette, 4, {0x01, 0x23, 0x32, 0x10}, palette, {},
         {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 30, 20, 10, 255,
          30, 20, 10, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255}},
        {"RGB 8-bit", Type::Rgb, 8,
         {1, 2, 3, 4, 5, 6, 250, 251, 252, 0, 0, 0, 255, 255, 255, 9, 128, 77,
          100, 0, 200, 33, 66, 99},
         {}, {},
         {3, 2, 1, 255, 6, 5, 4, 255, 252, 251, 250, 255, 0, 0, 0, 255,
          255, 255, 255, 255, 77, 128, 9, 255, 200, 0, 100, 255, 99, 66, 33, 255}},
        {"RGBA 8-bit", Type::Rgba, 8,
         {1, 2, 3, 0, 4, 5, 6, 255, 7, 8, 9, 128, 250, 251, 252, 1,
          0, 0, 0, 254, 255, 255, 255, 0, 9, 128, 77, 64, 33, 66, 99, 200},
         {}, {},
         {3, 2, 1, 0, 6, 5, 4, 255, 9, 8, 7, 128, 252, 251, 250, 1,
          0, 0, 0, 254, 255, 255, 255, 0, 77, 128, 9, 64, 99, 66, 33, 200}},
        {"RGBA 16-bit", Type::Rgba, 16,
         Wide({1, 2, 3, 0, 4, 5, 6, 255, 7, 8, 9, 128, 250, 251, 252, 1,
               0, 0, 0, 254, 255, 255, 255, 0, 9, 128, 77, 64, 33, 66, 99, 200}),
         {}, {},
         {3, 2, 1, 0, 6, 5, 4, 255, 9, 8, 7, 128, 252, 251, 250, 1,
          0, 0, 0, 254, 255, 255, 255, 0, 77, 128, 9, 64, 99, 66, 33, 200}},
    };
    int index = 0;
    for (const ColourCase& colour : cases)
    {
        SCOPED_TRACE(colour.name);
        const std::string name = std::string(colour.name) + ".png";
        ASSERT_TRUE(PngWriter::Write(name, 4, 2, colour.type, colour.bitDepth, colour.samples,
                                     colour.palette, colour.transparency));
        ASSERT_TRUE(graphics->AddSprite(name.c_str(), index, 1, 4, 2, true))
            << "the kit's log:" << LogText();
        const C_Sprite& sprite = *graphics->sprites[static_cast<std::size_t>(index)];
        // Fatal, because SamePixels reads all 32 expected bytes through a pointer that carries no
        // length.
        ASSERT_EQ(sprite.textureWidth, 4);
        ASSERT_EQ(sprite.textureHeight, 2);
        EXPECT_TRUE(SamePixels(colour.expected, sprite.pixels.get(), 4));
    }
}
}
