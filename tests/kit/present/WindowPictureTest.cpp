// The window picture every core shows its frames through, driven by the shared loop on
// the headless core's memory screen: at the frame's size and at scaled sizes, frames
// found by the search and frames the program reported, the screen the sent rectangles
// make is the frame composed whole, and the check finds a rectangle that was not sent.

#include "kit/headless/HeadlessCore.h"
#include "kit/present/WindowPicture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int kFrameWidth = 80;
constexpr int kFrameHeight = 60;

struct Size
{
    const char* name;
    int width;
    int height;
};

// The frame's size, whole factors, a fraction, and shapes that make bars.
const Size kSizes[] = {
    {"1:1", 80, 60},      {"2:1", 160, 120}, {"3:1", 240, 180}, {"1.5:1", 120, 90},
    {"odd", 123, 77},     {"wide", 200, 60}, {"tall", 80, 150}, {"smaller", 41, 29},
};

// Paints a few rectangles of a frame's worth of change, and says where when reporting.
void ChangeFrame(HeadlessCore& core, std::mt19937& random, bool report)
{
    std::uint8_t* frame = core.GetScreenPointer();
    KitRect rects[3];
    for (KitRect& rect : rects)
    {
        rect.width = 1 + static_cast<int>(random() % 20);
        rect.height = 1 + static_cast<int>(random() % 15);
        rect.x = static_cast<int>(random() % static_cast<unsigned>(kFrameWidth - rect.width));
        rect.y = static_cast<int>(random() % static_cast<unsigned>(kFrameHeight - rect.height));
        const auto shade = static_cast<std::uint8_t>(random());
        for (int row = rect.y; row < rect.y + rect.height; ++row)
            std::memset(frame + (static_cast<std::size_t>(row) * kFrameWidth + static_cast<std::size_t>(rect.x)) * 4,
                        shade, static_cast<std::size_t>(rect.width) * 4);
    }
    if (report)
        core.FrameChanged(rects, 3);
}

// Runs frames on a screen of size, a text moving and changing over them; returns the core
// for inspection.
void RunFrames(HeadlessCore& core, const Size& size, bool report, int frames)
{
    core.SetWindowSize(size.width, size.height);
    core.SetShowFrames(true, true);
    int width = kFrameWidth;
    int height = kFrameHeight;
    ASSERT_TRUE(core.Initialise(&width, &height, false, 3, 3, 3));
    std::mt19937 random(7);
    for (int frame = 0; frame < frames; ++frame)
    {
        ChangeFrame(core, random, report);
        core.RenderText(frame % 40, 10 + frame % 7, KitColour{255, 200, 100, 255},
                        frame % 10 < 5 ? "Hint" : "Other");
        core.RenderText(2, 40, KitColour{255, 255, 255, 255}, "Still");
        ASSERT_TRUE(core.Update());
    }
}

TEST(WindowPicture, TheSentRectanglesMakeTheWholeFrameAtEverySize)
{
    for (const Size& size : kSizes)
    {
        for (const bool report : {false, true})
        {
            SCOPED_TRACE(std::string(size.name) + (report ? ", reported" : ", searched"));
            HeadlessCore core;
            RunFrames(core, size, report, 120);
            const HeadlessScreen& screen = core.Screen();
            EXPECT_EQ(screen.Check().Frames(), 120u);
            EXPECT_EQ(screen.Check().Differing(), 0u) << screen.Figures();
            // Most frames went by rectangles, not whole.
            EXPECT_NE(screen.Figures().find("frames shown whole: 1,"), std::string::npos)
                << screen.Figures();
        }
    }
}

TEST(WindowPicture, EachWindowPixelShowsTheFramePixelItFallsIn)
{
    // At whole factors each frame pixel is an n x n square; the bars are black.
    const Size sizes[] = {{"2:1", 160, 120}, {"3:1 with bars", 300, 180}};
    for (const Size& size : sizes)
    {
        SCOPED_TRACE(size.name);
        HeadlessCore core;
        RunFrames(core, size, false, 5);
        const int factor = size.height / kFrameHeight;
        const int left = (size.width - kFrameWidth * factor) / 2;
        const std::uint8_t* frame = core.GetScreenPointer();
        const std::vector<std::uint8_t>& shown = core.Screen().Shown();
        // Rows below the texts (the lowest stands on rows 40 to 51): only the frame is
        // shown there.
        for (int y = 52 * factor; y < size.height; ++y)
        {
            for (int x = 0; x < size.width; ++x)
            {
                const std::uint8_t* got = &shown[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size.width) + static_cast<std::size_t>(x)) * 4];
                const int frameX = x - left;
                if (frameX < 0 || frameX >= kFrameWidth * factor)
                {
                    ASSERT_EQ(got[0] | got[1] | got[2], 0) << "bar pixel " << x << "," << y;
                    continue;
                }
                const std::uint8_t* want =
                    frame + (static_cast<std::size_t>(y / factor) * kFrameWidth + static_cast<std::size_t>(frameX / factor)) * 4;
                ASSERT_EQ(std::memcmp(got, want, 3), 0) << "pixel " << x << "," << y;
            }
        }
    }
}

