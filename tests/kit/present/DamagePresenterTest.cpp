// Showing frames whole or by their changed rectangles: what reaches the screen must be
// what the frame and its texts make, whichever way each frame goes.

#include "kit/present/DamagePresenter.h"

#include "kit/KitLog.h"
#include "tests/support/LogRecorder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Runs DamagePresenter inside a small in-memory core and compares the bytes that reach its screen
// with the frame plus its texts. A frame takes fixed steps: an optional Report, BeginFrame to
// choose a whole or partial copy, AddText for each text, SettleTexts, drawing the texts that
// TextDrawn names, sending, and EndFrame. The presenter, the shown pixels and the screen live on
// between frames, so a rectangle missed in one frame stays visible as a difference.
constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr std::size_t kStride = kWidth * 4;

using Pixels = std::vector<std::uint8_t>;

// Sets all four bytes of each pixel to one value, so a memset per row is enough. Nothing is
// clipped: the rectangle must lie inside the buffer. For {10, 42, 4, 4} the first write is at 42 *
// 640 + 10 * 4 = 26920 and covers 16 bytes.
void Fill(Pixels& pixels, const DamageRect& rect, std::uint8_t value)
{
    for (int row = rect.y; row < rect.y + rect.height; ++row)
        std::memset(&pixels[static_cast<std::size_t>(row) * kStride +
                            static_cast<std::size_t>(rect.x) * 4],
                    value, static_cast<std::size_t>(rect.width) * 4);
}

void CopyRect(const Pixels& from, Pixels& to, const DamageRect& rect)
{
    for (int row = rect.y; row < rect.y + rect.height; ++row)
    {
        // One offset serves both buffers because they share size and stride.
        const std::size_t at =
            static_cast<std::size_t>(row) * kStride + static_cast<std::size_t>(rect.x) * 4;
        std::memcpy(&to[at], &from[at], static_cast<std::size_t>(rect.width) * 4);
    }
}

// The first pixel where got differs from expected, in words; empty when none does.
std::string FirstDifference(const Pixels& expected, const Pixels& got)
{
    // Walks pixel by pixel and turns the offset back into a place: 26920 gives column (26920 %
    // 640) / 4 = 10 and row 26920 / 640 = 42. The second buffer must be at least as long as the
    // first.
    for (std::size_t at = 0; at < expected.size(); at += 4)
    {
        if (std::memcmp(&expected[at], &got[at], 4) != 0)
            return "pixel (" + std::to_string((at % kStride) / 4) + ", " +
                   std::to_string(at / kStride) + "): expected byte " +
                   std::to_string(expected[at]) + ", got " + std::to_string(got[at]);
    }
    return "";
}

// A core in miniature: its frame buffer, the pixels it shows from (a window surface, a
// DIB, a page's copy) and the screen, which gets only what the core sends.
struct MiniCore
{
    // Texts drawn on the shown pixels (SDL, GDI) or only on the screen (a canvas).
    bool textsOnShown = true;
    DamagePresenter presenter;
    Pixels frame = Pixels(kStride * kHeight, 0);
    // Frame, shown and screen start with different bytes, so a pixel never copied or never sent
    // cannot match by chance on the first frame.
    Pixels shown = Pixels(kStride * kHeight, 0x55);
    Pixels screen = Pixels(kStride * kHeight, 0x77);

