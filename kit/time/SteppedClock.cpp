/*
 * Parses the setting into a step and a stop, then moves a counter on by the step at each
 * FrameShown until it reaches the stop. A rejected setting leaves the clock off with its values at
 * zero.
 */
#include "kit/time/SteppedClock.h"

#include <cerrno>
#include <cstdlib>

namespace
{
// A whole number from text up to its end or a comma; false unless it is one.
bool ReadNumber(const char*& text, std::uint32_t* value)
{
    // strtoull would also take leading spaces or a sign, so a digit is required first.
    if (*text < '0' || *text > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long number = std::strtoull(text, &end, 10);
    if (errno != 0 || number > 0xFFFFFFFFull || (*end != '\0' && *end != ','))
        return false;
    *value = static_cast<std::uint32_t>(number);
    text = end;
    return true;
}
}

bool SteppedClock::Configure(const char* setting)
{
    *this = SteppedClock{};
    if (!setting)
        return false;
    std::uint32_t stepValue = 0;
    // Without a STOP the clock can run to the largest 32-bit value.
    std::uint32_t stopValue = 0xFFFFFFFFu;
    const char* text = setting;
    if (!ReadNumber(text, &stepValue) || stepValue == 0)
        return false;
    if (*text == ',')
    {
        ++text;
        if (!ReadNumber(text, &stopValue) || *text != '\0')
            return false;
    }
    on = true;
    step = stepValue;
    stop = stopValue;
    return true;
}

void SteppedClock::FrameShown()
{
    if (!on)
        return;
    // Compares the distance left, since now + step could wrap: step 40 with stop 100 gives 40, 80,
    // 100.
    now = stop - now < step ? stop : now + step;
}

std::string SteppedClock::Describe() const
{
    return "the kit's clock moves on " + std::to_string(step) +
           " ms with every frame shown and stands still at " + std::to_string(stop) + " ms (" +
           kOption + ")";
}
