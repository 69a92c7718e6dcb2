// The process entry of the kit in a web page. The log is kept in memory (the page's
// file system) and every entry goes to the browser's console as well.

#include "kit/KitEntry.h"
#include "kit/KitLog.h"
#include "kit/web/WebCore.h"

int main()
{
    SetKitProgram(AppProgram());
    KitLog::SetEcho(WebCore::EchoToConsole);
    KitLog::Open(KitLog::kFileName);
    return RunKitOn<WebCore>();
}
