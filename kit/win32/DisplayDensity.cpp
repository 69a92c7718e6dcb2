#include "kit/win32/DisplayDensity.h"

namespace
{
// GetDpiForMonitor's MDT_EFFECTIVE_DPI: the density the user chose for the monitor.
constexpr int kEffectiveDpi = 0;

// A call of module by name, as the type the caller knows it by; null when missing.
template <typename Call>
Call Find(HMODULE module, const char* name)
{
    if (!module)
        return nullptr;
    // Through a plain function pointer type: FARPROC converts to no other function type
    // without a warning.
    return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}
}

DisplayDensity::DisplayDensity()
{
    const HMODULE user = GetModuleHandleW(L"user32.dll");
    getDpiForWindow = Find<GetDpiForWindowCall>(user, "GetDpiForWindow");
    adjustForDpi = Find<AdjustForDpiCall>(user, "AdjustWindowRectExForDpi");
    if (!getDpiForWindow)
    {
        shellScaling = LoadLibraryW(L"shcore.dll");
        getDpiForMonitor = Find<GetDpiForMonitorCall>(shellScaling, "GetDpiForMonitor");
    }
}

DisplayDensity::~DisplayDensity()
{
    if (shellScaling)
        FreeLibrary(shellScaling);
}

int DisplayDensity::ForWindow(HWND window) const
{
    if (getDpiForWindow)
    {
        const UINT dpi = getDpiForWindow(window);
        if (dpi > 0)
            return static_cast<int>(dpi);
    }
    if (getDpiForMonitor)
    {
        UINT x = 0;
        UINT y = 0;
        if (SUCCEEDED(getDpiForMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST),
                                       kEffectiveDpi, &x, &y)) &&
            x > 0)
            return static_cast<int>(x);
    }
    int dpi = 0;
    if (HDC screen = GetDC(nullptr))
    {
        dpi = GetDeviceCaps(screen, LOGPIXELSX);
        ReleaseDC(nullptr, screen);
    }
    return dpi > 0 ? dpi : kBaseDpi;
}

void DisplayDensity::OuterRect(RECT* client, DWORD style, int dpi) const
{
    if (!adjustForDpi || !adjustForDpi(client, style, FALSE, 0, static_cast<UINT>(dpi)))
        AdjustWindowRectEx(client, style, FALSE, 0);
}

int DisplayDensity::Scaled(int length, int dpi)
{
    return MulDiv(length, dpi, kBaseDpi);
}

const char* DisplayDensity::Source() const
{
    if (getDpiForWindow)
        return "GetDpiForWindow";
    if (getDpiForMonitor)
        return "GetDpiForMonitor";
    return "the screen's LOGPIXELSX";
}
