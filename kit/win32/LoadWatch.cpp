#include "kit/win32/LoadWatch.h"

#include "kit/KitLog.h"
#include "kit/image/ImageDecoder.h"
#include "kit/win32/WindowsApi.h"
#include "kit/win32/WindowsText.h"

#include <atomic>
#include <memory>
#include <string>

namespace
{
// How often the window's thread looks at the console's events while the load goes on
// (the window's messages wake it at once).
constexpr DWORD kLookEveryMs = 20;
constexpr DWORD kNoConsoleEvent = 0xffffffffu;

// The console's event that came while the load went on; set by the handler, which
// Windows runs on a thread of its own.
std::atomic<DWORD> consoleEvent{kNoConsoleEvent};

BOOL WINAPI OnConsoleEvent(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    consoleEvent = event;
    // For the console's closing, Windows ends the process once the handler returns:
    // the window's thread is given the time to write the log's end first.
    if (event == CTRL_CLOSE_EVENT)
        Sleep(2000);
    return TRUE;
}

// What the loading thread owns; it may outlive the call that made it.
struct Job
{
    std::function<bool()> load;
    bool result = false;
};

DWORD WINAPI RunJob(LPVOID data)
{
    auto* job = static_cast<Job*>(data);
    job->result = job->load();
    return 0;
}

const char* EndRequested(const std::function<bool()>& ended)
{
    switch (consoleEvent.load())
    {
    case CTRL_C_EVENT: return "Ctrl+C came";
    case CTRL_BREAK_EVENT: return "Ctrl+Break came";
    case CTRL_CLOSE_EVENT: return "the console was closed";
    default: break;
    }
    return ended() ? "the window was closed" : nullptr;
}
}

bool LoadWatch::Run(const char* fileName, const std::function<bool()>& load,
                    const std::function<bool()>& ended)
{
    auto job = std::make_unique<Job>();
    job->load = load;
    HANDLE loader = CreateThread(nullptr, 0, RunJob, job.get(), 0, nullptr);
    if (!loader)
    {
        KitLog::Info("cannot start a thread for the image load (" + WindowsText::LastError() +
                     "): loading without the watch");
        return load();
    }
    consoleEvent = kNoConsoleEvent;
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    bool quitPosted = false;
    int quitCode = 0;
    for (;;)
    {
        const DWORD woke = MsgWaitForMultipleObjects(1, &loader, FALSE, kLookEveryMs, QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0)
            break;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        {
            // Kept for the core's own loop, should the load finish first.
            if (message.message == WM_QUIT)
            {
                quitPosted = true;
                quitCode = static_cast<int>(message.wParam);
                continue;
            }
            DispatchMessageW(&message);
        }
        if (const char* why = EndRequested(ended))
        {
            ImageDecoder::EndedWhileLoading(why, fileName);
            // Not ExitProcess, which would wait on what the stuck thread may hold.
            TerminateProcess(GetCurrentProcess(), 0);
        }
    }
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    CloseHandle(loader);
    if (quitPosted)
        PostQuitMessage(quitCode);
    return job->result;
}
