#include "kit/win32/Win32Core.h"

#include "kit/KitLog.h"
#include "kit/image/ImageDecoder.h"
#include "kit/win32/Resources.h"
#include "kit/win32/WindowsText.h"

#include <mmsystem.h>

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr const wchar_t* kWindowClass = L"KitWindow";
// Resizable and maximisable; WS_POPUP alone on the whole screen.
constexpr DWORD kWindowedStyle = WS_OVERLAPPEDWINDOW;

// Shift, Ctrl and Alt arrive as their shared codes; the left or right one is told by
// the scan code (Shift) or the extended-key flag (Ctrl, Alt).
unsigned SidedKey(WPARAM virtualKey, LPARAM flags)
{
    const bool extended = (flags & (LPARAM{1} << 24)) != 0;
    switch (virtualKey)
    {
    case VK_SHIFT:
        return MapVirtualKeyA(static_cast<UINT>((flags >> 16) & 0xff), MAPVK_VSC_TO_VK_EX);
    case VK_CONTROL:
        return extended ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU:
        return extended ? VK_RMENU : VK_LMENU;
    default:
        return 0;
    }
}
}

Win32Core::Win32Core()
    : WindowCore("Win32"), wholeScreenSwitch(kWindowedStyle)
{
}

Win32Core::~Win32Core()
{
    Shutdown();
}

std::uint64_t Win32Core::Ticks()
{
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<std::uint64_t>(counter.QuadPart);
}

std::uint64_t Win32Core::TicksPerSecond()
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<std::uint64_t>(frequency.QuadPart);
}

std::string Win32Core::Option(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string Win32Core::LastError()
{
    return bitmapFailure.empty() ? WindowsText::LastError() : bitmapFailure;
}

bool Win32Core::OpenWindow(int* width, int* height, bool fullscreen, WindowFacts* windowFacts)
{
    instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW description{};
    description.cbSize = sizeof description;
    description.lpfnWndProc = &Win32Core::WindowProcedure;
    description.hInstance = instance;
    description.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // The program's icon, drawn from the sprite's art, in the sizes Windows asks for;
    // Windows' own where a program carries none (the tests' tools).
    description.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(KIT_ICON_RESOURCE));
    if (!description.hIcon)
        description.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    description.hIconSm = static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(KIT_ICON_RESOURCE), IMAGE_ICON,
                   GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    description.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    description.lpszClassName = kWindowClass;
    windowClass = RegisterClassExW(&description);
    if (!windowClass)
        return Fail("cannot open the window: cannot register its class");

    // The window opens hidden at the frame's size, then takes the frame's size times the
    // density of the monitor it opened on; the frame buffer keeps the size asked for.
    // The whole screen, when asked, comes once the window is shown.
    window = CreateWindowExW(0, kWindowClass, WindowsText::Wide(GetKitProgram().title).c_str(),
                             kWindowedStyle, CW_USEDEFAULT, CW_USEDEFAULT, *width, *height,
                             nullptr, nullptr, instance, this);
    if (!window)
        return Fail("cannot open the window");
    dpi = density.ForWindow(window);
    PlaceOpenedWindow(DisplayDensity::Scaled(*width, dpi), DisplayDensity::Scaled(*height, dpi));
    openFullscreen = fullscreen;

    // Sleep waits in steps of the system timer; one millisecond keeps the pacing close.
    timerResolutionSet = timeBeginPeriod(1) == TIMERR_NOERROR;
    if (HDC screen = GetDC(nullptr))
    {
        // 0 and 1 stand for the hardware's default rate.
        const int reported = GetDeviceCaps(screen, VREFRESH);
        if (reported > 1)
            windowFacts->refreshHz = reported;
        ReleaseDC(nullptr, screen);
    }
    windowFacts->where = "on GDI";
    return true;
}