    // Shows the frame with texts at places, after reporting report when it is given;
    // returns what the screen should hold. Each text is a block of its own byte value.
    Pixels Present(const std::vector<DamageRect>& texts, const char* whyWhole = nullptr,
                   const std::vector<DamageRect>* report = nullptr,
                   std::uint8_t textValue = 0xFF)
    {
        // The report has to arrive before BeginFrame. A null pointer means no report at all, while
        // an empty list is a report that nothing changed.
        if (report)
            presenter.Report(report->data(), static_cast<int>(report->size()));
        if (presenter.BeginFrame(kWidth, kHeight, whyWhole))
            shown = frame;
        else
            presenter.CopyChanged(frame.data(), kStride, shown.data(), kStride);
        // Built from the frame and the texts alone, without asking the presenter, so its choices
        // cannot influence what is expected.
        Pixels expected = frame;
        for (const DamageRect& text : texts)
        {
            Fill(expected, text, textValue);
            // The value also goes to the presenter, so the same words at the same place with
            // another value count as a changed text.
            presenter.AddText(text, textValue, "text", 4);
        }
        // Comes after the last AddText and before the first TextDrawn, since which texts need
        // drawing is asked only once all are known.
        presenter.SettleTexts();
        textsDrawn = 0;
        for (std::size_t index = 0; index < texts.size(); ++index)
        {
            // A text left out here must still be standing from an earlier frame, and the screen
            // comparison shows whether it is.
            if (!presenter.TextDrawn(static_cast<int>(index)))
                continue;
            ++textsDrawn;
            if (textsOnShown)
                Fill(shown, texts[index], textValue);
        }
        sentPixels = 0;
        if (presenter.ShowWhole())
        {
            screen = shown;
            sentPixels = kWidth * kHeight;
        }
        else
            for (int index = 0; index < presenter.Count(); ++index)
            {
                CopyRect(shown, screen, presenter[index]);
                sentPixels += presenter[index].width * presenter[index].height;
            }
        // On a canvas the texts go on last, because pixels sent from the shown copy carry no texts
        // and would cover them.
        if (!textsOnShown)
            for (std::size_t index = 0; index < texts.size(); ++index)
                if (presenter.TextDrawn(static_cast<int>(index)))
                    Fill(screen, texts[index], textValue);
        presenter.EndFrame();
        return expected;
    }

    int textsDrawn = 0;
    int sentPixels = 0;
};

struct Way
{
    // Texts drawn on the shown pixels (SDL, GDI) or only on the screen (a canvas).
    bool textsOnShown;
    // The frame's changes reported, or searched for.
    bool reported;
};

class DamagePresenterTest : public ::testing::TestWithParam<Way>
{
protected:
    // The recorder is shared by the tests, so entries left by an earlier one are dropped first.
    void SetUp() override { LogRecorder::Clear(); }
};

TEST_P(DamagePresenterTest, ScreenHoldsEachFrameWithItsTexts)
{
    MiniCore core;
    core.textsOnShown = GetParam().textsOnShown;
    // The null first argument gives no reason to show the whole run whole, so partial frames are
    // possible.
    core.presenter.Open(nullptr, "on a test window", "(test rectangles)");
    const DamageRect readout{0, 0, 40, 10};
    int partialFrames = 0;
    std::vector<DamageRect> drawn;
    for (int step = 0; step < 60; ++step)
    {
        std::fill(core.frame.begin(), core.frame.end(), std::uint8_t{0});
        // The last frame's places and this one's: what a program reports.
        std::vector<DamageRect> report = drawn;
        // The remainders keep both blocks inside the frame: at step 21 the first is at x = 147 %
        // 144 = 3, y = 63. The list is replaced only after the report has taken last frame's
        // places, which must be repainted too.
        drawn = {DamageRect{(step * 7) % (kWidth - 16), (step * 3) % (kHeight - 16), 16, 16},
                 DamageRect{kWidth - 20, (step * 5) % (kHeight - 8), 8, 8}};
        // At the start the shown pixels hold nothing of the frame, so the first report covers all
        // of it.
        if (step == 0)
            report.push_back(DamageRect{0, 0, kWidth, kHeight});
        report.insert(report.end(), drawn.begin(), drawn.end());
        Fill(core.frame, drawn[0], 0x90);
        Fill(core.frame, drawn[1], 0x30);
        // The hint comes and goes, and moves, so that last frame's texts must go too.
        std::vector<DamageRect> texts{readout};
        // The hint is at x = 30 on step 1, at x = 0 on step 2 and gone on step 3, so texts get
        // moved, removed and brought back.
        if (step % 3 != 0)
            texts.push_back(DamageRect{step % 2 == 0 ? 0 : 30, 13, 60, 10});
        if (step == 20)
            core.presenter.PresentWholeNext();
        const Pixels expected =
            core.Present(texts, nullptr, GetParam().reported ? &report : nullptr);
        ASSERT_EQ(FirstDifference(expected, core.screen), "") << "frame " << step;
        // ShowWhole still answers for the frame just shown, although Present has already ended it.
        if (!core.presenter.ShowWhole())
            ++partialFrames;
    }
    // The first frame and the one asked for are whole, the rest partial.
    EXPECT_EQ(partialFrames, 58);
    EXPECT_NE(core.presenter.Figures().find("frames shown whole: 2, by changed rectangles: 58"),
              std::string::npos)
        << core.presenter.Figures();
}

