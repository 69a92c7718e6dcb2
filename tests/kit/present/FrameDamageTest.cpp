// Finding the changed rectangles between two frames, adding text rectangles, copying.

#include "kit/present/FrameDamage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// Two frames of width x height pixels with rows `stride` bytes apart; the padding
// after each row differs between them and must not count.
class FramePair
{
public:
    FramePair(int widthValue, int heightValue, int paddingPixels = 0)
        : width(widthValue), height(heightValue),
          stride(static_cast<std::size_t>(widthValue + paddingPixels) * 4),
          frame(stride * static_cast<std::size_t>(heightValue), 0x11),
          shown(stride * static_cast<std::size_t>(heightValue), 0x11)
    {
        for (int row = 0; row < height; ++row)
        {
            for (std::size_t at = static_cast<std::size_t>(width) * 4; at < stride; ++at)
                shown[static_cast<std::size_t>(row) * stride + at] = 0xEE;
        }
    }

    // Changes byte `byte` of every pixel of the rectangle in the frame.
    void Change(const DamageRect& rect, int byte = 0)
    {
        for (int row = rect.y; row < rect.y + rect.height; ++row)
            for (int column = rect.x; column < rect.x + rect.width; ++column)
                frame[static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(column) * 4 +
                      static_cast<std::size_t>(byte)] ^= 0x80;
    }

    bool Differs(int column, int row) const
    {
        const std::size_t at = static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(column) * 4;
        return std::memcmp(&frame[at], &shown[at], 4) != 0;
    }

    void Find(FrameDamage& damage) const
    {
        damage.Find(frame.data(), stride, shown.data(), stride, width, height);
    }

    int width;
    int height;
    std::size_t stride;
    std::vector<std::uint8_t> frame;
    std::vector<std::uint8_t> shown;
};

std::string Describe(const std::vector<DamageRect>& rects)
{
    std::ostringstream out;
    out << "{";
    for (const DamageRect& rect : rects)
        out << " (" << rect.x << ", " << rect.y << ", " << rect.width << " x " << rect.height << ")";
    out << " }";
    return out.str();
}

std::vector<DamageRect> Sorted(const FrameDamage& damage)
{
    std::vector<DamageRect> rects;
    for (int index = 0; index < damage.Count(); ++index)
        rects.push_back(damage[index]);
    std::sort(rects.begin(), rects.end(), [](const DamageRect& a, const DamageRect& b) {
        return std::tie(a.y, a.x, a.width, a.height) < std::tie(b.y, b.x, b.width, b.height);
    });
    return rects;
}

// What holds for every damage: the rectangles lie in the frame, do not overlap, and
// cover every changed pixel.
void ExpectSound(const FramePair& pair, const FrameDamage& damage)
{
    const std::vector<DamageRect> rects = Sorted(damage);
    std::vector<int> cover(static_cast<std::size_t>(pair.width) * static_cast<std::size_t>(pair.height), 0);
    for (const DamageRect& rect : rects)
    {
        ASSERT_TRUE(rect.x >= 0 && rect.y >= 0 && rect.width > 0 && rect.height > 0 &&
                    rect.x + rect.width <= pair.width && rect.y + rect.height <= pair.height)
            << "expected rectangles inside the " << pair.width << " x " << pair.height
            << " frame, got " << Describe(rects);
        for (int row = rect.y; row < rect.y + rect.height; ++row)
            for (int column = rect.x; column < rect.x + rect.width; ++column)
                ++cover[static_cast<std::size_t>(row) * static_cast<std::size_t>(pair.width) +
                        static_cast<std::size_t>(column)];
    }
    std::uint64_t covered = 0;
    for (int row = 0; row < pair.height; ++row)
    {
        for (int column = 0; column < pair.width; ++column)
        {
            const int times = cover[static_cast<std::size_t>(row) * static_cast<std::size_t>(pair.width) +
                                    static_cast<std::size_t>(column)];
            covered += static_cast<std::uint64_t>(times);
            ASSERT_LE(times, 1) << "expected rectangles that do not overlap, got pixel (" << column
                                << ", " << row << ") in " << times << " of " << Describe(rects);
            ASSERT_TRUE(times == 1 || !pair.Differs(column, row))
                << "expected changed pixel (" << column << ", " << row << ") covered, got "
                << Describe(rects);
        }
    }
    EXPECT_EQ(damage.Pixels(), covered);
}

