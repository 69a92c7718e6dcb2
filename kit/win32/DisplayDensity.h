#pragma once
// The display's density as a per-monitor aware program reads it: the dots per inch of
// the monitor a window stands on, and a window's outer size for a client area at that
// density. The calls that tell it came with later Windows versions (8.1, 10 1607), so
// they are looked up when the core starts: where they are missing (older Windows, some
// Wine versions) the screen's LOGPIXELSX stands in for every monitor.

#include "kit/win32/WindowsApi.h"

class DisplayDensity
{
public:
    // Windows' dots per inch at 100 %.
    static constexpr int kBaseDpi = 96;

    DisplayDensity();
    ~DisplayDensity();
    DisplayDensity(const DisplayDensity&) = delete;
    DisplayDensity& operator=(const DisplayDensity&) = delete;

    // The dots per inch of the monitor window stands on (kBaseDpi when nothing tells).
    int ForWindow(HWND window) const;
    // Grows client, a client rectangle, to the window's outer rectangle for a window of
    // style at dpi.
    void OuterRect(RECT* client, DWORD style, int dpi) const;
    // length at kBaseDpi, at dpi.
    static int Scaled(int length, int dpi);
    // Which call tells the density, for the log.
    const char* Source() const;

private:
    using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
    using GetDpiForMonitorCall = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    using AdjustForDpiCall = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

    HMODULE shellScaling = nullptr;
    GetDpiForWindowCall getDpiForWindow = nullptr;
    GetDpiForMonitorCall getDpiForMonitor = nullptr;
    AdjustForDpiCall adjustForDpi = nullptr;
};
