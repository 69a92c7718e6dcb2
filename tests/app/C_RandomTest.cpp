// The project's own 15-bit generator: the classic sequence from seed 1, the wrap of
// the 32-bit state and the mask that drops its top bit.

#include "app/C_Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(C_RandomTest, DrawsTheClassicSequenceFromSeedOne)
{
    C_Random random;
    const std::vector<int> expected = {41,    18467, 6334,  26500, 19169,
                                       15724, 11478, 29358, 26962, 24464};
    std::vector<int> got;
    for (std::size_t i = 0; i < expected.size(); ++i)
        got.push_back(random.Next());
    EXPECT_EQ(got, expected);
}

struct SeedCase
{
    std::uint32_t seed;
    int draw;
};

class C_RandomSeedTest : public ::testing::TestWithParam<SeedCase>
{
};

TEST_P(C_RandomSeedTest, YieldsBitsSixteenToThirtyOfTheNextState)
{
    C_Random random(GetParam().seed);
    EXPECT_EQ(random.Next(), GetParam().draw);
}

INSTANTIATE_TEST_SUITE_P(
    States, C_RandomSeedTest,
    ::testing::Values(
        // 1 * 214013 + 2531011 = 2745024 = 0x29e2c0: bits 16 to 30 give 0x29 = 41.
        SeedCase{1u, 41},
        // 0xffffffff * 214013 + 2531011 wraps to 2316998 = 0x235ac6: 0x23 = 35.
        SeedCase{0xffffffffu, 35},
        // 0x52c5f641 steps to 0x80010000: bit 31 is dropped, leaving 1.
        SeedCase{0x52c5f641u, 1},
        // 0 steps to 2531011 = 0x269ec3: 0x26 = 38.
        SeedCase{0u, 38}));
}