struct DamageCase
{
    const char* name;
    int width;
    int height;
    int padding;
    std::vector<DamageRect> changes;
    int changedByte;
    std::vector<DamageRect> expected;
};

void PrintTo(const DamageCase& c, std::ostream* out)
{
    *out << c.name;
}

class FrameDamageFind : public ::testing::TestWithParam<DamageCase>
{
};

TEST_P(FrameDamageFind, FindsTheChangedRectangles)
{
    const DamageCase& c = GetParam();
    FramePair pair(c.width, c.height, c.padding);
    for (const DamageRect& change : c.changes)
        pair.Change(change, c.changedByte);
    FrameDamage damage;
    pair.Find(damage);
    ExpectSound(pair, damage);
    std::vector<DamageRect> expected = c.expected;
    std::sort(expected.begin(), expected.end(), [](const DamageRect& a, const DamageRect& b) {
        return std::tie(a.y, a.x, a.width, a.height) < std::tie(b.y, b.x, b.width, b.height);
    });
    EXPECT_EQ(Describe(Sorted(damage)), Describe(expected));
}

const int kGap = FrameDamage::kColumnGap;
const int kRows = FrameDamage::kRowGap;

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameDamageFind,
    ::testing::Values(
        DamageCase{"Unchanged", 800, 600, 0, {}, 0, {}},
        DamageCase{"TopLeftPixel", 800, 600, 0, {{0, 0, 1, 1}}, 0, {{0, 0, 1, 1}}},
        DamageCase{"BottomRightPixel", 800, 600, 0, {{799, 599, 1, 1}}, 0, {{799, 599, 1, 1}}},
        DamageCase{"SpriteSized", 800, 600, 0, {{100, 50, 16, 16}}, 0, {{100, 50, 16, 16}}},
        DamageCase{"OnlyTheFourthByte", 800, 600, 0, {{300, 200, 5, 3}}, 3, {{300, 200, 5, 3}}},
        DamageCase{"AcrossAWordOfColumns", 800, 600, 0, {{60, 10, 8, 2}}, 0, {{60, 10, 8, 2}}},
        // 70 columns: the last six fall outside a whole 64-pixel word.
        DamageCase{"LastColumnOfAnOddWidth", 70, 40, 0, {{69, 39, 1, 1}}, 0, {{69, 39, 1, 1}}},
        DamageCase{"NarrowerThanAWord", 7, 3, 0, {{2, 1, 3, 1}}, 0, {{2, 1, 3, 1}}},
        DamageCase{"PaddedRowsIgnorePadding", 100, 20, 13, {{99, 0, 1, 1}}, 0, {{99, 0, 1, 1}}},
        DamageCase{"ColumnGapJoined", 800, 600, 0, {{100, 100, 10, 10}, {110 + kGap, 100, 10, 10}}, 0,
                   {{100, 100, 20 + kGap, 10}}},
        DamageCase{"ColumnGapTooWide", 800, 600, 0,
                   {{100, 100, 10, 10}, {110 + kGap + 1, 100, 10, 10}}, 0,
                   {{100, 100, 10, 10}, {110 + kGap + 1, 100, 10, 10}}},
        DamageCase{"RowGapJoined", 800, 600, 0, {{100, 100, 10, 10}, {100, 110 + kRows, 10, 10}}, 0,
                   {{100, 100, 10, 20 + kRows}}},
        DamageCase{"RowGapTooWide", 800, 600, 0,
                   {{100, 100, 10, 10}, {100, 110 + kRows + 1, 10, 10}}, 0,
                   {{100, 100, 10, 10}, {100, 110 + kRows + 1, 10, 10}}},
        // A sprite moved down and to the right: old and new places make one rectangle.
        DamageCase{"MovedSprite", 800, 600, 0, {{200, 300, 16, 16}, {203, 302, 16, 16}}, 0,
                   {{200, 300, 19, 18}}},
        // Two spans that join lower down make one rectangle.
        DamageCase{"JoinedLowerDown", 800, 600, 0,
                   {{100, 100, 10, 30}, {200, 100, 10, 30}, {100, 125, 110, 5}}, 0,
                   {{100, 100, 110, 30}}},
        DamageCase{"WholeFrameChanged", 800, 600, 0, {{0, 0, 800, 600}}, 0, {{0, 0, 800, 600}}},
        // Over three quarters of the frame: the whole frame is cheaper to show.
        DamageCase{"MostOfTheFrame", 800, 600, 0, {{0, 0, 800, 460}}, 0, {{0, 0, 800, 600}}},
        DamageCase{"ThreeQuartersExactly", 800, 600, 0, {{0, 0, 800, 450}}, 0, {{0, 0, 800, 450}}}),
    [](const ::testing::TestParamInfo<DamageCase>& param) { return std::string(param.param.name); });

