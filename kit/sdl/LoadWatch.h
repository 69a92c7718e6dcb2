#pragma once
// An image load that cannot hold the process. The load runs on a thread of its own
// while the window's thread goes on reading SDL's events; should the user close the
// window, or SIGTERM or SIGINT come (SDL turns each into a quit event), before the load
// is over, the run ends there: one line in the log, the log closed, status 0. A decoder
// that runs away cannot be stopped from outside, so the process ends without waiting
// for it.

#include <functional>

class LoadWatch
{
public:
    // Runs load and returns its result, or ends the process as above.
    static bool Run(const char* fileName, const std::function<bool()>& load);
};
