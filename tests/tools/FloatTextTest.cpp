// FloatText::Shortest against the standard library's std::to_chars(float), which the
// trace's text was first written with: the same characters for the same float, over
// bit patterns spread across the whole range and the places where the notation or the
// digit count changes.

#include "tools/FloatText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
float FromBits(std::uint32_t bits)
{
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string Expected(float value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// Compares both signs of every value; returns the number of mismatches (reporting
// the first few).
int CountMismatches(const std::vector<float>& values)
{
    int mismatches = 0;
    for (const float magnitude : values)
    {
        for (const float value : {magnitude, -magnitude})
        {
            const std::string expected = Expected(value);
            const std::string got = FloatText::Shortest(value);
            if (got == expected)
                continue;
            if (++mismatches <= 10)
            {
                std::uint32_t bits = 0;
                std::memcpy(&bits, &value, sizeof bits);
                ADD_FAILURE() << "bits 0x" << std::hex << bits << ": expected " << expected
                              << ", got " << got;
            }
        }
    }
    return mismatches;
}

TEST(FloatTextTest, NamedValuesAreWrittenAsToCharsWritesThem)
{
    const struct
    {
        float value;
        const char* text;
    } cases[] = {
        {0.0f, "0"},
        {-0.0f, "-0"},
        {1.0f, "1"},
        {435.0f, "435"},
        {0.1f, "0.1"},
        {0.001f, "0.001"},
        {0.0001f, "1e-04"},
        {1e10f, "1e+10"},
        {123456.0f, "123456"},
        {33725392.0f, "33725392"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::min(), "1.1754944e-38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
    };
    for (const auto& entry : cases)
    {
        EXPECT_EQ(FloatText::Shortest(entry.value), entry.text);
        EXPECT_EQ(Expected(entry.value), entry.text) << "the table itself";
    }
}

// A stride through all positive finite bit patterns (odd, so every low-bit pattern
// turns up), from subnormals to the largest float.
TEST(FloatTextTest, BitPatternsAcrossTheRangeMatchToChars)
{
    std::vector<float> values;
    for (std::uint64_t bits = 1; bits < 0x7f800000u; bits += 20011)
        values.push_back(FromBits(static_cast<std::uint32_t>(bits)));
    EXPECT_EQ(CountMismatches(values), 0) << "of " << values.size() * 2 << " values";
}

// Where one notation gives way to the other, the digit count changes and whole
// numbers stop being exact in shortest digits: every float next to a power of ten and
// a run of consecutive floats at each power of two from 2^-20 to 2^40.
TEST(FloatTextTest, BoundariesMatchToChars)
{
    std::vector<float> values;
    for (int power = -45; power <= 38; ++power)
    {
        const float ten = std::strtof(("1e" + std::to_string(power)).c_str(), nullptr);
        std::uint32_t bits = 0;
        std::memcpy(&bits, &ten, sizeof bits);
        for (std::uint32_t offset = 0; offset < 64; ++offset)
            if (bits + offset >= 32 && bits + offset - 32 < 0x7f800000u)
                values.push_back(FromBits(bits + offset - 32));
    }
    for (int power = -20; power <= 40; ++power)
    {
        const float two = std::ldexp(1.0f, power);
        std::uint32_t bits = 0;
        std::memcpy(&bits, &two, sizeof bits);
        for (std::uint32_t offset = 0; offset < 512; ++offset)
            values.push_back(FromBits(bits - 256 + offset));
    }
    // Whole numbers of the simulation's magnitudes and times in milliseconds.
    for (std::uint32_t whole = 0; whole < 100000; whole += 7)
        values.push_back(static_cast<float>(whole));
    EXPECT_EQ(CountMismatches(values), 0) << "of " << values.size() * 2 << " values";
}
}
