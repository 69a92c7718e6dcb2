// What each of a few buffers taking turns on the screen must be repainted with: scripts
// of frames shown through buffers the compositor released early or late, each frame's
// buffer checked for the rectangles it gets, or for a whole repaint; and the missed
// frames' rectangles that overlap, painted once.

#include "kit/present/BufferDamageHistory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
// Plays frames through a BufferDamageHistory and checks what it tells a buffer to repaint. Record
// numbers the frames from 1, and the test keeps for each buffer the number of the frame it holds,
// 0 for none. A frame is recorded first; then RepaintWhole and ForEachRectSince are asked with the
// number held, so the answer spans the missed frames and the new one. Scripts of such steps come
// first, then the merging of rectangles and a buffer that is up to date.
constexpr int kBuffers = 3;

// A rectangle told apart by its number.
KitRect Rect(int number)
{
    // Rect(1) is {10, 1, 4, 2} and Rect(2) is {20, 2, 4, 2}: 4 wide and 10 apart, they never
    // touch, so the scripts get them back unmerged.
    return KitRect{number * 10, number, 4, 2};
}

std::vector<KitRect> Rects(std::initializer_list<int> numbers)
{
    std::vector<KitRect> rects;
    for (int number : numbers)
        rects.push_back(Rect(number));
    return rects;
}

// Rectangles as tuples, which compare and print.
using Place = std::tuple<int, int, int, int>;

std::vector<Place> Places(const std::vector<KitRect>& rects)
{
    std::vector<Place> places;
    for (const KitRect& rect : rects)
        places.emplace_back(rect.x, rect.y, rect.width, rect.height);
    return places;
}

enum class Action
{
    // A frame of rects (whole: count -1) shown through the buffer.
    Show,
    // The buffers were made anew.
    Forget,
    Restart,
};

struct Step
{
    Action action;
    std::vector<KitRect> rects;
    // Kept apart from rects because -1, everything changed, is no length a vector can have.
    int count;
    int buffer;
    // What the buffer must be repainted with, and the frame's number.
    bool whole;
    std::vector<KitRect> repaint;
    std::uint64_t frame;
};

Step Show(std::vector<KitRect> rects, int buffer, std::vector<KitRect> repaint,
          std::uint64_t frame)
{
    // Read ahead of the return, since a braced list is evaluated left to right and rects would
    // already be moved from when count is reached.
    const int count = static_cast<int>(rects.size());
    return Step{Action::Show, std::move(rects), count, buffer, false, std::move(repaint), frame};
}

Step ShowWhole(std::vector<KitRect> rects, int count, int buffer, std::uint64_t frame)
{
    // The empty repaint list is checked as well: a buffer due a whole repaint must get no
    // rectangles from ForEachRectSince.
    return Step{Action::Show, std::move(rects), count, buffer, true, {}, frame};
}

Step Event(Action action)
{
    return Step{action, {}, 0, 0, false, {}, 0};
}

struct Script
{
    const char* what;
    std::vector<Step> steps;
};

std::vector<KitRect> Many(int count)
{
    std::vector<KitRect> rects;
    for (int number = 1; number <= count; ++number)
        rects.push_back(Rect(number));
    return rects;
}

