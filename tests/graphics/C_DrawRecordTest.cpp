// What the graphics object remembers of its drawing: a clear of the same buffer and
// colour fills only what was drawn, yet leaves the buffer as a whole clear does, and
// each report names every pixel that changed since the last one.

#include "graphics/C_Graphics.h"
#include "tests/support/KitFixture.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Draws a sequence of frames into a small buffer and checks the pixels after each clear and the
// rectangles after each report. A frame is cleared, drawn with sprites, sometimes changed by hand,
// and then reported; the recorder stands in as the kit core and keeps what FrameChanged receives.
// The test holds a copy of the buffer as of the last report and requires every byte that differs
// from it to lie in a reported rectangle. Pixels and draw record carry over from frame to frame,
// so the order of the frames matters.
constexpr int kWidth = 96;
constexpr int kHeight = 64;

// The headless core, with the reports it was given.
class ReportRecorder : public HeadlessCore
{
public:
    void FrameChanged(const KitRect* rects, int count) override
    {
        // Copies the rectangles, so a report stays readable after the caller's array is gone. A
        // count of 0 adds an empty list, which still counts as a report.
        reports.emplace_back(rects, rects + count);
    }
    std::vector<std::vector<KitRect>> reports;
};

struct Draw
{
    int x;
    int y;
};

struct Frame
{
    // Used for red, green and blue alike; with the three equal, the test expects all four bytes of
    // a cleared pixel to hold this value.
    std::uint8_t grey;
    std::vector<Draw> draws;
    // Pixels written by hand and said with MarkDrawn.
    bool markedPixel;
};

// Takes a byte offset, not a pixel index. Offset 4120 is pixel 1030, which is column 70 of row 10
// at 96 pixels to a row.
std::string Where(std::size_t at)
{
    std::string text = "(";
    text += std::to_string((at / 4) % kWidth);
    text += ", ";
    text += std::to_string(at / 4 / kWidth);
    text += ")";
    return text;
}

// The right and bottom edges are exclusive: a rectangle {70, 10, 1, 1} covers pixel (70, 10)
// alone. An empty list covers nothing.
bool Inside(const std::vector<KitRect>& rects, std::size_t at)
{
    const int x = static_cast<int>((at / 4) % kWidth);
    const int y = static_cast<int>(at / 4 / kWidth);
    for (const KitRect& rect : rects)
        if (x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height)
            return true;
    return false;
}

class DrawRecordTest : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        SetKitCore(&recorder);
        C_Graphics::Create(kWidth, kHeight);
        graphics = C_Graphics::GetInstance();
        // 0x33 is neither of the clear values 0 and 7, so the first clear has to write every byte
        // to pass.
        screen.assign(static_cast<std::size_t>(kWidth) * kHeight * 4, 0x33);
        // A raw pointer into the vector: resizing screen after this could leave it dangling.
        graphics->screen = screen.data();
        auto sprite = std::make_unique<C_Sprite>(0, 8, 8, false);
        sprite->textureWidth = 8;
        sprite->textureHeight = 8;
        sprite->pixels = std::make_unique<std::uint8_t[]>(8 * 8 * 4);
        // The bytes run from 128 to 224, so none equals a clear value and a sprite pixel left
        // behind by a clear is noticed.
        for (int i = 0; i < 8 * 8 * 4; ++i)
            sprite->pixels[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0x80 + i % 97);
        graphics->sprites.push_back(std::move(sprite));
    }
    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so the instance does not
        // outlive the buffer it points to.
        C_Graphics::Destroy();
        KitFixture::TearDown();
    }

    ReportRecorder recorder;
    C_Graphics* graphics = nullptr;
    std::vector<std::uint8_t> screen;
};

TEST_F(DrawRecordTest, ClearsLikeAWholeClearAndReportsEveryChange)
{
    const C_Rect clip{0, kWidth, 0, kHeight};
    // Frame 2 repeats frame 1. Frame 3 draws across all four edges, for example at (90, -2), where
    // 90 + 8 passes the width of 96. Frame 5 leaves the sprite in place but changes the grey from
    // 0 to 7, so the surroundings must be reported too.
    const std::vector<Frame> frames{
        {0, {{4, 4}, {20, 10}}, false},
        {0, {{5, 4}, {20, 10}}, false},
        {0, {{5, 4}, {20, 10}}, false},
        {0, {{-3, 60}, {90, -2}, {40, 40}}, true},
        {0, {{40, 40}}, false},
        {7, {{40, 40}}, false},
        {7, {}, false},
        {0, {{1, 1}, {1, 1}, {2, 2}}, false},
    };
    std::vector<std::uint8_t> lastReported = screen;
    bool first = true;
    for (std::size_t index = 0; index < frames.size(); ++index)
    {
        const Frame& frame = frames[index];
        SCOPED_TRACE("frame " + std::to_string(index));
        graphics->ClearScreen(frame.grey, frame.grey, frame.grey);
        for (std::size_t at = 0; at < screen.size(); ++at)
            ASSERT_EQ(screen[at], frame.grey) << "after the clear, byte " << at % 4 << " at "
                                              << Where(at) << ": expected " << int{frame.grey}
                                              << ", got " << int{screen[at]};
        for (const Draw& draw : frame.draws)
        {
            // DrawSprite takes the frame number by reference and may change it, so each draw
            // starts again from 0.
            int number = 0;
            graphics->DrawSprite(0, draw.x, draw.y, clip, number);
        }
        if (frame.markedPixel)
        {
            // Written past DrawSprite, so only MarkDrawn makes it known. The clear of the next
            // frame must remove it although no sprite covered it.
            screen[(10 * kWidth + 70) * 4] = 0xEE;
            graphics->MarkDrawn(KitRect{70, 10, 1, 1});
        }
        graphics->ReportChanges();
        // One report for each frame, even when nothing changed.
        ASSERT_EQ(recorder.reports.size(), index + 1);
        const std::vector<KitRect>& report = recorder.reports.back();
        if (first)
        {
            // With no earlier report to compare with, the first must be a single rectangle over
            // the whole buffer.
            ASSERT_EQ(report.size(), 1u);
            EXPECT_EQ(report[0].width * report[0].height, kWidth * kHeight) << "the first: whole";
        }
        for (std::size_t at = 0; at < screen.size(); ++at)
            ASSERT_TRUE(screen[at] == lastReported[at] || Inside(report, at))
                << "changed at " << Where(at) << " but not reported: expected byte "
                << int{lastReported[at]} << " reported, got " << int{screen[at]};
        lastReported = screen;
        first = false;
    }
    // The repeated frame changed nothing and said so.
    EXPECT_TRUE(recorder.reports[2].empty());
}
}
