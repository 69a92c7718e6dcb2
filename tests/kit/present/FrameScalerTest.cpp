// The frame in a window of any size: placed in its shape with bars, each window pixel
// showing the nearest frame pixel, and rectangles copied one by one making the very
// picture the whole frame makes.

#include "kit/present/FrameScaler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The frame is 4:3, and the expected rectangles in the placement table and the size tested for
// Identity() are worked out from these two numbers, so they change together.
constexpr int kFrameWidth = 800;
constexpr int kFrameHeight = 600;

using Pixels = std::vector<std::uint32_t>;

std::string Describe(const DamageRect& rect)
{
    // Four ints of at most 11 characters and 8 characters of punctuation make 52, plus the
    // terminator, so any rectangle fits.
    char text[64];
    std::snprintf(text, sizeof text, "(%d, %d) %d x %d", rect.x, rect.y, rect.width, rect.height);
    return text;
}

// Every frame pixel a colour of its own.
Pixels PatternFrame()
{
    Pixels frame(static_cast<std::size_t>(kFrameWidth) * kFrameHeight);
    // The product is cut to 32 bits and its top byte then set to ff, so the low 24 bits alone tell
    // pixels apart. An odd multiplier maps different indexes below 2^24 to different low 24 bits,
    // and the frame has 480000 pixels. Pixel 0 is 0xff000000, which still differs from the 0
    // expected in the bars.
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<std::uint32_t>(i * 2654435761u) | 0xff000000u;
    return frame;
}

// A window's pixels in memory, in rows without padding. The fill is a colour the tests choose so
// that a pixel nobody wrote can be recognised.
struct Window
{
    int width;
    int height;
    Pixels pixels;

