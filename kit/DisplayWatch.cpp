#include "kit/DisplayWatch.h"

#include "kit/KitLog.h"

#include <X11/Xlib.h>
#include <unistd.h>

namespace
{
// Xlib allows no return from here: the log gets its entry (written through at once)
// and the process ends with a failure status.
int OnDisplayLost(Display*)
{
    KitLog::Error("the connection to the display was lost; ending the run");
    KitLog::Close("run ended: display lost");
    _exit(1);
}
}

void DisplayWatch::Install()
{
    XSetIOErrorHandler(OnDisplayLost);
}