TEST(FrameDamage, ManyScatteredChangesStayWithinTheCapacityAndCoverEveryChange)
{
    FramePair pair(800, 600);
    // 100 single pixels, each far from the others.
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 10; ++column)
            pair.Change(DamageRect{column * 79 + 3, row * 59 + 5, 1, 1});
    FrameDamage damage;
    pair.Find(damage);
    EXPECT_LE(damage.Count(), FrameDamage::kMaxRects);
    EXPECT_GT(damage.Count(), 1);
    ExpectSound(pair, damage);
}

TEST(FrameDamage, CopyingTheDamageMakesTheFramesEqual)
{
    FramePair pair(800, 600, 8);
    pair.Change(DamageRect{0, 0, 16, 16});
    pair.Change(DamageRect{500, 320, 40, 3});
    pair.Change(DamageRect{784, 584, 16, 16}, 2);
    FrameDamage damage;
    pair.Find(damage);
    damage.CopyDamaged(pair.frame.data(), pair.stride, pair.shown.data(), pair.stride);
    for (int row = 0; row < pair.height; ++row)
        for (int column = 0; column < pair.width; ++column)
            ASSERT_FALSE(pair.Differs(column, row))
                << "expected pixel (" << column << ", " << row << ") copied, got it still different";
    // The padding after the rows is not the frame's and stays untouched.
    EXPECT_EQ(pair.shown[pair.stride - 1], 0xEE);
    pair.Find(damage);
    EXPECT_EQ(damage.Count(), 0);
}

TEST(FrameDamage, AddedRectanglesAreClippedAndJoinedOnlyWhereTheyOverlap)
{
    FramePair pair(800, 600);
    pair.Change(DamageRect{100, 100, 16, 16});
    FrameDamage damage;
    pair.Find(damage);

    // A text partly off the frame's left and top edges, one wholly outside it.
    damage.Add(DamageRect{-10, -5, 60, 20});
    damage.Add(DamageRect{800, 0, 30, 10});
    damage.Add(DamageRect{0, 0, 0, 12});
    EXPECT_EQ(Describe(Sorted(damage)), Describe({{0, 0, 50, 15}, {100, 100, 16, 16}}));

    // Touching the sprite's rectangle: kept apart. Overlapping the text's: joined.
    damage.Add(DamageRect{116, 100, 4, 4});
    damage.Add(DamageRect{40, 10, 20, 10});
    EXPECT_EQ(Describe(Sorted(damage)),
              Describe({{0, 0, 60, 20}, {100, 100, 16, 16}, {116, 100, 4, 4}}));
    EXPECT_EQ(damage.Pixels(), 60u * 20u + 16u * 16u + 16u);
}

