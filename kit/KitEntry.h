#pragma once
// The process entry every core's main shares: the core made, the program run on it
// (RunKit) and the core torn down before the process ends, so that its log's summary is
// written. A core's KitMain.cpp opens the log its own way, then returns RunKitOn<Core>().

#include "kit/KitCore.h"

template <typename Core>
int RunKitOn()
{
    Core core;
    const int status = RunKit(core);
    core.Shutdown();
    return status;
}