void Win32Core::PlaceOpenedWindow(int clientWidth, int clientHeight)
{
    RECT outer{0, 0, clientWidth, clientHeight};
    density.OuterRect(&outer, kWindowedStyle, dpi);
    int outerWidth = outer.right - outer.left;
    int outerHeight = outer.bottom - outer.top;
    RECT placedAt{};
    GetWindowRect(window, &placedAt);
    int x = placedAt.left;
    int y = placedAt.top;
    // On a screen too small for that (a small laptop screen at 150 %), the client area
    // keeps its shape at the size that fits the work area, and the window stands inside.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
    {
        const RECT& work = monitor.rcWork;
        const int roomWidth = (work.right - work.left) - (outerWidth - clientWidth);
        const int roomHeight = (work.bottom - work.top) - (outerHeight - clientHeight);
        if (roomWidth > 0 && roomHeight > 0 &&
            (clientWidth > roomWidth || clientHeight > roomHeight))
        {
            const int fitWidth = std::min(roomWidth, MulDiv(roomHeight, clientWidth, clientHeight));
            outerHeight += MulDiv(fitWidth, clientHeight, clientWidth) - clientHeight;
            outerWidth += fitWidth - clientWidth;
        }
        x = std::max<int>(work.left, std::min<int>(x, work.right - outerWidth));
        y = std::max<int>(work.top, std::min<int>(y, work.bottom - outerHeight));
    }
    SetWindowPos(window, nullptr, x, y, outerWidth, outerHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool Win32Core::OpenFrames(const std::uint8_t*, FrameWay* way)
{
    int clientWidth = 0;
    int clientHeight = 0;
    ClientSize(&clientWidth, &clientHeight);
    if (!pixels.Fit(clientWidth, clientHeight))
        return Fail("cannot show frames in the window: no bitmap of " +
                    std::to_string(clientWidth) + " x " + std::to_string(clientHeight));
    KitLog::Info("client area " + std::to_string(clientWidth) + " x " +
                 std::to_string(clientHeight) + " at " + std::to_string(dpi) + " dpi (" +
                 density.Source() + ")");
    way->how = "(BitBlt of each); whole at first, on WM_PAINT, after a restore, a resize and "
               "when most of the frame changed";
    ShowWindow(window, SW_SHOW);
    // Onto the whole screen once shown: a window manager under Wine places a window as it
    // maps it, and moves a mapped one where it is asked to.
    if (openFullscreen && !SetFullscreen(true))
    {
        Fail("cannot open on the whole screen");
        FullscreenChanged(false, nullptr);
    }
    SetForegroundWindow(window);
    SetFocus(window);
    framesOpen = true;
    return true;
}

void Win32Core::ClientSize(int* width, int* height) const
{
    RECT client{};
    GetClientRect(window, &client);
    *width = std::max<int>(client.right - client.left, 1);
    *height = std::max<int>(client.bottom - client.top, 1);
}

void Win32Core::PrepareText(const char*, const KitColour&)
{
    // GDI draws every text afresh; there is nothing to render ahead.
}

LRESULT CALLBACK Win32Core::WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam)
{
    if (message == WM_NCCREATE)
    {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* core = reinterpret_cast<Win32Core*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!core || core->window != window)
        return DefWindowProcW(window, message, wParam, lParam);
    return core->HandleMessage(message, wParam, lParam);
}

void Win32Core::FocusGained()
{
    // The keys down as the focus comes are held from before; their repeats, which follow,
    // are no presses either.
    Keys().FocusGained();
    for (int key = 0; key < 256; ++key)
    {
        if (GetAsyncKeyState(key) & 0x8000)
            Keys().MarkHeld(static_cast<unsigned>(key));
    }
}

LRESULT Win32Core::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_CLOSE:
        // The window stays until the kit tears down; the run ends at the next Update.
        EndRun();
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    {
        // Bit 30: the key was down before this message, a repeat; bit 29: Alt is down.
        const bool repeat = (lParam & (LPARAM{1} << 30)) != 0;
        const bool altDown = (lParam & (LPARAM{1} << 29)) != 0;
        KeyPressed(static_cast<unsigned>(wParam), repeat, altDown);
        if (const unsigned sided = SidedKey(wParam, lParam))
            Keys().Pressed(sided, repeat);
        if (message == WM_KEYDOWN)
            return 0;
        // Alt+Enter is the switch to the whole screen: no beep, and Alt's release opens
        // no window menu. Alt with F4 and the other system keys keep their meaning.
        if (wParam == VK_RETURN && altDown)
        {
            altEnterTaken = true;
            return 0;
        }
        break;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
        Keys().Released(static_cast<unsigned>(wParam));
        if (const unsigned sided = SidedKey(wParam, lParam))
            Keys().Released(sided);
        if (message == WM_KEYUP)
            return 0;
        if (altEnterTaken && (wParam == VK_RETURN || wParam == VK_MENU))
        {
            altEnterTaken = wParam != VK_MENU;
            return 0;
        }
        break;
    case WM_SETFOCUS:
        FocusGained();
        return 0;
    case WM_KILLFOCUS:
        Keys().Forget();
        return 0;
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED)
            WindowHidden(true);
        else
        {
            // The window's bitmap follows the client area at the next frame.
            if (framesOpen)
                WindowResized(LOWORD(lParam), HIWORD(lParam));
            WindowHidden(false);
        }
        return 0;
    case WM_GETMINMAXINFO:
    {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        RECT outer{0, 0, DisplayDensity::Scaled(kMinimumWidth, dpi),
                   DisplayDensity::Scaled(kMinimumHeight, dpi)};
        density.OuterRect(&outer, kWindowedStyle, dpi);
        limits->ptMinTrackSize.x = outer.right - outer.left;
        limits->ptMinTrackSize.y = outer.bottom - outer.top;
        return 0;
    }
    case WM_DPICHANGED:
    {
        // The window went onto a monitor of another density, or the user changed it:
        // Windows suggests the window's new rectangle at that density; the frame and the
        // texts follow the client area it gives. The whole screen stays the whole screen.
        dpi = HIWORD(wParam);
        KitLog::Info("display density " + std::to_string(dpi) + " dpi at kit time " +
                     std::to_string(GetTime()) + " ms");
        if (Fullscreen())
            WholeScreen::CoverMonitor(window);
        else
        {
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    }
    // Moving, sizing and menus run modal loops of their own: the clock stands still.
    case WM_ENTERSIZEMOVE:
    case WM_ENTERMENULOOP:
        PauseClock();
        return 0;
    case WM_EXITSIZEMOVE:
    case WM_EXITMENULOOP:
        ResumeClock();
        return 0;
    case WM_ERASEBKGND:
        return pixels.Ready() ? 1 : DefWindowProcW(window, message, wParam, lParam);
    case WM_PAINT:
    {
        PAINTSTRUCT paint;
        HDC target = BeginPaint(window, &paint);
        if (target)
        {
            int clientWidth = 0;
            int clientHeight = 0;
            ClientSize(&clientWidth, &clientHeight);
            pixels.Repaint(target, clientWidth, clientHeight);
        }
        EndPaint(window, &paint);
        // Whatever else the window's picture lost, the next frame brings back whole.
        if (framesOpen)
            WindowExposed();
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool Win32Core::TargetPixels(PicturePixels* target, const char**)
{
    // GDI may still be drawing into the bitmap; the frame is copied in only after that.
    GdiFlush();
    bitmapFailure.clear();
    int clientWidth = 0;
    int clientHeight = 0;
    ClientSize(&clientWidth, &clientHeight);
    if (!pixels.Fit(clientWidth, clientHeight))
    {
        bitmapFailure = "no bitmap of " + std::to_string(clientWidth) + " x " +
                        std::to_string(clientHeight) + ": " + WindowsText::LastError();
        return false;
    }
    *target = pixels.Target();
    return true;
}

TextExtent Win32Core::MeasureText(const KitColour&, const char* text, double scale)
{
    return pixels.Measure(text, scale);
}

void Win32Core::DrawText(const PicturePixels& onto, int x, int y, const DamageRect& clip,
                         const KitColour& colour, const char* text)
{
    pixels.Draw(onto, x, y, clip, colour, text);
}

bool Win32Core::SendFrame(const DamageRect* rects, int count)
{
    HDC target = GetDC(window);
    if (!target)
        return false;
    const bool sent = pixels.Send(target, rects, count);
    ReleaseDC(window, target);
    return sent;
}

PicturePixels Win32Core::CheckPixels(int width, int height)
{
    const PicturePixels check = pixels.Check(width, height);
    if (!check.pixels && !checkFailureSaid)
    {
        checkFailureSaid = true;
        Fail("the every-frame check has no bitmap of " + std::to_string(width) + " x " +
             std::to_string(height) + " to draw the texts on");
    }
    return check;
}

void Win32Core::FinishDrawing()
{
    GdiFlush();
}

void Win32Core::PumpEvents()
{
    MSG message;
    while (Running() && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        if (message.message == WM_QUIT)
        {
            EndRun();
            break;
        }
        DispatchMessageW(&message);
    }
}

bool Win32Core::WaitForEvent()
{
    MSG message;
    if (GetMessageW(&message, nullptr, 0, 0) <= 0)
        return false;
    DispatchMessageW(&message);
    return true;
}

void Win32Core::WaitForNextFrame(std::uint64_t sleepMs)
{
    // A GDI window has no vertical sync: the rest of the display's frame is slept out
    // instead of spun.
    if (sleepMs > 0)
        Sleep(static_cast<DWORD>(sleepMs));
}

bool Win32Core::HasFocus()
{
    return window && GetFocus() == window;
}

bool Win32Core::ReadKeysDown(std::uint8_t state[256])
{
    return GetKeyboardState(state) != 0;
}

int Win32Core::ShowMessageBox(const char* text, const char* title)
{
    // Modal to the kit's window when there is one, and above every other window.
    const UINT style = MB_OK | MB_ICONERROR | MB_TOPMOST | MB_SETFOREGROUND |
                       (window ? MB_APPLMODAL : MB_TASKMODAL);
    const int pressed = MessageBoxW(window, WindowsText::Wide(text).c_str(),
                                    WindowsText::Wide(title).c_str(), style);
    if (pressed == 0)
        KitLog::Error(std::string("cannot show the message box \"") + title +
                      "\": " + WindowsText::LastError());
    return pressed;
}

bool Win32Core::SetFullscreen(bool on)
{
    return wholeScreenSwitch.Set(window, on);
}

void Win32Core::CloseWindow()
{
    framesOpen = false;
    if (window)
        DestroyWindow(window);
    window = nullptr;
    pixels.Close();
    if (windowClass)
        UnregisterClassW(kWindowClass, instance);
    windowClass = 0;
    if (timerResolutionSet)
        timeEndPeriod(1);
    timerResolutionSet = false;
}
