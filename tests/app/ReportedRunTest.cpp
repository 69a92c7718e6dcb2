// The program reporting what it drew: every frame buffer of long runs over six clocks
// is bit for bit the one a whole clear before every frame gives, and the headless
// screen, shown by the reported rectangles and checked against the whole frame after
// every frame, never differs from it. A program that never reports is shown by the
// search, as correctly.

#include "app/C_World.h"
#include "graphics/C_Graphics.h"
#include "tests/support/KitFixture.h"
#include "tests/support/TempFolder.h"
#include "tools/TracingCore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace
{
// A hash of every 8 bytes, cheap enough for thousands of frames of 1.92 MB.
std::uint64_t FrameHash(const std::vector<std::uint8_t>& bytes)
{
    std::uint64_t hash = 0x9e3779b97f4a7c15u;
    for (std::size_t at = 0; at + 8 <= bytes.size(); at += 8)
    {
        std::uint64_t word;
        std::memcpy(&word, &bytes[at], 8);
        hash = (hash ^ word) * 0x100000001b3u;
        hash ^= hash >> 29;
    }
    return hash;
}

// A run whose frame buffer is blackened whole between two frames, so that every frame
// is drawn on the buffer the whole clear leaves.
class WholeClearCore : public TracingCore
{
public:
    bool Update() override
    {
        const bool going = TracingCore::Update();
        if (std::uint8_t* pixels = GetScreenPointer())
            std::memset(pixels, 0, FrameBuffer().size());
        return going;
    }
};

struct Clock
{
    const char* name;
    std::vector<std::uint32_t> times;
};

// Stalls, equal times, steps of one millisecond and gaps of exactly one step.
std::vector<std::uint32_t> UnevenTimes(std::size_t count)
{
    std::mt19937 random(22);
    const std::uint32_t gaps[] = {0, 1, 1, 16, 17, 50, 50, 33, 400, 7};
    std::vector<std::uint32_t> times;
    std::uint32_t now = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        now += gaps[random() % std::size(gaps)];
        times.push_back(now);
    }
    return times;
}

class ReportedRunTest : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        folder.Enter();
        std::filesystem::copy_file(FLOCK_SOURCE_DIR "/assets/enemyBullet.png", "enemyBullet.png");
    }

    // Runs the program over times on core; returns each frame's hash.
    static std::vector<std::uint64_t> Run(TracingCore& core, const std::vector<std::uint32_t>& times)
    {
        core.SetFrameTimes(times);
        core.SetRecordTexts(false);
        std::vector<std::uint64_t> hashes;
        hashes.reserve(times.size());
        core.OnFrame([&](int, const std::vector<std::uint8_t>& pixels) {
            hashes.push_back(FrameHash(pixels));
        });
        EXPECT_EQ(RunKit(core), 0);
        return hashes;
    }

    TempFolder folder{"flock-reported-run"};
};

TEST_F(ReportedRunTest, EveryFrameIsTheWholeClearsAndEveryShownFrameTheWholeFrame)
{
    const std::vector<Clock> clocks{
        {"1 ms", TracingCore::EvenFrameTimes(1, 2000)},
        {"16 ms", TracingCore::EvenFrameTimes(16, 1500)},
        {"17 ms", TracingCore::EvenFrameTimes(17, 1500)},
        {"33 ms", TracingCore::EvenFrameTimes(33, 1500)},
        {"51 ms", TracingCore::EvenFrameTimes(51, 1500)},
        {"uneven", UnevenTimes(2000)},
    };
    for (const Clock& clock : clocks)
    {
        SCOPED_TRACE(std::string("clock ") + clock.name);
        TracingCore reporting;
        reporting.SetShowFrames(true, true);
        const std::vector<std::uint64_t> got = Run(reporting, clock.times);
        const HeadlessScreen& screen = reporting.Screen();
        EXPECT_EQ(screen.Check().Frames(), clock.times.size() + 1);
        EXPECT_EQ(screen.Check().Differing(), 0u) << screen.Figures();
        KitFixture::TearDown();
        KitFixture::SetUp();

        WholeClearCore wholeClear;
        const std::vector<std::uint64_t> expected = Run(wholeClear, clock.times);
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t frame = 0; frame < got.size(); ++frame)
            ASSERT_EQ(got[frame], expected[frame]) << "frame " << frame + 1 << " differs";
        KitFixture::TearDown();
        KitFixture::SetUp();
    }
}

TEST_F(ReportedRunTest, AStillFrameSendsNothingAndTheHintIsDrawnOnce)
{
    TracingCore core;
    core.SetShowFrames(true, true);
    // The clock stands still after 200 ms: the frames after the next step change nowhere.
    std::vector<std::uint32_t> times = TracingCore::EvenFrameTimes(16, 20);
    times.resize(40, times.back());
    int quietFrames = 0;
    int hintDrawings = 0;
    core.OnFrame([&](int frame, const std::vector<std::uint8_t>&) {
        const HeadlessScreen& screen = core.Screen();
        // The frame-rate readout is drawn too; the hint is the program's text.
        for (int text = 0; text < screen.TextsDrawn(); ++text)
            hintDrawings += screen.DrawnText(text) == "Press Esc to Exit" ? 1 : 0;
        if (frame > 25 && !screen.SentWhole() && screen.SentRects().empty())
            ++quietFrames;
    });
    core.SetFrameTimes(times);
    core.SetRecordTexts(false);
    ASSERT_EQ(RunKit(core), 0);
    // OnFrame runs before its frame is shown: it sees frames 25 to 39 as shown.
    EXPECT_EQ(quietFrames, 15) << core.Screen().Figures();
    EXPECT_EQ(hintDrawings, 1) << core.Screen().Figures();
    EXPECT_EQ(core.Screen().Check().Differing(), 0u) << core.Screen().Figures();
}

// A program of its own on the headless core that draws into the frame buffer and never
// reports: its frames are found by the search, and shown right.
TEST_F(ReportedRunTest, AProgramThatNeverReportsIsShownByTheSearch)
{
    kit.SetShowFrames(true, true);
    int width = 200;
    int height = 150;
    ASSERT_TRUE(kit.Initialise(&width, &height, false, 3, 3, 3));
    std::uint8_t* screen = kit.GetScreenPointer();
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int frame = 0; frame < 300; ++frame)
    {
        std::memset(screen, 0, stride * static_cast<std::size_t>(height));
        for (int row = 0; row < 10; ++row)
            std::memset(screen + static_cast<std::size_t>((frame + row) % height) * stride +
                            static_cast<std::size_t>(frame % (width - 10)) * 4,
                        0x80 + frame % 64, 40);
        kit.RenderText(frame % 50, 20, KitColour{255, 255, 255, 255}, frame % 30 < 15 ? "Hint" : "Other");
        kit.Update();
    }
    const HeadlessScreen& shown = kit.Screen();
    EXPECT_EQ(shown.Check().Frames(), 300u);
    EXPECT_EQ(shown.Check().Differing(), 0u) << shown.Figures();
    EXPECT_NE(shown.Figures().find("frames shown whole: 1, by changed rectangles: 299"),
              std::string::npos)
        << shown.Figures();
    EXPECT_NE(shown.Figures().find("frames the program said the changes of: 0"),
              std::string::npos)
        << shown.Figures();
}
}
