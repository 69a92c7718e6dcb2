// The vector operations in single precision, with the IEEE results of division
// by zero and the NaN comparisons.

#include "entities/C_Vector2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>

namespace
{
// Runs the vector operators, the comparisons and Length() over tables of cases and checks each
// result against an exact float value. A table row carries a name, its inputs and the expected
// outcome; the parameterised test fetches one row through GetParam(), and the row's name becomes
// part of the test name. Arithmetic rows hold a callable, so the operation runs inside the test
// body and not while the table is built. Arithmetic and length results go through SameFloat,
// because a plain comparison would reject an expected NaN.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Equal as IEEE values, or both NaN.
bool SameFloat(float expected, float got)
{
    // There is no tolerance, so a result one rounding step away fails. NaN == NaN is false, hence
    // the separate test for two NaNs. Zeros of either sign compare equal, so an expected -0.0f
    // also accepts 0.0f.
    return (std::isnan(expected) && std::isnan(got)) || expected == got;
}

struct OperationCase
{
    const char* name;
    // A callable lets a row run several statements, as the in-place and assignment rows do, and
    // still hand back one vector to check.
    std::function<C_Vector2()> operation;
    float x;
    float y;
};

// Test names carry the case name; the printed value is the same name.
void PrintTo(const OperationCase& c, std::ostream* out)
{
    *out << c.name;
}

class VectorOperation : public ::testing::TestWithParam<OperationCase>
{
};

TEST_P(VectorOperation, GivesTheComponents)
{
    const OperationCase& c = GetParam();
    const C_Vector2 got = c.operation();
    EXPECT_TRUE(SameFloat(c.x, got.x)) << "x: expected " << c.x << ", got " << got.x;
    EXPECT_TRUE(SameFloat(c.y, got.y)) << "y: expected " << c.y << ", got " << got.y;
}

INSTANTIATE_TEST_SUITE_P(
    Vector2, VectorOperation,
    ::testing::Values(
        OperationCase{"Subtraction", [] { return C_Vector2(5, 7) - C_Vector2(2, 10); }, 3, -3},
        OperationCase{"DivisionByTwo", [] { return C_Vector2(2, 4) / 2.0f; }, 1, 2},
        OperationCase{"DivisionByZero", [] { return C_Vector2(1, 1) / 0.0f; }, kInf, kInf},
        OperationCase{"NegativeByZero", [] { return C_Vector2(-1, 1) / 0.0f; }, -kInf, kInf},
        OperationCase{"ZeroByZero", [] { return C_Vector2(0, 0) / 0.0f; }, kNaN, kNaN},
        OperationCase{"Multiplication", [] { return C_Vector2(1.5f, -2) * 2.0f; }, 3, -4},
        OperationCase{"MultiplicationByZero", [] { return C_Vector2(7, -3) * 0.0f; }, 0, -0.0f},
        // The product is stored as a float: 1e20 * 1e20 overflows.
        OperationCase{"MultiplicationOverflows", [] { return C_Vector2(1e20f, 1) * 1e20f; }, kInf,
                      1e20f},
        OperationCase{"AddInPlace",
                      []
                      {
                          C_Vector2 v(1, 2);
                          v += C_Vector2(3, -4);
                          return v;
                      },
                      4, -2},
        // 2^24 + 1 is not a float: the sum rounds back to 2^24.
        OperationCase{"AddInPlaceRoundsToFloat",
                      []
                      {
                          C_Vector2 v(16777216.0f, 0.5f);
                          // Only x meets the rounding: 0.5 + 0.25 is exactly 0.75, so y shows an
                          // ordinary sum in the same call.
                          v += C_Vector2(1, 0.25f);
                          return v;
                      },
                      16777216.0f, 0.75f},
        OperationCase{"AddInPlaceIsChainable",
                      []
                      {
                          // From (1, 1) two additions give (3, 3) only if the first += returns a
                          // reference to v. If it returned a copy, the second addition would
                          // change the temporary and v would end at (2, 2).
                          C_Vector2 v(1, 1);
                          (v += C_Vector2(1, 1)) += C_Vector2(1, 1);
                          return v;
                      },
                      3, 3},
        OperationCase{"Assignment",
                      []
                      {
                          // Both start values differ from the assigned ones, so a component left
                          // out of the assignment would show as 9.
                          C_Vector2 v(9, 9);
                          v = C_Vector2(-1, 0.5f);
                          return v;
                      },
                      -1, 0.5f},
        OperationCase{"SelfAssignment",
                      []
                      {
                          C_Vector2 v(3.25f, -8);
                          // An alias of v, so the assignment reads and writes the same object and
                          // must leave both components intact.
                          const C_Vector2& same = v;
                          v = same;
                          return v;
                      },
                      3.25f, -8}),
    [](const ::testing::TestParamInfo<OperationCase>& testCase)
    { return std::string(testCase.param.name); });

struct EqualityCase
{
    const char* name;
    C_Vector2 a;
    C_Vector2 b;
    bool equal;
};

void PrintTo(const EqualityCase& c, std::ostream* out)
{
    *out << c.name;
}

class VectorEquality : public ::testing::TestWithParam<EqualityCase>
{
};

TEST_P(VectorEquality, ComparesBothComponents)
{
    const EqualityCase& c = GetParam();
    EXPECT_EQ(c.a == c.b, c.equal);
    // Checked on its own because != is a separate operator. For the NaN rows it must be true; an
    // implementation asking whether one side is less or greater would answer false there.
    EXPECT_EQ(c.a != c.b, !c.equal);
}

// OtherX and OtherY change one component each, so a comparison that ignores either one fails.
// SignedZeros is equal although the bytes differ, and NaNX and NaNY are unequal although both
// sides are built from the same values, so comparing raw memory would not pass.
INSTANTIATE_TEST_SUITE_P(
    Vector2, VectorEquality,
    ::testing::Values(EqualityCase{"Same", {1, 2}, {1, 2}, true},
                      EqualityCase{"OtherX", {0, 2}, {1, 2}, false},
                      EqualityCase{"OtherY", {1, 3}, {1, 2}, false},
                      EqualityCase{"Swapped", {2, 1}, {1, 2}, false},
                      EqualityCase{"SignedZeros", {0.0f, -0.0f}, {-0.0f, 0.0f}, true},
                      EqualityCase{"Infinities", {kInf, -kInf}, {kInf, -kInf}, true},
                      EqualityCase{"NaNX", {kNaN, 0}, {kNaN, 0}, false},
                      EqualityCase{"NaNY", {0, kNaN}, {0, kNaN}, false},
                      EqualityCase{"NaNOnOneSide", {1, 2}, {1, kNaN}, false}),
    [](const ::testing::TestParamInfo<EqualityCase>& testCase)
    { return std::string(testCase.param.name); });

TEST(Vector2, NaNVectorIsUnequalToItself)
{
    // Here the NaN comes out of a division, 0 / 0 in both components. Comparing the object with
    // itself also rules out a shortcut that treats equal addresses as equal vectors.
    const C_Vector2 v = C_Vector2(0, 0) / 0.0f;
    EXPECT_FALSE(v == v);
    EXPECT_TRUE(v != v);
}

struct LengthCase
{
    const char* name;
    C_Vector2 v;
    float length;
};

void PrintTo(const LengthCase& c, std::ostream* out)
{
    *out << c.name;
}

class VectorLength : public ::testing::TestWithParam<LengthCase>
{
};

TEST_P(VectorLength, IsTheRootOfTheFloatSquareSum)
{
    const LengthCase& c = GetParam();
    const float got = c.v.Length();
    EXPECT_TRUE(SameFloat(c.length, got)) << "expected " << c.length << ", got " << got;
}

// The first rows have exact roots: 9 + 16 = 25 gives 5, and 36 + 64 = 100 gives 10. 1e20 squared
// is 1e40, above the largest float of about 3.4e38, so the sum and its root are infinite. 1e-30
// squared is 1e-60, below the smallest positive float, so it becomes 0.
INSTANTIATE_TEST_SUITE_P(Vector2, VectorLength,
                         ::testing::Values(LengthCase{"ThreeFour", {3, 4}, 5},
                                           LengthCase{"Zero", {0, 0}, 0},
                                           LengthCase{"Negative", {-6, -8}, 10},
                                           // The square sum is a float first, so it overflows and
                                           // underflows where a wider computation would not.
                                           LengthCase{"SquareOverflows", {1e20f, 0}, kInf},
                                           LengthCase{"SquareUnderflows", {1e-30f, 0}, 0}),
                         [](const ::testing::TestParamInfo<LengthCase>& testCase)
                         { return std::string(testCase.param.name); });
}
