/*
 * Sorts an option's text into off, on or neither with one function, Reading, so that the value
 * used and the log's word about it rest on the same test.
 */
#include "kit/OptionValue.h"

#include "kit/KitLog.h"

#include <cctype>

namespace
{
// -1 off, 1 on, 0 neither (or unset).
int Reading(const char* value)
{
    if (!value)
        return 0;
    std::string lower(value);
    // tolower needs an unsigned char's value; a plain char beyond ASCII may be negative.
    for (char& letter : lower)
        letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    if (lower == "0" || lower == "false")
        return -1;
    if (lower == "1" || lower == "true")
        return 1;
    return 0;
}
}

bool OptionValue::Boolean(const char* value, bool fallback)
{
    const int reading = Reading(value);
    return reading == 0 ? fallback : reading > 0;
}

bool OptionValue::NotUnderstood(const char* value)
{
    // Reading also gives 0 for unset and empty values, so they are ruled out first.
    return value && *value && Reading(value) == 0;
}

void OptionValue::SayIfNotUnderstood(const char* name, const char* value, bool taken)
{
    if (!NotUnderstood(value))
        return;
    KitLog::Info(std::string(name) + " is '" + KitLog::Cut(value) +
                 "', which is neither 0 nor 1: taken as " + (taken ? "1" : "0"));
}
