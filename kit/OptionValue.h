#pragma once
// The kit's diagnostic options' values (environment variables, SDL hints, a page's query),
// read as SDL reads a boolean hint.

class OptionValue
{
public:
    // "0" or "false" in any case is off, "1" or "true" on; unset (null), empty or anything
    // else is fallback.
    static bool Boolean(const char* value, bool fallback);
};
