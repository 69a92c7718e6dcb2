/*
 * Keeps the core installed exactly while the program's main routine runs.
 */
#include "kit/KitCore.h"

int RunKit(KitCore& core)
{
    SetKitCore(&core);
    AppMain();
    SetKitCore(nullptr);
    return core.StartFailed() ? 1 : 0;
}
