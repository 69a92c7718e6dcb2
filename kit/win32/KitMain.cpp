// The process entry of the kit on Windows: a windowed program, which says its failures
// on the console it was started from, if any, as well as in the log.

#include "kit/KitEntry.h"
#include "kit/KitLog.h"
#include "kit/win32/Win32Core.h"

#include <cstdio>

namespace
{
// A windowed program has no standard error of its own unless the one who started it
// handed one over (a redirection); otherwise it borrows the console of its parent.
void ReachConsole()
{
    const HANDLE handed = GetStdHandle(STD_ERROR_HANDLE);
    if (handed != nullptr && handed != INVALID_HANDLE_VALUE)
        return;
    if (AttachConsole(ATTACH_PARENT_PROCESS))
    {
        std::FILE* reopened = std::freopen("CONOUT$", "w", stderr);
        (void)reopened;
    }
}

// The kit's lines are UTF-8: a console shows them so while the program runs, and gets
// its own code page back at the end.
class ConsoleUtf8
{
public:
    ConsoleUtf8() : previous(GetConsoleOutputCP())
    {
        if (previous != 0 && previous != CP_UTF8)
            changed = SetConsoleOutputCP(CP_UTF8) != 0;
    }
    ConsoleUtf8(const ConsoleUtf8&) = delete;
    ConsoleUtf8& operator=(const ConsoleUtf8&) = delete;
    ~ConsoleUtf8()
    {
        if (changed)
            SetConsoleOutputCP(previous);
    }

private:
    UINT previous;
    bool changed = false;
};
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    SetKitProgram(AppProgram());
    ReachConsole();
    const ConsoleUtf8 console;
    KitLog::OpenInStateFolder();
    return RunKitOn<Win32Core>();
}
