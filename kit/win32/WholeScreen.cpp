#include "kit/win32/WholeScreen.h"

bool WholeScreen::CoverMonitor(HWND window)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
        return false;
    const RECT& area = monitor.rcMonitor;
    return SetWindowPos(window, HWND_TOP, area.left, area.top, area.right - area.left,
                        area.bottom - area.top, SWP_NOOWNERZORDER | SWP_FRAMECHANGED) != 0;
}

bool WholeScreen::Set(HWND window, bool on)
{
    // A borderless window over the whole monitor, the display's mode unchanged; back to
    // the place, size and maximised state it had.
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    if (on)
    {
        windowedPlacement.length = sizeof windowedPlacement;
        if (!GetWindowPlacement(window, &windowedPlacement))
            return false;
        // A maximised window comes back maximised, any other as a normal window.
        if (windowedPlacement.showCmd != SW_SHOWMAXIMIZED)
            windowedPlacement.showCmd = SW_SHOWNORMAL;
        SetWindowLongPtrW(window, GWL_STYLE,
                          (style & ~static_cast<LONG_PTR>(windowedStyle)) | WS_POPUP);
        if (!CoverMonitor(window))
        {
            SetWindowLongPtrW(window, GWL_STYLE, style);
            return false;
        }
    }
    else
    {
        SetWindowLongPtrW(window, GWL_STYLE,
                          (style & ~static_cast<LONG_PTR>(WS_POPUP)) | windowedStyle);
        if (!SetWindowPlacement(window, &windowedPlacement))
            return false;
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER |
                         SWP_FRAMECHANGED);
    }
    return true;
}
