// The process entry of the kit on SDL2.

#include "kit/KitEntry.h"
#include "kit/KitLog.h"
#include "kit/sdl/SdlCore.h"

int main(int, char**)
{
    SetKitProgram(AppProgram());
    KitLog::OpenInStateFolder();
    return RunKitOn<SdlCore>();
}
