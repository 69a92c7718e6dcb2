/*
 * Builds the JSON text of one simulation step by appending to a single string. StepLine walks the
 * agents and passes each vector to AppendVector, which writes every component twice, through
 * Decimal for reading and through Bits for exact comparison. Nothing is kept between calls, and
 * the returned line has no newline at its end.
 */
#include "tools/TraceWriter.h"

#include "tools/FloatText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace
{
void AppendVector(std::string& line, const char* name, const C_Vector2& vector)
{
    line += '"';
    line += name;
    line += "\":{\"x\":" + TraceWriter::Decimal(vector.x) + ",\"xBits\":\"" +
            TraceWriter::Bits(vector.x) + "\",\"y\":" + TraceWriter::Decimal(vector.y) +
            ",\"yBits\":\"" + TraceWriter::Bits(vector.y) + "\"}";
}
}

std::string TraceWriter::Decimal(float value)
{
    if (!std::isfinite(value))
        return "null";
    std::string text = FloatText::Shortest(value);
    // A text such as 435 becomes 435.0, while one with an exponent is left alone, as 1e+20.0 would
    // not be valid JSON.
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}

std::string TraceWriter::Bits(float value)
{
    std::uint32_t bits = 0;
    // Copying the bytes avoids the undefined behaviour of a pointer cast; 1.0f gives 0x3f800000.
    std::memcpy(&bits, &value, sizeof bits);
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(bits));
    return text;
}

std::string TraceWriter::StepLine(const TracingCore::Step& step)
{
    // The kit's times are whole milliseconds, so the time is written without a point.
    std::string line = "{\"step\":" + std::to_string(step.step) +
                       ",\"frame\":" + std::to_string(step.frame) + ",\"time\":" +
                       (std::isfinite(step.time) ? FloatText::Shortest(step.time) : "null") + ",\"agents\":[";
    for (std::size_t i = 0; i < step.agents.size(); ++i)
    {
        const TracingCore::AgentState& agent = step.agents[i];
        // The comma goes before each agent but the first, so an empty list gives [].
        line += i == 0 ? "{" : ",{";
        AppendVector(line, "position", agent.position);
        line += ',';
        AppendVector(line, "previousPosition", agent.previousPosition);
        line += ',';
        AppendVector(line, "velocity", agent.velocity);
        line += '}';
    }
    line += "]}";
    return line;
}
