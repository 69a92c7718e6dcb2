#include "tools/FloatText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// A positive decimal: significand digits (no leading zero) times 10^(exponent - count + 1),
// so that exponent is the power of ten of the first digit.
struct Decimal
{
    std::uint64_t digits;
    int count;
    int exponent;
};

std::uint64_t PowerOfTen(int n)
{
    std::uint64_t power = 1;
    for (int i = 0; i < n; ++i)
        power *= 10;
    return power;
}

// The positive value rounded to `count` significant digits, as printf rounds it (exactly,
// ties to even).
Decimal Rounded(float value, int count)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.*e", count - 1, static_cast<double>(value));
    Decimal decimal{0, count, 0};
    const char* at = text;
    for (; *at != 'e'; ++at)
        if (*at >= '0' && *at <= '9')
            decimal.digits = decimal.digits * 10 + static_cast<std::uint64_t>(*at - '0');
    decimal.exponent = std::atoi(at + 1);
    return decimal;
}

// The next decimal of `count` significant digits above (step 1) or below (step -1).
Decimal Neighbour(Decimal decimal, int step)
{
    const std::uint64_t lowest = PowerOfTen(decimal.count - 1);
    if (step > 0)
    {
        ++decimal.digits;
        if (decimal.digits == lowest * 10)
        {
            decimal.digits = lowest;
            ++decimal.exponent;
        }
    }
    else if (decimal.digits == lowest)
    {
        decimal.digits = lowest * 10 - 1;
        --decimal.exponent;
    }
    else
    {
        --decimal.digits;
    }
    return decimal;
}

bool ReadsBackAs(const Decimal& decimal, float value)
{
    char text[48];
    std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(decimal.digits),
                  decimal.exponent - decimal.count + 1);
    const float back = std::strtof(text, nullptr);
    return std::memcmp(&back, &value, sizeof back) == 0;
}

// The shortest decimal with `count` significant digits that reads back as value, if any.
// The decimals that read back form one interval around the value: if the nearest
// decimal of that length lies outside it, only its neighbour on the value's other side
// can lie inside.
bool ShortestOfLength(float value, int count, Decimal* found)
{
    const Decimal nearest = Rounded(value, count);
    if (ReadsBackAs(nearest, value))
    {
        *found = nearest;
        return true;
    }
    for (const int step : {1, -1})
    {
        const Decimal other = Neighbour(nearest, step);
        if (ReadsBackAs(other, value))
        {
            *found = other;
            return true;
        }
    }
    return false;
}

std::string Scientific(const std::string& digits, int exponent)
{
    std::string text(1, digits[0]);
    if (digits.size() > 1)
    {
        text += '.';
        text.append(digits, 1);
    }
    char power[16];
    std::snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+',
                  exponent < 0 ? -exponent : exponent);
    return text + power;
}

std::string Fixed(const std::string& digits, int exponent)
{
    const int count = static_cast<int>(digits.size());
    std::string text;
    if (exponent < 0)
    {
        text.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
        return text;
    }
    if (count <= exponent + 1)
        return text.append(digits).append(static_cast<std::size_t>(exponent + 1 - count), '0');
    const auto point = static_cast<std::size_t>(exponent + 1);
    return text.append(digits, 0, point).append(1, '.').append(digits, point);
}
}

std::string FloatText::Shortest(float value)
{
    if (value == 0.0f)
        return std::signbit(value) ? "-0" : "0";
    const bool negative = value < 0.0f;
    const float magnitude = negative ? -value : value;

    // Nine significant digits always read back, and a decimal that reads back stays one
    // with more digits: so the search goes down from nine until a length has none.
    // Most floats of a simulation need eight or nine.
    Decimal best = Rounded(magnitude, 9);
    for (int count = 8; count >= 1; --count)
    {
        Decimal candidate{};
        if (!ShortestOfLength(magnitude, count, &candidate))
            break;
        best = candidate;
    }

    std::string digits = std::to_string(best.digits);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const std::string fixed = Fixed(digits, best.exponent);
    const std::string scientific = Scientific(digits, best.exponent);
    const std::string sign = negative ? "-" : "";
    if (scientific.size() < fixed.size())
        return sign + scientific;
    // A whole number whose shortest digits end above the units is written with its exact
    // digits, as printf's %.0f gives them, rather than padded with zeros.
    if (best.exponent + 1 > static_cast<int>(digits.size()))
    {
        char exact[48];
        std::snprintf(exact, sizeof exact, "%.0f", static_cast<double>(magnitude));
        return sign + exact;
    }
    return sign + fixed;
}
