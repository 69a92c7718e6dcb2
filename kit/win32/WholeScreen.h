#pragma once
// The switch of a window onto the whole screen: a borderless window over the whole of
// its monitor, the display's mode unchanged, and back to the place, size and maximised
// state it had.

#include "kit/win32/WindowsApi.h"

class WholeScreen
{
public:
    // windowedStyleValue: the window's style off the whole screen, which WS_POPUP alone
    // stands for on it.
    explicit WholeScreen(DWORD windowedStyleValue) : windowedStyle(windowedStyleValue) {}
    WholeScreen(const WholeScreen&) = delete;
    WholeScreen& operator=(const WholeScreen&) = delete;

    // Puts window onto the whole screen (on), keeping where it stood, or back there
    // (off); false when Windows refused, its last error telling why.
    bool Set(HWND window, bool on);
    // The window put over the whole of its monitor.
    static bool CoverMonitor(HWND window);

private:
    DWORD windowedStyle;
    // Where the window stood before it went onto the whole screen.
    WINDOWPLACEMENT windowedPlacement{};
};
