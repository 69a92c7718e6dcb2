#pragma once
// The kit's diagnostic options' values (environment variables, SDL hints, a page's query),
// read as SDL reads a boolean hint.

#include <string>

class OptionValue
{
public:
    // "0" or "false" in any case is off, "1" or "true" on; unset (null), empty or anything
    // else is fallback.
    static bool Boolean(const char* value, bool fallback);
    // Whether value is set to something Boolean takes for neither off nor on.
    static bool NotUnderstood(const char* value);
    // The log's word for a value of option name that Boolean did not understand, which
    // was taken as taken: "KIT_FRAME_PACING is 'fast', which is neither 0 nor 1: taken
    // as 1"; nothing for a value it understood, or none.
    static void SayIfNotUnderstood(const char* name, const char* value, bool taken);
};
