// The graphics object's single instance, the clearing of the frame buffer on both
// of its paths, and texts handed to the kit.

#include "graphics/C_Graphics.h"
#include "tests/support/KitFixture.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using GraphicsTest = KitFixture;

// The colour record that DrawText builds is the kit's four bytes in memory order.
static_assert(sizeof(KitColour) == 4);
static_assert(offsetof(KitColour, blue) == 0 && offsetof(KitColour, green) == 1 &&
              offsetof(KitColour, red) == 2 && offsetof(KitColour, alpha) == 3);

// Checking the size as well as the pointer rules out a second Create that keeps the object but
// resizes it to 640 by 480.
TEST_F(GraphicsTest, SecondCreateKeepsTheFirstInstanceAndItsSize)
{
    C_Graphics::Create(800, 600);
    C_Graphics* first = C_Graphics::GetInstance();
    ASSERT_NE(first, nullptr);
    C_Graphics::Create(640, 480);
    EXPECT_EQ(C_Graphics::GetInstance(), first);
    EXPECT_EQ(first->width, 800);
    EXPECT_EQ(first->height, 600);
}

TEST_F(GraphicsTest, NewInstanceHasNoScreenAndNoSprites)
{
    // Holds only if no instance from an earlier test is still alive.
    EXPECT_EQ(C_Graphics::GetInstance(), nullptr);
    C_Graphics::Create(800, 600);
    C_Graphics* graphics = C_Graphics::GetInstance();
    ASSERT_NE(graphics, nullptr);
    EXPECT_EQ(graphics->screen, nullptr);
    EXPECT_TRUE(graphics->sprites.empty());
}

TEST_F(GraphicsTest, DestroyingTheInstanceClearsGetInstance)
{
    C_Graphics::Create(800, 600);
    // Deletes the object directly instead of calling Destroy(), so the destructor itself must
    // reset the stored instance. Otherwise GetInstance() would return a dangling pointer and the
    // next Create would take it for a living instance.
    delete C_Graphics::GetInstance();
    EXPECT_EQ(C_Graphics::GetInstance(), nullptr);

    // A later Create makes a new instance with the new size.
    C_Graphics::Create(320, 200);
    ASSERT_NE(C_Graphics::GetInstance(), nullptr);
    EXPECT_EQ(C_Graphics::GetInstance()->width, 320);
    C_Graphics::Destroy();
    EXPECT_EQ(C_Graphics::GetInstance(), nullptr);
}

struct ClearCase
{
    const char* name;
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    // The pixel in memory order.
    std::uint8_t bytes[4];
};

// Test names carry the case name; the printed value is the same name.
void PrintTo(const ClearCase& c, std::ostream* out)
{
    *out << c.name;
}

// Adds the parameter through WithParamInterface because the fixture already brings the
// ::testing::Test base; TestWithParam would bring a second one.
class ClearScreen : public GraphicsTest, public ::testing::WithParamInterface<ClearCase>
{
};

// A frame buffer that is not square, filled with a pattern in which no pixel repeats
// its neighbour, with a guard after its end.
TEST_P(ClearScreen, SetsEveryPixelAndNothingBeyond)
{
    // 37 by 11 is 407 pixels, or 1628 bytes. Both the row length and the total are odd, so a clear
    // that writes several pixels at a time must also handle a remainder.
    constexpr int kWidth = 37;
    constexpr int kHeight = 11;
    constexpr std::size_t kBytes = std::size_t{kWidth} * kHeight * 4;
    constexpr std::size_t kGuard = 64;
    std::vector<std::uint8_t> buffer(kBytes + kGuard, 0xEE);
    for (std::size_t i = 0; i < kBytes; ++i)
        buffer[i] = static_cast<std::uint8_t>(i * 7 + 3);

    C_Graphics::Create(kWidth, kHeight);
    C_Graphics* graphics = C_Graphics::GetInstance();
    graphics->screen = buffer.data();
    const ClearCase& c = GetParam();
    graphics->ClearScreen(c.red, c.green, c.blue);

    int mismatches = 0;
    // Stops after five mismatches, so a failing clear does not print a line for each of the 1628
    // bytes.
    for (std::size_t i = 0; i < kBytes && mismatches < 5; ++i)
    {
        if (buffer[i] != c.bytes[i % 4])
        {
            ++mismatches;
            ADD_FAILURE() << "pixel " << i / 4 << " (column " << (i / 4) % kWidth << ", row "
                          << (i / 4) / kWidth << ") byte " << i % 4 << ": expected "
                          << int{c.bytes[i % 4]} << ", got " << int{buffer[i]};
        }
    }
    // The guard still holds 0xEE unless the clear ran past the end; the first changed byte ends
    // the test.
    for (std::size_t i = kBytes; i < buffer.size(); ++i)
        ASSERT_EQ(buffer[i], 0xEE) << "byte " << i - kBytes << " after the frame buffer written";
}

