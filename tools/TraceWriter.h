#pragma once
// One JSON line per simulation step: every agent's position, previousPosition and
// velocity, each component as a decimal and as its exact 32-bit pattern, e.g.
// {"step":1,"frame":4,"time":64,"agents":[{"position":{"x":435.0,"xBits":"0x43d98000",
// "y":41.0,"yBits":"0x42240000"},"previousPosition":{...},"velocity":{...}},...]}

#include "tools/TracingCore.h"

#include <string>

class TraceWriter
{
public:
    static std::string StepLine(const TracingCore::Step& step);

    // The shortest decimal that reads back as the same float, with a ".0" on whole
    // numbers; null for an infinity or a NaN, which JSON cannot hold.
    static std::string Decimal(float value);
    // "0x" and eight lower-case hex digits.
    static std::string Bits(float value);
};
