// The process entry of the kit in a web page. The log is kept in memory (the page's
// file system) and every entry goes to the browser's console as well.

#include "kit/KitCore.h"
#include "kit/KitLog.h"
#include "kit/web/WebCore.h"

int main()
{
    KitLog::SetEcho(WebCore::EchoToConsole);
    KitLog::Open(KitLog::kFileName);
    int status = 0;
    {
        WebCore core;
        status = RunKit(core);
        core.Shutdown();
    }
    return status;
}
