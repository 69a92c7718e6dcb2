#pragma once
// What the kit wrote to its log, as the tests read it: the entries' texts, unescaped,
// newest last, handed over by the log's echo.

#include <string>
#include <vector>

class LogRecorder
{
public:
    // The entries since the last Clear (at most a few hundred), newest last; the first
    // call starts recording.
    static const std::vector<std::string>& Entries();
    // Forgets what was recorded, and records from now on.
    static void Clear();
};