    Window(int widthValue, int heightValue, std::uint32_t fill)
        : width(widthValue), height(heightValue),
          pixels(static_cast<std::size_t>(widthValue) * static_cast<std::size_t>(heightValue), fill)
    {
    }
    // The pointer goes straight into the vector, so what the scaler writes through it is what At()
    // reads; it holds as long as pixels is not resized.
    std::uint8_t* Bytes() { return reinterpret_cast<std::uint8_t*>(pixels.data()); }
    std::size_t Stride() const { return static_cast<std::size_t>(width) * 4; }
    // There is no range check: x must be below width and y below height, as in the loops that call
    // it.
    std::uint32_t At(int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

const std::uint8_t* Bytes(const Pixels& frame)
{
    return reinterpret_cast<const std::uint8_t*>(frame.data());
}

// Bytes from one frame row to the next: 800 pixels of 4 bytes, 3200.
constexpr std::size_t kFrameStride = kFrameWidth * 4;

struct PlaceCase
{
    int windowWidth;
    int windowHeight;
    DamageRect expected;
};

// The smaller of the two window-to-frame ratios sets the size and the rest is split into bars. For
// 1600 x 1000 the ratios are 2 and 1.667, so the height fills the window, the width is 800 * 1000
// / 600 = 1333, and x is 267 / 2 = 133. An odd leftover pixel goes to the right: 801 x 600 leaves
// x at 0.
TEST(FrameScalerTest, PlacesTheFrameInItsShapeCentredWithBars)
{
    const PlaceCase cases[] = {
        {800, 600, {0, 0, 800, 600}},       {1200, 900, {0, 0, 1200, 900}},
        {1600, 1200, {0, 0, 1600, 1200}},   {1600, 1000, {133, 0, 1333, 1000}},
        {1920, 1080, {240, 0, 1440, 1080}}, {1000, 1000, {0, 125, 1000, 750}},
        {400, 300, {0, 0, 400, 300}},       {801, 600, {0, 0, 800, 600}},
        {3, 1, {1, 0, 1, 1}},
    };
    for (const PlaceCase& each : cases)
    {
        // A new scaler for each case, so that no placement can lean on the one before it.
        FrameScaler scaler;
        scaler.Place(kFrameWidth, kFrameHeight, each.windowWidth, each.windowHeight);
        const DamageRect got = scaler.Frame();
        EXPECT_TRUE(got.x == each.expected.x && got.y == each.expected.y &&
                    got.width == each.expected.width && got.height == each.expected.height)
            << "window " << each.windowWidth << " x " << each.windowHeight << ": expected "
            << Describe(each.expected) << ", got " << Describe(got);
        // Identity needs the window to be exactly the frame's size. At 801 x 600 the frame is also
        // placed unscaled at (0, 0), yet one column of bar remains, so the answer must be false.
        EXPECT_EQ(scaler.Identity(), each.windowWidth == 800 && each.windowHeight == 600)
            << "window " << each.windowWidth << " x " << each.windowHeight;
    }
}

// The sizes cover no scaling, the whole factor 2, the even factor 1.5, uneven factors with bars at
// the sides or above and below, a shrunken frame (533 x 377), and a window one pixel larger each
// way.
const int kWindowSizes[][2] = {{800, 600}, {1200, 900}, {1600, 1200}, {1600, 1000},
                               {1920, 1080}, {1000, 1000}, {533, 377}, {801, 601}};

TEST(FrameScalerTest, EveryWindowPixelShowsTheNearestFramePixelAndTheBarsAreBlack)
{
    const Pixels frame = PatternFrame();
    for (const auto& size : kWindowSizes)
    {
        FrameScaler scaler;
        scaler.Place(kFrameWidth, kFrameHeight, size[0], size[1]);
        // The fill is neither bar black nor opaque like the frame's colours, so a pixel that both
        // ClearBars and Copy leave out is counted as wrong.
        Window window(size[0], size[1], 0x12345678u);
        // Bars and frame are written by separate calls: Copy is given only frame pixels, so the
        // black around them has to come from here.
        scaler.ClearBars(window.Bytes(), window.Stride());
        scaler.Copy(Bytes(frame), kFrameStride, window.Bytes(), window.Stride(),
                    DamageRect{0, 0, kFrameWidth, kFrameHeight});
        const DamageRect placed = scaler.Frame();
        int wrong = 0;
        std::string first;
        for (int y = 0; y < window.height; ++y)
            for (int x = 0; x < window.width; ++x)
            {
                // Bar black is 0 in all four bytes, unlike the opaque colours of the frame.
                std::uint32_t expected = 0;
                if (x >= placed.x && x < placed.x + placed.width && y >= placed.y &&
                    y < placed.y + placed.height)
                {
                    // The frame pixel whose square holds the window pixel's top left corner.
                    const double frameX = (x - placed.x) * double(kFrameWidth) / placed.width;
                    const double frameY = (y - placed.y) * double(kFrameHeight) / placed.height;
                    // Truncating picks the pixel: in a frame placed 1200 wide, x = 4 gives 2.67
                    // and so column 2. The 1e-9 guards a whole quotient against landing just below
                    // its number. It cannot push another one up, because a quotient that is not
                    // whole lies at least 1 / 1600 below the next whole number here.
                    expected = frame[static_cast<std::size_t>(frameY + 1e-9) * kFrameWidth +
                                     static_cast<std::size_t>(frameX + 1e-9)];
                }
                // The count rises only on a mismatch, since && stops before wrong++ otherwise, and
                // only the first mismatch is described.
                if (window.At(x, y) != expected && wrong++ == 0)
                    first = Describe(DamageRect{x, y, 1, 1});
            }
        EXPECT_EQ(wrong, 0) << "window " << size[0] << " x " << size[1]
                            << ": expected every pixel the nearest frame pixel or bar black, got "
                            << wrong << " wrong, the first at " << first;
    }
}

TEST(FrameScalerTest, AWholeFactorShowsEachFramePixelAsAnEqualSquare)
{
    const Pixels frame = PatternFrame();
    FrameScaler scaler;
    scaler.Place(kFrameWidth, kFrameHeight, 1600, 1200);
    // No bars exist at this size, so ClearBars is not called, and a pixel left at 0 would differ
    // from every opaque frame pixel.
    Window window(1600, 1200, 0);
    scaler.Copy(Bytes(frame), kFrameStride, window.Bytes(), window.Stride(),
                DamageRect{0, 0, kFrameWidth, kFrameHeight});
    int wrong = 0;
    // Integer halves give the source: window columns 0 and 1 show frame column 0, and columns 1598
    // and 1599 show column 799.
    for (int y = 0; y < 1200; ++y)
        for (int x = 0; x < 1600; ++x)
            wrong += window.At(x, y) != frame[static_cast<std::size_t>(y / 2) * kFrameWidth +
                                              static_cast<std::size_t>(x / 2)];
    EXPECT_EQ(wrong, 0) << "expected every frame pixel as a 2 x 2 square, got " << wrong
                        << " pixels otherwise";
    EXPECT_DOUBLE_EQ(scaler.Scale(), 2.0);
}

// A window no copy has written yet: a colour no frame pixel has (theirs are opaque).
constexpr std::uint32_t kUnwritten = 0x01010101u;

// A placed scaler with the picture one whole copy makes, the reference for copies by parts. The
// bars are not cleared, so they keep kUnwritten, as they must in the windows compared with it.
struct Scaled
{
    FrameScaler scaler;
    Window whole;

    Scaled(const Pixels& frame, int windowWidth, int windowHeight)
        : whole(windowWidth, windowHeight, kUnwritten)
    {
        // The placement has to come before the copy, which depends on it for where and how large
        // the frame is shown.
        scaler.Place(kFrameWidth, kFrameHeight, windowWidth, windowHeight);
        scaler.Copy(Bytes(frame), kFrameStride, whole.Bytes(), whole.Stride(),
                    DamageRect{0, 0, kFrameWidth, kFrameHeight});
    }
};

TEST(FrameScalerTest, ARectangleWritesExactlyItsWindowPixelsAsTheWholeCopyDoes)
{
    const Pixels frame = PatternFrame();
    // Odd sizes and places, at the frame's edges and past them.
    const DamageRect rects[] = {{0, 0, 17, 23},    {16, 16, 16, 16},  {399, 299, 3, 5},
                                {783, 583, 40, 40}, {-5, 590, 30, 30}, {100, 0, 1, 600},
                                {0, 333, 800, 1}};
    for (const auto& size : kWindowSizes)
    {
        const Scaled scaled(frame, size[0], size[1]);
        // Two of the rectangles overrun the frame and have to be clipped: (783, 583) 40 x 40 has
        // only 17 x 17 pixels inside it, and the one starting at x = -5 keeps columns 0 to 24 and
        // rows 590 to 599.
        for (const DamageRect& rect : rects)
        {
            // A fresh window for each rectangle, since pixels left by an earlier one would count
            // as written outside this one.
            Window piece(size[0], size[1], kUnwritten);
            scaled.scaler.Copy(Bytes(frame), kFrameStride, piece.Bytes(), piece.Stride(), rect);
            // ToWindow and Copy must round edges alike: this rectangle is taken as the exact area
            // the copy above wrote.
            const DamageRect to = scaled.scaler.ToWindow(rect);
            int wrong = 0;
            for (int y = 0; y < size[1]; ++y)
                for (int x = 0; x < size[0]; ++x)
                {
                    const bool inside =
                        x >= to.x && x < to.x + to.width && y >= to.y && y < to.y + to.height;
                    // One comparison catches both mistakes: a pixel left out or wrongly coloured
                    // inside, and a pixel written outside.
                    wrong += piece.At(x, y) != (inside ? scaled.whole.At(x, y) : kUnwritten);
                }
            EXPECT_EQ(wrong, 0) << "window " << size[0] << " x " << size[1] << ", rect "
                                << Describe(rect) << " shown at " << Describe(to)
                                << ": expected the whole copy's pixels there and nothing "
                                   "written elsewhere, got "
                                << wrong << " pixels otherwise";
        }
    }
}

TEST(FrameScalerTest, ATilingOfTheFrameCopiedByRectanglesEqualsTheWholeCopy)
{
    const Pixels frame = PatternFrame();
    for (const auto& size : kWindowSizes)
    {
        const Scaled scaled(frame, size[0], size[1]);
        // The tiles do not divide the frame evenly: the last column starts at 777 and the last row
        // at 580, so both run past the edge and are clipped. At uneven factors a shared edge falls
        // between window pixels, and both neighbours must round it the same way or a gap shows.
        Window tiles(size[0], size[1], kUnwritten);
        // Tiles of 37 x 29: no window pixel is left out between them.
        for (int y = 0; y < kFrameHeight; y += 29)
            for (int x = 0; x < kFrameWidth; x += 37)
                scaled.scaler.Copy(Bytes(frame), kFrameStride, tiles.Bytes(), tiles.Stride(),
                                   DamageRect{x, y, 37, 29});
        // The bars are compared too, so a tile that spilled into them would also fail here.
        EXPECT_TRUE(scaled.whole.pixels == tiles.pixels)
            << "window " << size[0] << " x " << size[1]
            << ": expected the tiles to make the whole copy's picture, they differ";
    }
}

// The trip from window to frame and back may grow a box but not lose any of it. At 1600 x 1200 the
// box (3, 1) 61 x 17 shows frame columns 1 to 31 and rows 0 to 8, which shown again are (2, 0) 62
// x 18.
TEST(FrameScalerTest, AWindowRectangleMapsToTheFramePixelsItShows)
{
    for (const auto& size : kWindowSizes)
    {
        FrameScaler scaler;
        scaler.Place(kFrameWidth, kFrameHeight, size[0], size[1]);
        const DamageRect placed = scaler.Frame();
        // A text's box in window pixels: its frame rectangle, shown again, covers it.
        const DamageRect boxes[] = {{placed.x + 3, placed.y + 1, 61, 17},
                                    {placed.x + placed.width - 10, placed.y + 40, 30, 9},
                                    {placed.x, placed.y, placed.width, placed.height}};
        for (const DamageRect& box : boxes)
        {
            const DamageRect frameRect = scaler.ToFrame(box);
            const DamageRect back = scaler.ToWindow(frameRect);
            // Only the part of a box over the frame can be covered. The second box starts 10
            // pixels before the frame's right edge and is 30 wide, so its last 20 columns are cut
            // off here.
            const int right = std::min(box.x + box.width, placed.x + placed.width);
            const int bottom = std::min(box.y + box.height, placed.y + placed.height);
            EXPECT_TRUE(back.x <= box.x && back.y <= box.y && back.x + back.width >= right &&
                        back.y + back.height >= bottom)
                << "window " << size[0] << " x " << size[1] << ": expected the frame rect "
                << Describe(frameRect) << " to cover " << Describe(box) << " again, got "
                << Describe(back);
            // And no frame column or row more than it needs.
            const DamageRect inner{frameRect.x + 1, frameRect.y + 1, frameRect.width - 2,
                                   frameRect.height - 2};
            // One frame pixel is taken off each side. The check holds as soon as the smaller
            // rectangle falls short of the box on at least one side.
            const DamageRect innerBack = scaler.ToWindow(inner);
            EXPECT_TRUE(innerBack.x > box.x || innerBack.x + innerBack.width < right ||
                        innerBack.y > box.y || innerBack.y + innerBack.height < bottom)
                << "window " << size[0] << " x " << size[1] << ": expected "
                << Describe(frameRect) << " to be the smallest for " << Describe(box);
        }
        // In each of these windows the frame touches two opposite edges, so placed.x or placed.y
        // is 0 and this rectangle has no area; its frame rectangle must be empty as well.
        const DamageRect inBar = scaler.ToFrame(DamageRect{0, 0, placed.x, placed.y});
        EXPECT_TRUE(inBar.width == 0 || inBar.height == 0)
            << "expected nothing of the frame in a bar, got " << Describe(inBar);
    }
}

TEST(FrameScalerTest, TheBarsAreTheWindowOutsideTheFrame)
{
    for (const auto& size : kWindowSizes)
    {
        FrameScaler scaler;
        scaler.Place(kFrameWidth, kFrameHeight, size[0], size[1]);
        // The caller owns the array and gives it room for kMaxBars; only the first count entries
        // are read afterwards.
        DamageRect bars[FrameScaler::kMaxBars];
        const int count = scaler.Bars(bars);
        long long covered = 0;
        for (int index = 0; index < count; ++index)
            covered += static_cast<long long>(bars[index].width) * bars[index].height;
        const DamageRect placed = scaler.Frame();
        // The areas must add up: at 1600 x 1000 the frame takes 1333 * 1000 pixels, which leaves
        // 267000 for the bars out of 1600000.
        EXPECT_EQ(covered + static_cast<long long>(placed.width) * placed.height,
                  static_cast<long long>(size[0]) * size[1])
            << "window " << size[0] << " x " << size[1]
            << ": expected the bars and the frame to tile the window";
    }
}
}
