#include "kit/sdl/DisplayWatch.h"

#include "kit/KitLog.h"

#if KIT_HAVE_XLIB
#include <X11/Xlib.h>
#include <unistd.h>

namespace
{
// SDL shows its message box from a forked child, which inherits this handler and the
// log's file. Only the process that installed the handler reports, so that the log
// holds one account of the loss and closes once.
pid_t watchingProcess = 0;

// Xlib allows no return from here: the log gets its entry (written through at once)
// and the process ends with a failure status.
int OnDisplayLost(Display*)
{
    if (getpid() == watchingProcess)
    {
        KitLog::Error("the connection to the display was lost; ending the run");
        KitLog::Close("run ended: display lost");
    }
    _exit(1);
}
}

void DisplayWatch::Install()
{
    watchingProcess = getpid();
    XSetIOErrorHandler(OnDisplayLost);
}
#else
void DisplayWatch::Install()
{
    KitLog::Info("built without Xlib: a lost connection to the X display is not watched");
}
#endif