INSTANTIATE_TEST_SUITE_P(Ways, DamagePresenterTest,
                         ::testing::Values(Way{true, false}, Way{false, false}, Way{true, true},
                                           Way{false, true}),
                         [](const ::testing::TestParamInfo<Way>& param) {
                             // The suffix joins both flags, as in OnShownPixelsSearched, which
                             // gives each of the four ways its own test name.
                             return std::string(param.param.textsOnShown ? "OnShownPixels"
                                                                         : "OnScreenOnly") +
                                    (param.param.reported ? "Reported" : "Searched");
                         });

// A reported frame: texts are drawn and sent again only where they or the pixels under
// them changed, and a frame that changed nowhere sends nothing.
TEST(DamagePresenterReports, SendOnlyWhatChanged)
{
    struct Case
    {
        const char* name;
        std::vector<DamageRect> report;
        std::vector<DamageRect> texts;
        std::uint8_t textValue;
        int textsDrawn;
        int sentPixels;
    };
    const DamageRect readout{0, 0, 40, 10};
    const DamageRect hint{0, 40, 60, 10};
    // The cases run in order on one core, and each is measured against the frame before it. The 4
    // x 4 change lies under the hint, so the hint's full 60 x 10 = 600 pixels are sent. A new
    // colour redraws both texts, 400 + 600 pixels. A hint that goes draws nothing but still sends
    // its old 600 pixels.
    const std::vector<Case> cases{
        {"nothing changed", {}, {readout, hint}, 0xFF, 0, 0},
        {"a change away from the texts", {DamageRect{100, 80, 16, 16}}, {readout, hint}, 0xFF, 0,
         16 * 16},
        {"a change under the hint", {DamageRect{10, 42, 4, 4}}, {readout, hint}, 0xFF, 1,
         60 * 10},
        {"the readout's colour", {}, {readout, hint}, 0xEE, 2, 40 * 10 + 60 * 10},
        {"the hint gone", {}, {readout}, 0xEE, 0, 60 * 10},
        {"the hint back, moved", {}, {readout, DamageRect{100, 13, 40, 10}}, 0xEE, 1, 40 * 10},
    };
    for (const bool textsOnShown : {true, false})
    {
        MiniCore core;
        core.textsOnShown = textsOnShown;
        core.presenter.Open(nullptr, "on a test window", "(test rectangles)");
        const std::vector<DamageRect> whole{DamageRect{0, 0, kWidth, kHeight}};
        // Brings the screen level with the frame and gives the presenter texts to compare with.
        // Without it the first case would not be one where nothing changed.
        core.Present({readout, hint}, nullptr, &whole);
        for (const Case& test : cases)
        {
            // The frame is never reset, so these changes stay in it for the later cases.
            for (const DamageRect& rect : test.report)
                Fill(core.frame, rect, 0x42);
            const Pixels expected = core.Present(test.texts, nullptr, &test.report, test.textValue);
            SCOPED_TRACE(std::string(test.name) + (textsOnShown ? " (texts on shown)" : ""));
            EXPECT_EQ(FirstDifference(expected, core.screen), "");
            EXPECT_EQ(core.textsDrawn, test.textsDrawn);
            EXPECT_EQ(core.sentPixels, test.sentPixels);
        }
    }
}

// Without a report after reported frames, nothing is known of the shown pixels: whole.
TEST(DamagePresenterReports, AFrameWithoutAReportAfterReportedOnesIsWhole)
{
    MiniCore core;
    core.presenter.Open(nullptr, "on a test window", "(test rectangles)");
    const std::vector<DamageRect> none;
    core.Present({});
    core.Present({}, nullptr, &none);
    EXPECT_FALSE(core.presenter.ShowWhole() && core.sentPixels == 0);
    Fill(core.frame, DamageRect{5, 5, 3, 3}, 0x10);
    // The change just made was not reported, and this frame brings no report either, so only a
    // whole frame is sure to show it.
    const Pixels expected = core.Present({});
    EXPECT_EQ(core.sentPixels, kWidth * kHeight);
    EXPECT_EQ(FirstDifference(expected, core.screen), "");
    // After the whole frame the shown pixels are known again, so an empty report sends nothing.
    core.Present({}, nullptr, &none);
    EXPECT_EQ(core.sentPixels, 0);
}