TEST(FrameDamage, AddingToAFullListJoinsTheNearestAndMissesNothing)
{
    FrameDamage damage;
    FramePair pair(800, 600);
    pair.Find(damage);
    for (int index = 0; index < FrameDamage::kMaxRects + 5; ++index)
        damage.Add(DamageRect{(index % 8) * 100, (index / 8) * 100, 10, 10});
    EXPECT_LE(damage.Count(), FrameDamage::kMaxRects);
    for (int index = 0; index < FrameDamage::kMaxRects + 5; ++index)
    {
        const int x = (index % 8) * 100;
        const int y = (index / 8) * 100;
        bool inside = false;
        for (int rect = 0; rect < damage.Count(); ++rect)
        {
            const DamageRect r = damage[rect];
            inside = inside || (r.x <= x && r.y <= y && x + 10 <= r.x + r.width && y + 10 <= r.y + r.height);
        }
        EXPECT_TRUE(inside) << "expected the added rectangle at (" << x << ", " << y
                            << ") covered, got " << Describe(Sorted(damage));
    }
}

TEST(FrameDamage, WholeFrame)
{
    FrameDamage damage;
    damage.SetWhole(800, 600);
    EXPECT_TRUE(damage.Whole());
    EXPECT_EQ(damage.Pixels(), 800u * 600u);
    FramePair pair(800, 600);
    pair.Change(DamageRect{0, 0, 800, 1});
    pair.Find(damage);
    EXPECT_FALSE(damage.Whole());
    EXPECT_EQ(Describe(Sorted(damage)), Describe({{0, 0, 800, 1}}));
}

// Paints every pixel of rect in pixels (rows stride bytes apart) with colour.
void Paint(std::vector<std::uint8_t>& pixels, std::size_t stride, const DamageRect& rect,
           std::uint32_t colour)
{
    for (int row = rect.y; row < rect.y + rect.height; ++row)
        for (int column = rect.x; column < rect.x + rect.width; ++column)
            std::memcpy(&pixels[static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(column) * 4],
                        &colour, 4);
}

// Frames shown one after another, as the SDL core does: find, copy, then texts drawn
// on the shown pixels and told to the damage. The damage remembers which blocks are
// one colour; whatever the frames do, every changed pixel must still be found.
class FrameDamageSequence : public ::testing::TestWithParam<int>
{
};

TEST_P(FrameDamageSequence, EveryChangeIsFoundFrameAfterFrame)
{
    const int width = GetParam();
    FramePair pair(width, 90, 3);
    FrameDamage damage;
    std::uint32_t seed = 12345;
    auto next = [&seed](int below) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(below));
    };
    const std::uint32_t backgrounds[] = {0x00000000u, 0xFF102030u, 0x00000001u};
    for (int frameNumber = 0; frameNumber < 120; ++frameNumber)
    {
        // Mostly the same background; now and then another, or the same but for one byte.
        const std::uint32_t background = backgrounds[(frameNumber / 20) % 3];
        Paint(pair.frame, pair.stride, DamageRect{0, 0, width, pair.height}, background);
        for (int sprite = 0; sprite < 6; ++sprite)
        {
            const int x = next(width);
            const int y = next(pair.height);
            const DamageRect place{x, y, std::min(1 + next(20), width - x),
                                   std::min(1 + next(20), pair.height - y)};
            Paint(pair.frame, pair.stride, place, 0xFF000000u | static_cast<std::uint32_t>(next(0xFFFFFF)));
        }
        for (int row = 0; row < pair.height; ++row)
            std::fill(pair.frame.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(row) * pair.stride +
                                                                      static_cast<std::size_t>(width) * 4),
                      pair.frame.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(row + 1) * pair.stride),
                      std::uint8_t{0x55});
        SCOPED_TRACE("frame " + std::to_string(frameNumber) + " of width " + std::to_string(width));
        pair.Find(damage);
        ExpectSound(pair, damage);
        damage.CopyDamaged(pair.frame.data(), pair.stride, pair.shown.data(), pair.stride);
        // A text, drawn on the shown pixels only, at a place that moves now and then.
        const int textX = std::min((frameNumber / 7) % 3 * 20, width - 1);
        const DamageRect text{textX, 2, std::min(30, width - textX), 9};
        Paint(pair.shown, pair.stride, text, 0xFFFFFFFFu);
        damage.Spoil(text);
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, FrameDamageSequence, ::testing::Values(800, 70, 64, 7));

