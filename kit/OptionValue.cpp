/*
 * Compares a lower-cased copy of the whole value, so "TRUE" is on, while "yes" or "1 " with a
 * space gives the fallback.
 */
#include "kit/OptionValue.h"

#include <cctype>
#include <string>

bool OptionValue::Boolean(const char* value, bool fallback)
{
    if (!value)
        return fallback;
    std::string lower(value);
    for (char& letter : lower)
        letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    if (lower == "0" || lower == "false")
        return false;
    if (lower == "1" || lower == "true")
        return true;
    return fallback;
}