TEST(BufferDamageHistoryTest, ScriptedBuffers)
{
    const int kMax = BufferDamageHistory::kMaxRects;
    const Script scripts[] = {
        {"a buffer that holds no picture yet is repainted whole",
         {ShowWhole(Rects({1}), 1, 0, 1), ShowWhole(Rects({2}), 1, 1, 2),
          ShowWhole(Rects({3}), 1, 2, 3)}},
        {"released as soon as the next is committed: the last frame's rectangles and this one's",
         {ShowWhole(Rects({1}), 1, 0, 1), ShowWhole(Rects({2}), 1, 1, 2),
          Show(Rects({3, 4}), 0, Rects({2, 3, 4}), 3), Show(Rects({5}), 1, Rects({3, 4, 5}), 4),
          Show(Rects({6}), 0, Rects({5, 6}), 5)}},
        {"a buffer held over missed frames gets all of theirs, oldest first",
         {ShowWhole(Rects({1}), 1, 0, 1), ShowWhole(Rects({2}), 1, 1, 2),
          ShowWhole(Rects({3}), 1, 2, 3), Show(Rects({4}), 1, Rects({3, 4}), 4),
          Show(Rects({5}), 0, Rects({2, 3, 4, 5}), 5)}},
        {"a buffer one frame staler than the history is repainted whole",
         {ShowWhole(Rects({1}), 1, 0, 1), ShowWhole(Rects({2}), 1, 1, 2),
          ShowWhole(Rects({3}), 1, 2, 3), Show(Rects({4}), 1, Rects({3, 4}), 4),
          Show(Rects({5}), 2, Rects({4, 5}), 5), ShowWhole(Rects({6}), 1, 0, 6)}},
        {"a frame that changed everything makes every buffer that missed it whole",
         {ShowWhole(Rects({1}), 1, 0, 1), ShowWhole(Rects({2}), 1, 1, 2),
          ShowWhole({}, -1, 2, 3), ShowWhole(Rects({4}), 1, 0, 4),
          ShowWhole(Rects({5}), 1, 1, 5), Show(Rects({6}), 2, Rects({4, 5, 6}), 6)}},
        {"more rectangles than are kept count as everything",
         {ShowWhole(Rects({1}), 1, 0, 1), ShowWhole(Rects({2}), 1, 1, 2),
          Show(Many(kMax), 0, [&] {
              // Buffer 0 holds frame 1, so frame 2's rectangle comes before the kMax of frame 3.
              // That makes kMax + 1 in all and still no whole repaint: the limit is on one frame's
              // count, as frame 4 shows with kMax + 1 of its own.
              std::vector<KitRect> expected = Rects({2});
              for (const KitRect& rect : Many(kMax))
                  expected.push_back(rect);
              return expected;
          }(), 3),
          ShowWhole(Many(kMax + 1), kMax + 1, 1, 4), ShowWhole(Rects({5}), 1, 0, 5)}},
        {"a frame that changed nothing adds no rectangle",
         {ShowWhole(Rects({1}), 1, 0, 1), ShowWhole(Rects({2}), 1, 1, 2),
          Show({}, 0, Rects({2}), 3), Show(Rects({4}), 1, Rects({4}), 4)}},
        {"after Forget the frames before it are gone; the numbering goes on",
         {ShowWhole(Rects({1}), 1, 0, 1), ShowWhole(Rects({2}), 1, 1, 2),
          ShowWhole(Rects({3}), 1, 2, 3), Event(Action::Forget), ShowWhole(Rects({4}), 1, 0, 4),
          ShowWhole(Rects({5}), 1, 1, 5), Show(Rects({6}), 2, Rects({4, 5, 6}), 6)}},
        {"after Restart the frames are numbered from 1 again",
         {ShowWhole(Rects({1}), 1, 0, 1), ShowWhole(Rects({2}), 1, 1, 2),
          Event(Action::Restart), ShowWhole(Rects({3}), 1, 2, 1),
          ShowWhole(Rects({4}), 1, 0, 2), Show(Rects({5}), 2, Rects({4, 5}), 3)}},
    };
    for (const Script& script : scripts)
    {
        SCOPED_TRACE(script.what);
        BufferDamageHistory history;
        EXPECT_EQ(history.Latest(), 0u);
        std::uint64_t held[kBuffers] = {};
        int stepNumber = 0;
        for (const Step& step : script.steps)
        {
            SCOPED_TRACE("step " + std::to_string(++stepNumber));
            if (step.action == Action::Forget)
            {
                // The held numbers stay as they are. A buffer is due a whole repaint when a frame
                // it missed is gone: buffer 0, holding 1, has lost 2 and 3, while buffer 2,
                // holding 3, still finds 4, 5 and 6.
                history.Forget();
                continue;
            }
            if (step.action == Action::Restart)
            {
                // Numbers from before would now name other frames. A buffer left at 1 would pass
                // for one showing the new frame 1 and at frame 2 get only that frame's rectangles,
                // not the whole picture.
                history.Restart();
                EXPECT_EQ(history.Latest(), 0u);
                // The buffers are made anew too: none holds a picture.
                for (std::uint64_t& each : held)
                    each = 0;
                continue;
            }
            EXPECT_EQ(history.Record(step.rects.data(), step.count), step.frame);
            EXPECT_EQ(history.Latest(), step.frame);
            const std::uint64_t holds = held[step.buffer];
            // Buffer 0, last shown at frame 1, tells how far back the history reaches: at frame 5
            // it has four frames to catch up on, 2 to 5, and gets their rectangles; at frame 6 it
            // has five and is repainted whole.
            EXPECT_EQ(history.RepaintWhole(holds), step.whole);
            std::vector<KitRect> painted;
            history.ForEachRectSince(holds, [&](const KitRect& rect) { painted.push_back(rect); });
            // The lists are compared in order, so oldest first is part of the check.
            EXPECT_EQ(Places(painted), Places(step.repaint));
            held[step.buffer] = history.Latest();
        }
    }
}