// A platform that draws the texts only on the check's frame, never on the screen: the
// check must say so.
class LosingCore final : public HeadlessCore
{
    void DrawText(const PicturePixels& onto, int x, int y, const DamageRect& clip,
                  const KitColour& colour, const char* text) override
    {
        if (onto.pixels != Screen().Shown().data())
            HeadlessCore::DrawText(onto, x, y, clip, colour, text);
    }
};

TEST(WindowPicture, TheCheckFindsATextThatWasNotDrawn)
{
    for (const Size& size : {kSizes[0], kSizes[4]})
    {
        SCOPED_TRACE(size.name);
        LosingCore core;
        RunFrames(core, size, true, 20);
        EXPECT_GT(core.Screen().Check().Differing(), 0u) << core.Screen().Figures();
    }
}

TEST(WindowPicture, TextBoxesCoverTheFramePixelsUnderTheirWindowPixels)
{
    DamagePresenter presenter;
    WindowPicture picture(presenter);
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(kFrameWidth) * kFrameHeight * 4);
    picture.Open(frame.data(), kFrameWidth, kFrameHeight, false);
    presenter.Open(nullptr, "here", "(test)");

    struct Case
    {
        const char* name;
        int windowWidth;
        int windowHeight;
        TextExtent extent;
        DamageRect covers;
        int advance;
    };
    const Case cases[] = {
        // 1 : 1: the text's own box, grown by its margin.
        {"1:1", 80, 60, {30, 12, 2}, {8, 18, 34, 16}, 30},
        // 2 : 1: 60 x 24 window pixels at (20, 40) are frame pixels 10..39 x 20..31; the
        // margin of 2 grows to 4 window pixels, 2 frame pixels.
        {"2:1", 160, 120, {60, 24, 2}, {8, 18, 34, 16}, 30},
        // 2 : 1 with 40 pixels of bars on the left: the same frame pixels.
        {"2:1 bars", 240, 120, {60, 24, 0}, {10, 20, 30, 12}, 30},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> window(static_cast<std::size_t>(c.windowWidth) * static_cast<std::size_t>(c.windowHeight) * 4);
        picture.Begin(PicturePixels{window.data(), static_cast<std::size_t>(c.windowWidth) * 4,
                                    c.windowWidth, c.windowHeight},
                      nullptr);
        const TextBox box = picture.Box(10, 20, c.extent);
        EXPECT_EQ(box.covers.x, c.covers.x);
        EXPECT_EQ(box.covers.y, c.covers.y);
        EXPECT_EQ(box.covers.width, c.covers.width);
        EXPECT_EQ(box.covers.height, c.covers.height);
        EXPECT_EQ(box.advance, c.advance);
        presenter.SettleTexts();
        picture.TextsSettled();
        picture.End();
    }
}

TEST(WindowPicture, ANewWindowSizeIsShownWholeAndSaidOnce)
{
    DamagePresenter presenter;
    WindowPicture picture(presenter);
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(kFrameWidth) * kFrameHeight * 4, 0x40);
    picture.Open(frame.data(), kFrameWidth, kFrameHeight, false);
    presenter.Open(nullptr, "here", "(test)");
    std::vector<std::uint8_t> window(160 * 120 * 4);
    const PicturePixels small{window.data(), 80 * 4, 80, 60};
    const PicturePixels large{window.data(), 160 * 4, 160, 120};
    const struct
    {
        PicturePixels target;
        bool newPlace;
        bool whole;
    } frames[] = {{small, true, true}, {small, false, false}, {large, true, true},
                  {large, false, false}, {small, true, true}};
    for (const auto& step : frames)
    {
        picture.Begin(step.target, nullptr);
        presenter.SettleTexts();
        picture.TextsSettled();
        EXPECT_EQ(picture.NewPlace(), step.newPlace);
        EXPECT_EQ(picture.SendWhole(), step.whole);
        EXPECT_EQ(picture.Scaler().WindowWidth(), step.target.width);
        picture.End();
    }
}
}
