// The process entry of the kit on SDL2.

#include "kit/KitEntry.h"
#include "kit/KitLog.h"
#include "kit/posix/StandardDescriptors.h"
#include "kit/sdl/SdlCore.h"

int main(int, char**)
{
    // First of all, before anything opens a file.
    StandardDescriptors::OpenClosed();
    SetKitProgram(AppProgram());
    KitLog::OpenInStateFolder();
    return RunKitOn<SdlCore>();
}
