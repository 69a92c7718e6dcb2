#pragma once
// An image load that cannot hold the process, as on the SDL core: the load runs on a
// thread of its own while the window's thread goes on with Windows' messages; should
// the window be closed, or Ctrl+C, Ctrl+Break or the console's closing come, before the
// load is over, the run ends there: one line in the log, the log closed, status 0. A
// decoder that runs away cannot be stopped from outside, so the process ends without
// waiting for it.

#include <functional>

class LoadWatch
{
public:
    // Runs load and returns its result, or ends the process as above; ended tells,
    // after each round of messages, whether the window was closed meanwhile.
    static bool Run(const char* fileName, const std::function<bool()>& load,
                    const std::function<bool()>& ended);
};
