// The SDL core's texts at the frame's scale: a larger scale renders the same text larger
// in proportion, the size goes back with the scale, and a scale that gives the same
// font size asks nothing anew.

#include "kit/sdl/SdlTextRenderer.h"

#include <gtest/gtest.h>

namespace
{
constexpr KitColour kWhite{255, 255, 255, 255};

class SdlTextRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(renderer.Open())
            << "expected the kit's font (scripts/build/setup.sh installs fonts-liberation2), "
               "got none";
    }

    // The rendering's width and height; fails the test when nothing is rendered.
    std::pair<int, int> Size(const char* text)
    {
        SDL_Surface* surface = renderer.Render(text, kWhite);
        EXPECT_NE(surface, nullptr) << "expected \"" << text << "\" rendered";
        if (!surface)
            return {0, 0};
        const std::pair<int, int> size{surface->w, surface->h};
        renderer.Free(surface);
        return size;
    }

    SdlTextRenderer renderer;
};
}

TEST_F(SdlTextRendererTest, TextsGrowWithTheScaleAndComeBackWithIt)
{
    const auto [width, height] = Size("Press Esc to Exit");
    ASSERT_GT(width, 0);

    struct Case
    {
        double scale;
        bool changes;
    };
    // 12 pixels at 1; 18 at 1.5; 1.52 rounds to 18 too; 24 at 2; back to 12.
    const Case cases[] = {{1.0, false}, {1.5, true}, {1.52, false}, {2.0, true}, {1.0, true}};
    for (const Case& each : cases)
    {
        EXPECT_EQ(renderer.SetScale(each.scale), each.changes)
            << "expected the font size " << (each.changes ? "to change" : "to stay") << " at scale "
            << each.scale;
        const auto [scaledWidth, scaledHeight] = Size("Press Esc to Exit");
        // The font's advances round to whole pixels glyph by glyph: a few pixels either way.
        EXPECT_NEAR(scaledWidth, width * each.scale, 3 + width * each.scale * 0.05)
            << "at scale " << each.scale;
        EXPECT_NEAR(scaledHeight, height * each.scale, 2 + height * each.scale * 0.05)
            << "at scale " << each.scale;
    }
}

TEST_F(SdlTextRendererTest, ATinyScaleStillRendersAtOnePixelOrMore)
{
    EXPECT_TRUE(renderer.SetScale(0.01));
    const auto [width, height] = Size("FPS:");
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
}