// The expected fourth byte depends on the colour. When red, green and blue are equal it has their
// value, so grey 10 gives {10, 10, 10, 10}; otherwise it is 255. TwoEqual, with 9, 9, 0, shows
// that two equal components are not enough: it expects {0, 9, 9, 255}. White fits both rules and
// cannot tell them apart.
INSTANTIATE_TEST_SUITE_P(Colours, ClearScreen,
                         ::testing::Values(ClearCase{"Black", 0, 0, 0, {0, 0, 0, 0}},
                                           ClearCase{"Grey", 10, 10, 10, {10, 10, 10, 10}},
                                           ClearCase{"White", 255, 255, 255, {255, 255, 255, 255}},
                                           ClearCase{"Blue", 0, 0, 255, {255, 0, 0, 255}},
                                           ClearCase{"Red", 255, 0, 0, {0, 0, 255, 255}},
                                           ClearCase{"Green", 0, 255, 0, {0, 255, 0, 255}},
                                           ClearCase{"Mixed", 1, 2, 3, {3, 2, 1, 255}},
                                           ClearCase{"TwoEqual", 9, 9, 0, {0, 9, 9, 255}}),
                         [](const ::testing::TestParamInfo<ClearCase>& testCase)
                         { return std::string(testCase.param.name); });

TEST_F(GraphicsTest, ClearScreenCoversTheKitFrameBuffer)
{
    C_Graphics::Create(800, 600);
    C_Graphics* graphics = C_Graphics::GetInstance();
    ASSERT_TRUE(kit.Initialise(&graphics->width, &graphics->height, false, 3, 3, 3));
    // The clear writes straight into the kit's own buffer, which is then read back through
    // FrameBuffer(). The pointer is fetched after Initialise has succeeded.
    graphics->screen = kit.GetScreenPointer();
    graphics->ClearScreen(0, 0, 255);
    const std::vector<std::uint8_t>& buffer = kit.FrameBuffer();
    // The loop below takes its bound from the buffer, so without this check an empty or short
    // buffer would pass.
    ASSERT_EQ(buffer.size(), std::size_t{800} * 600 * 4);
    const std::uint8_t expected[4] = {255, 0, 0, 255};
    for (std::size_t i = 0; i < buffer.size(); ++i)
        ASSERT_EQ(buffer[i], expected[i % 4]) << "byte " << i;
}

struct TextCase
{
    const char* name;
    int x;
    int y;
    const char* text;
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    std::uint8_t alpha;
    // The colour record in memory order: blue, green, red, alpha.
    std::uint8_t bytes[4];
};

void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << c.name;
}

class DrawText : public GraphicsTest, public ::testing::WithParamInterface<TextCase>
{
};

TEST_P(DrawText, HandsTheKitTheColourRecordAndTheText)
{
    const TextCase& c = GetParam();
    C_Graphics::Create(800, 600);
    C_Graphics::GetInstance()->DrawText(c.x, c.y, c.text, c.red, c.green, c.blue, c.alpha);

    // Must stop the test on failure, since the next line takes the first element. It also catches
    // a text handed over twice.
    ASSERT_EQ(kit.TextCalls().size(), 1u);
    const HeadlessCore::TextCall& call = kit.TextCalls()[0];
    EXPECT_EQ(call.x, c.x);
    EXPECT_EQ(call.y, c.y);
    EXPECT_EQ(call.text, c.text);
    // Reads the members by name; the static assertions at the top tie those names to their byte
    // positions, so together they fix the memory order.
    const std::uint8_t got[4] = {call.colour.blue, call.colour.green, call.colour.red,
                                 call.colour.alpha};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(int{got[i]}, int{c.bytes[i]}) << "colour byte " << i;
}

// AllDifferent uses four distinct components, so exchanged bytes show: red 1, green 2, blue 3,
// alpha 4 must arrive as {3, 2, 1, 4}. Its position (-3, 700) lies outside the 800 by 600 screen
// and must be passed on unchanged. Transparent has an empty text and alpha 0 and must still reach
// the kit as one call.
INSTANTIATE_TEST_SUITE_P(
    Texts, DrawText,
    ::testing::Values(
        TextCase{"White", 0, 13, "Press Esc to Exit", 255, 255, 255, 255, {255, 255, 255, 255}},
        TextCase{"Red", 5, 7, "red", 255, 0, 0, 255, {0, 0, 255, 255}},
        TextCase{"AllDifferent", -3, 700, "four bytes", 1, 2, 3, 4, {3, 2, 1, 4}},
        TextCase{"Transparent", 799, 599, "", 10, 20, 30, 0, {30, 20, 10, 0}}),
    [](const ::testing::TestParamInfo<TextCase>& testCase)
    { return std::string(testCase.param.name); });
}