// A buffer two frames behind, given each frame's rectangles: the rectangles it is painted
// with cover every pixel of theirs, and overlapping ones are painted once as their box.
TEST(BufferDamageHistoryTest, OverlappingRectanglesOfMissedFramesArePaintedOnce)
{
    struct Case
    {
        const char* what;
        std::vector<KitRect> last;
        std::vector<KitRect> latest;
        std::vector<KitRect> painted;
    };
    // The rows agree with one measure: two rectangles become their box when its area is no more
    // than their two areas added. The moved square's box is 18 x 17 = 306 against 512, so it
    // merges; the diagonal pair's is 28 x 28 = 784 against 512, so it does not. In the last row
    // the 54 wide one joins the first into a box 55 wide, which then takes in the second, though
    // the first two alone (896 against 512) would stay apart.
    const Case cases[] = {
        {"a square moved by a pixel or two: its box",
         {{100, 50, 16, 16}}, {{102, 51, 16, 16}}, {{100, 50, 18, 17}}},
        {"one inside the other: the larger",
         {{0, 0, 40, 30}}, {{10, 10, 8, 8}}, {{0, 0, 40, 30}}},
        {"side by side, touching: their box, which holds no more",
         {{0, 0, 10, 10}}, {{10, 0, 10, 10}}, {{0, 0, 20, 10}}},
        {"far apart: each as it is, oldest first",
         {{0, 0, 16, 16}}, {{400, 300, 16, 16}}, {{0, 0, 16, 16}, {400, 300, 16, 16}}},
        {"a diagonal pair whose box holds more: each as it is",
         {{0, 0, 16, 16}}, {{12, 12, 16, 16}}, {{0, 0, 16, 16}, {12, 12, 16, 16}}},
        {"a box that meets a third once merged: one box",
         {{0, 0, 16, 16}, {40, 0, 16, 16}}, {{1, 0, 54, 16}}, {{0, 0, 56, 16}}},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.what);
        BufferDamageHistory history;
        // Only gives the buffer a frame to hold. Its rectangle must not come back, since the
        // listing starts after the held frame.
        const KitRect whole{0, 0, 800, 600};
        const std::uint64_t held = history.Record(&whole, 1);
        history.Record(each.last.data(), static_cast<int>(each.last.size()));
        history.Record(each.latest.data(), static_cast<int>(each.latest.size()));
        std::vector<KitRect> painted;
        history.ForEachRectSince(held, [&](const KitRect& rect) { painted.push_back(rect); });
        EXPECT_EQ(Places(painted), Places(each.painted));
        // Every pixel of every frame's rectangles lies in a painted one.
        for (const auto* frame : {&each.last, &each.latest})
            for (const KitRect& rect : *frame)
                for (int y = rect.y; y < rect.y + rect.height; ++y)
                    for (int x = rect.x; x < rect.x + rect.width; ++x)
                    {
                        // Tested against the frames' own rectangles, so an expected box written
                        // too small in the table fails here too.
                        bool covered = false;
                        for (const KitRect& box : painted)
                            covered = covered || (x >= box.x && x < box.x + box.width &&
                                                  y >= box.y && y < box.y + box.height);
                        ASSERT_TRUE(covered) << "pixel (" << x << ", " << y << ") left out";
                    }
    }
}

// A buffer that already holds the latest frame needs nothing more.
TEST(BufferDamageHistoryTest, TheLatestFrameNeedsNoRepaint)
{
    BufferDamageHistory history;
    const std::vector<KitRect> rects = Rects({1, 2});
    history.Record(rects.data(), 2);
    // Record returns the number of the frame it took, so asking since this number leaves no frame
    // to list, whatever rectangles the two frames had.
    const std::uint64_t latest = history.Record(rects.data(), 2);
    EXPECT_FALSE(history.RepaintWhole(latest));
    int painted = 0;
    history.ForEachRectSince(latest, [&](const KitRect&) { ++painted; });
    EXPECT_EQ(painted, 0);
}
}