TEST(DamagePresenterWays, WholeWhenAskedResizedOrForTheRun)
{
    MiniCore core;
    core.presenter.Open(nullptr, "on a test window", "(test rectangles)");
    // Uses up the first frame, which is whole in any case, so that the next one can be steady.
    core.Present({});
    EXPECT_FALSE(core.presenter.BeginFrame(kWidth, kHeight, nullptr)) << "a steady frame";
    core.presenter.EndFrame();
    EXPECT_TRUE(core.presenter.BeginFrame(kWidth, kHeight, "the layout differs"))
        << "a reason of this frame's";
    core.presenter.EndFrame();
    // No reason is given and only the width differs, so the answer must come from the size.
    EXPECT_TRUE(core.presenter.BeginFrame(kWidth / 2, kHeight, nullptr)) << "a new size";
    core.presenter.EndFrame();

    MiniCore wholeRun;
    // A reason given to Open holds for the whole run: each frame below is whole without a reason
    // of its own.
    wholeRun.presenter.Open("the option is 0", "on a test window", "(test rectangles)");
    for (int frame = 0; frame < 3; ++frame)
    {
        EXPECT_TRUE(wholeRun.presenter.BeginFrame(kWidth, kHeight, nullptr)) << "frame " << frame;
        wholeRun.presenter.EndFrame();
    }
    EXPECT_NE(wholeRun.presenter.Figures().find("frames shown whole: 3, by changed rectangles: 0"),
              std::string::npos)
        << wholeRun.presenter.Figures();
}

TEST(DamagePresenterWays, TooManyTextsShowTheFrameWhole)
{
    MiniCore core;
    core.presenter.Open(nullptr, "on a test window", "(test rectangles)");
    core.Present({});
    std::vector<DamageRect> texts;
    // The <= adds one text more than kMaxTexts, and the remainders keep each single-pixel text
    // inside the frame.
    for (int index = 0; index <= DamagePresenter::kMaxTexts; ++index)
        texts.push_back(DamageRect{index % kWidth, (index * 2) % kHeight, 1, 1});
    const Pixels expected = core.Present(texts);
    EXPECT_EQ(FirstDifference(expected, core.screen), "");
    // The two whole frames are the first one and the one with too many texts.
    EXPECT_NE(core.presenter.Figures().find("frames shown whole: 2"), std::string::npos)
        << core.presenter.Figures();
}

TEST(DamagePresenterWays, LogSaysEachChangeOfWayOnce)
{
    LogRecorder::Clear();
    MiniCore core;
    core.presenter.Open(nullptr, "on a test window", "(test rectangles)");
    core.Present({});
    core.Present({});
    // Five frames give three entries. The second and fourth repeat the way before them and stay
    // silent, while this one and the last change it. The first frame is whole too, yet no entry
    // says so.
    core.Present({}, "the layout differs");
    core.Present({}, "the layout differs");
    core.Present({});
    const std::vector<std::string> expected{
        "frames are shown by their changed rectangles on a test window (test rectangles)",
        "frames are shown whole on a test window: the layout differs",
        "frames are shown by their changed rectangles on a test window (test rectangles)"};
    // Compares the full list, so an extra entry fails as surely as a missing one.
    EXPECT_EQ(LogRecorder::Entries(), expected);
}

TEST(DamagePresenterWays, ZeroOrFalseTurnsPartialOff)
{
    struct Case
    {
        const char* value;
        bool allowed;
    };
    // Null is an option that was not set and leaves partial frames allowed, as does a word such as
    // yes. Of the values tried, only 0 and false turn them off, the latter with a capital too.
    for (const Case& test : {Case{nullptr, true}, Case{"1", true}, Case{"", true},
                             Case{"yes", true}, Case{"0", false},
                             Case{"false", false}, Case{"False", false}})
        EXPECT_EQ(DamagePresenter::PartialAllowed(test.value), test.allowed)
            << "value " << (test.value ? test.value : "(unset)");
}
}