// Ways the shown pixels change behind the remembered blocks' back, each told in its way.
struct BehindCase
{
    const char* name;
    // Changes the shown pixels (or swaps in other ones) and tells the damage.
    void (*change)(FramePair& pair, FrameDamage& damage);
    DamageRect expected;
};

void PrintTo(const BehindCase& c, std::ostream* out)
{
    *out << c.name;
}

class FrameDamageBehind : public ::testing::TestWithParam<BehindCase>
{
};

TEST_P(FrameDamageBehind, IsFound)
{
    const BehindCase& c = GetParam();
    FramePair pair(800, 600);
    FrameDamage damage;
    pair.Find(damage);
    damage.CopyDamaged(pair.frame.data(), pair.stride, pair.shown.data(), pair.stride);
    // Once more, so that the uniform frame's blocks are remembered for the shown pixels.
    pair.Find(damage);
    ASSERT_EQ(damage.Count(), 0);
    damage.CopyDamaged(pair.frame.data(), pair.stride, pair.shown.data(), pair.stride);
    c.change(pair, damage);
    pair.Find(damage);
    ExpectSound(pair, damage);
    EXPECT_EQ(Describe(Sorted(damage)), Describe({c.expected}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameDamageBehind,
    ::testing::Values(
        BehindCase{"SpoiltByAText",
                   [](FramePair& pair, FrameDamage& damage) {
                       Paint(pair.shown, pair.stride, DamageRect{130, 40, 50, 12}, 0xFFFFFFFFu);
                       damage.Spoil(DamageRect{130, 40, 50, 12});
                   },
                   {130, 40, 50, 12}},
        BehindCase{"ForgottenAfterAWholeCopy",
                   [](FramePair& pair, FrameDamage& damage) {
                       Paint(pair.shown, pair.stride, DamageRect{700, 500, 3, 2}, 0x01020304u);
                       damage.Forget();
                   },
                   {700, 500, 3, 2}},
        // Other shown pixels than those the blocks were remembered of.
        BehindCase{"OtherShownPixels",
                   [](FramePair& pair, FrameDamage&) {
                       std::vector<std::uint8_t> other = pair.shown;
                       Paint(other, pair.stride, DamageRect{10, 590, 5, 5}, 0u);
                       pair.shown.swap(other);
                   },
                   {10, 590, 5, 5}},
        // The frame changes, the damage is found but not copied: the shown pixels still
        // differ, and the next search must find them again.
        BehindCase{"FoundButNotCopied",
                   [](FramePair& pair, FrameDamage& damage) {
                       Paint(pair.frame, pair.stride, DamageRect{0, 0, 800, 600}, 0x22222222u);
                       Paint(pair.frame, pair.stride, DamageRect{64, 64, 64, 64}, 0x11111111u);
                       pair.Find(damage);
                       Paint(pair.frame, pair.stride, DamageRect{0, 0, 800, 600}, 0x11111111u);
                       Paint(pair.frame, pair.stride, DamageRect{64, 64, 64, 64}, 0x22222222u);
                   },
                   {64, 64, 64, 64}},
        // A whole frame set from outside, then copied: no frame's blocks were found.
        BehindCase{"CopiedWithoutASearch",
                   [](FramePair& pair, FrameDamage& damage) {
                       Paint(pair.frame, pair.stride, DamageRect{0, 0, 800, 600}, 0x33333333u);
                       pair.Find(damage);
                       Paint(pair.frame, pair.stride, DamageRect{0, 0, 800, 600}, 0x11111111u);
                       Paint(pair.frame, pair.stride, DamageRect{200, 0, 1, 1}, 0x44444444u);
                       damage.SetWhole(800, 600);
                       damage.CopyDamaged(pair.frame.data(), pair.stride, pair.shown.data(),
                                          pair.stride);
                       Paint(pair.frame, pair.stride, DamageRect{200, 0, 1, 1}, 0x11111111u);
                   },
                   {200, 0, 1, 1}}),
    [](const ::testing::TestParamInfo<BehindCase>& param) { return std::string(param.param.name); });
}
