// The process entry of the kit on SDL2.

#include "kit/KitCore.h"
#include "kit/KitLog.h"
#include "kit/sdl/SdlCore.h"

int main(int, char**)
{
    KitLog::OpenInStateFolder();
    int status = 0;
    {
        SdlCore core;
        status = RunKit(core);
        core.Shutdown();
    }
    return status;
}
