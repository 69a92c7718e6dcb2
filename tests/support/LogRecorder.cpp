/*
 * Keeps the newest 256 log texts in one static vector, which both public methods reach through
 * Recorded.
 */
#include "tests/support/LogRecorder.h"

#include "kit/KitLog.h"

namespace
{
constexpr std::size_t kMaxKeptEntries = 256;

void Record(void* context, const char*, const std::string& text)
{
    auto* entries = static_cast<std::vector<std::string>*>(context);
    if (entries->size() == kMaxKeptEntries)
        entries->erase(entries->begin());
    entries->push_back(text);
}

std::vector<std::string>& Recorded()
{
    static std::vector<std::string> entries;
    // Set again on each call, so recording resumes if other code has changed the echo.
    KitLog::SetEcho(Record, &entries);
    return entries;
}
}

const std::vector<std::string>& LogRecorder::Entries()
{
    return Recorded();
}

void LogRecorder::Clear()
{
    Recorded().clear();
}
