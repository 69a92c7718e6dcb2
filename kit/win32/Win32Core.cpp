#include "kit/win32/Win32Core.h"

#include "kit/KitLog.h"
#include "kit/Utf8File.h"
#include "kit/image/ImageDecoder.h"
#include "kit/win32/Resources.h"

#include <mmsystem.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>

namespace
{
constexpr const wchar_t* kWindowClass = L"FlockKitWindow";
constexpr const wchar_t* kWindowTitle = L"Flock";
// The kit's font: Arial at 12 pixels to the em, weight 700.
constexpr int kFontPixels = 12;
// Resizable and maximisable; WS_POPUP alone on the whole screen.
constexpr DWORD kWindowedStyle = WS_OVERLAPPEDWINDOW;
// The smallest client area a user may size the window to, at 100 %: a quarter of the
// frame across, where the flock and the texts still show.
constexpr int kMinimumClientWidth = 200;
constexpr int kMinimumClientHeight = 150;
// Fonts kept for the scales used last (the window's, the whole screen's, a few more).
constexpr std::size_t kFontsKept = 4;

// Pixels around a text's measured box that its smoothed glyphs may still touch.
constexpr int kTextMargin = 2;

// Windows' own words for the last error of the calling thread, in UTF-8.
std::string LastErrorText()
{
    const DWORD code = GetLastError();
    wchar_t text[256] = {};
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                       0, text, static_cast<DWORD>(std::size(text)), nullptr);
    std::string said = Utf8File::FromWide(std::wstring_view(text, length));
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r' || said.back() == ' '))
        said.pop_back();
    if (said.empty())
        said = "error " + std::to_string(code);
    return said;
}

// Copies the program's UTF-8 text into wide for the wide calls, within the capacity
// wide already has unless the text needs more, so that drawing a text of every frame
// allocates nothing. Text that is not UTF-8 is taken in the ANSI code page rather than
// shown not at all.
void ToWideKeepingCapacity(const char* text, std::wstring* wide)
{
    if (Utf8File::ToWide(text, wide))
        return;
    const int bytes = static_cast<int>(std::strlen(text));
    const int units = MultiByteToWideChar(CP_ACP, 0, text, bytes, nullptr, 0);
    wide->resize(units > 0 ? static_cast<std::size_t>(units) : 0u);
    if (units > 0)
        MultiByteToWideChar(CP_ACP, 0, text, bytes, wide->data(), units);
}

std::wstring Wide(const char* text)
{
    std::wstring wide;
    ToWideKeepingCapacity(text, &wide);
    return wide;
}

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

Win32Core::Win32Core() : WindowCore("Win32")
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

bool Win32Core::Fail(const std::string& what)
{
    KitLog::Error(what + ": " + LastErrorText());
    return false;
}

std::string Win32Core::LastError()
{
    return LastErrorText();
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
    window = CreateWindowExW(0, kWindowClass, kWindowTitle, kWindowedStyle, CW_USEDEFAULT,
                             CW_USEDEFAULT, *width, *height, nullptr, nullptr, instance, this);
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

HDC Win32Core::MakeFrameDc(int width, int height, HBITMAP* bitmap, HGDIOBJ* oldBitmap,
                           HGDIOBJ* oldFont, std::uint8_t** bits)
{
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return nullptr;
    // A 32-bit top-down DIB: the frame buffer's own layout, whose fourth byte GDI ignores.
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    *bitmap = CreateDIBSection(dc, &format, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (!*bitmap || !pixels)
    {
        DeleteDC(dc);
        return nullptr;
    }
    *bits = static_cast<std::uint8_t*>(pixels);
    std::memset(*bits, 0, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    *oldBitmap = SelectObject(dc, *bitmap);
    *oldFont = font ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_TOP | TA_LEFT | TA_NOUPDATECP);
    return dc;
}

void Win32Core::FreeFrameDc(HDC* dc, HBITMAP* bitmap, HGDIOBJ oldBitmap, HGDIOBJ oldFont,
                            std::uint8_t** bits)
{
    if (*dc)
    {
        if (oldFont)
            SelectObject(*dc, oldFont);
        if (oldBitmap)
            SelectObject(*dc, oldBitmap);
        DeleteDC(*dc);
    }
    *dc = nullptr;
    if (*bitmap)
        DeleteObject(*bitmap);
    *bitmap = nullptr;
    *bits = nullptr;
}

bool Win32Core::OpenFrames(const std::uint8_t*)
{
    std::string checkValue;
    checkWanted = PresentCheck::Wanted(OptionOrNull(PresentCheck::kOption, &checkValue));
    if (!PlaceFrameInClient())
        return false;
    if (check.On())
        KitLog::Info(std::string("every frame is checked against the whole frame (") +
                     PresentCheck::kOption + ")");
    KitLog::Info("client area " + std::to_string(scaler.WindowWidth()) + " x " +
                 std::to_string(scaler.WindowHeight()) + " at " + std::to_string(dpi) +
                 " dpi (" + density.Source() + "); the frame placed at " +
                 std::to_string(scaler.Frame().width) + " x " +
                 std::to_string(scaler.Frame().height) + ", nearest neighbour");

    std::string partial;
    Presenter().Open(DamagePresenter::PartialAllowed(
                         OptionOrNull(DamagePresenter::kPartialOption, &partial))
                         ? nullptr
                         : DamagePresenter::kPartialOffReason,
                     "on GDI", "(BitBlt of each); whole at first, on WM_PAINT, after a restore, "
                               "a resize and when most of the frame changed");
    ShowWindow(window, SW_SHOW);
    // Onto the whole screen once shown: a window manager under Wine places a window as it
    // maps it, and moves a mapped one where it is asked to.
    if (openFullscreen && !SetFullscreen(true))
    {
        KitLog::Error("cannot open on the whole screen: " + LastErrorText());
        FullscreenChanged(false);
    }
    SetForegroundWindow(window);
    SetFocus(window);
    return true;
}

void Win32Core::UseFont(int pixels)
{
    if (pixels == fontPixels && font)
        return;
    // The sizes used last are kept, most recent at the back, so that switching between
    // the window and the whole screen makes no font again.
    for (auto at = fonts.begin(); at != fonts.end(); ++at)
    {
        if (at->pixels != pixels)
            continue;
        const ScaledFont found = *at;
        fonts.erase(at);
        fonts.push_back(found);
        font = found.font;
        fontPixels = pixels;
        return;
    }
    // Grey-level smoothing, not ClearType: white text stays grey at its edges.
    HFONT made = CreateFontW(-pixels, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                             DEFAULT_PITCH | FF_SWISS, L"Arial");
    if (!made)
    {
        KitLog::Info("texts use the system font: cannot create Arial at " +
                     std::to_string(pixels) + " pixels: " + LastErrorText());
        return;
    }
    // No bitmap holds a font while the frame is placed anew: the oldest may go.
    if (fonts.size() == kFontsKept)
    {
        DeleteObject(fonts.front().font);
        fonts.erase(fonts.begin());
    }
    fonts.push_back(ScaledFont{pixels, made});
    font = made;
    fontPixels = pixels;
}

void Win32Core::FreeFrames()
{
    GdiFlush();
    FreeFrameDc(&wholeDc, &wholeBitmap, wholeOldBitmap, wholeOldFont, &wholeBits);
    FreeFrameDc(&composeDc, &composeBitmap, composeOldBitmap, composeOldFont, &composeBits);
}

bool Win32Core::PlaceFrameInClient()
{
    RECT client{};
    GetClientRect(window, &client);
    return PlaceFrame(client.right - client.left, client.bottom - client.top);
}

bool Win32Core::PlaceFrame(int clientWidth, int clientHeight)
{
    clientWidth = std::max(clientWidth, 1);
    clientHeight = std::max(clientHeight, 1);
    if (composeDc && clientWidth == scaler.WindowWidth() && clientHeight == scaler.WindowHeight())
        return true;
    FreeFrames();
    scaler.Place(ScreenWidth(), ScreenHeight(), clientWidth, clientHeight);
    if (!scaler.Identity() && shown.empty())
        shown.assign(static_cast<std::size_t>(ScreenWidth()) *
                         static_cast<std::size_t>(ScreenHeight()) * 4,
                     0);
    UseFont(std::max(1, static_cast<int>(std::lround(kFontPixels * scaler.Scale()))));
    composeDc = MakeFrameDc(clientWidth, clientHeight, &composeBitmap, &composeOldBitmap,
                            &composeOldFont, &composeBits);
    if (!composeDc)
        return Fail("cannot show the window at " + std::to_string(clientWidth) + " x " +
                    std::to_string(clientHeight) + ": no bitmap of that size");
    if (checkWanted)
    {
        wholeDc = MakeFrameDc(clientWidth, clientHeight, &wholeBitmap, &wholeOldBitmap,
                              &wholeOldFont, &wholeBits);
        if (!wholeDc)
        {
            checkWanted = false;
            KitLog::Error("the every-frame check stops: no bitmap of the window's size");
        }
        else if (check.On())
            check.Resize(clientWidth, clientHeight);
        else
            check.Start(clientWidth, clientHeight);
    }
    // What WM_PAINT shows until the next frame: the frame last drawn, scaled. Its texts
    // come with that frame: the strings they stood for may be gone by now.
    ComposeFrame(composeBits, Frame());
    Presenter().PresentWholeNext();
    resizedAt = Ticks();
    resizeWaiting = framesShown;
    return true;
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
            // The window's bitmaps follow the client area, once the frames are ready.
            if (composeDc && !PlaceFrame(LOWORD(lParam), HIWORD(lParam)))
                EndRun();
            Presenter().PresentWholeNext();
            WindowHidden(false);
        }
        return 0;
    case WM_GETMINMAXINFO:
    {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        RECT outer{0, 0, DisplayDensity::Scaled(kMinimumClientWidth, dpi),
                   DisplayDensity::Scaled(kMinimumClientHeight, dpi)};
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
            CoverMonitor();
        else
        {
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
        Presenter().PresentWholeNext();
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
        return composeDc ? 1 : DefWindowProcW(window, message, wParam, lParam);
    case WM_PAINT:
    {
        PAINTSTRUCT paint;
        HDC target = BeginPaint(window, &paint);
        if (target && composeDc)
            BitBlt(target, 0, 0, scaler.WindowWidth(), scaler.WindowHeight(), composeDc, 0, 0,
                   SRCCOPY);
        EndPaint(window, &paint);
        // Whatever else the window's picture lost, the next frame brings back whole.
        Presenter().PresentWholeNext();
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool Win32Core::BeginFrame(const std::uint8_t* frame)
{
    // GDI may still be drawing into the bitmap; the frame is copied in only after that.
    GdiFlush();
    const std::size_t stride = static_cast<std::size_t>(ScreenWidth()) * 4;
    // At the frame's size the window's bitmap is the shown copy; otherwise the shown copy
    // is the frame's own, scaled onto the window's bitmap once the damage is settled.
    std::uint8_t* onto = scaler.Identity() ? composeBits : shown.data();
    if (Presenter().BeginFrame(ScreenWidth(), ScreenHeight(), nullptr))
        std::memcpy(onto, frame, stride * static_cast<std::size_t>(ScreenHeight()));
    else
        Presenter().CopyChanged(frame, stride, onto, stride);
    scalePending = !scaler.Identity();
    return true;
}

void Win32Core::ScaleDamage()
{
    scalePending = false;
    const std::size_t stride = static_cast<std::size_t>(ScreenWidth()) * 4;
    const DamagePresenter& damage = Presenter();
    if (damage.ShowWhole())
    {
        ComposeFrame(composeBits, shown.data());
        return;
    }
    const std::size_t windowStride = static_cast<std::size_t>(scaler.WindowWidth()) * 4;
    for (int index = 0; index < damage.Count(); ++index)
        scaler.Copy(shown.data(), stride, composeBits, windowStride, damage[index]);
}

void Win32Core::ComposeFrame(std::uint8_t* bits, const std::uint8_t* frame) const
{
    const std::size_t windowStride = static_cast<std::size_t>(scaler.WindowWidth()) * 4;
    scaler.ClearBars(bits, windowStride);
    scaler.Copy(frame, static_cast<std::size_t>(ScreenWidth()) * 4, bits, windowStride,
                DamageRect{0, 0, ScreenWidth(), ScreenHeight()});
}

TextBox Win32Core::MeasureText(int x, int y, const KitColour&, const char* text)
{
    ToWideKeepingCapacity(text, &wideText);
    SIZE extent{};
    GetTextExtentPoint32W(composeDc, wideText.data(), static_cast<int>(wideText.size()), &extent);
    if (scaler.Identity())
        return TextBox{DamageRect{x - kTextMargin, y - kTextMargin, extent.cx + 2 * kTextMargin,
                                  extent.cy + 2 * kTextMargin},
                       extent.cx};
    // The window pixels the text drawn at scale may touch, as the frame's pixels under
    // them; the advance in the frame's pixels.
    const double scale = scaler.Scale();
    const int margin = static_cast<int>(std::ceil(kTextMargin * scale));
    const DamageRect touched{scaler.WindowX(x) - margin, scaler.WindowY(y) - margin,
                             extent.cx + 2 * margin, extent.cy + 2 * margin};
    return TextBox{scaler.ToFrame(touched), static_cast<int>(std::lround(extent.cx / scale))};
}

void Win32Core::PaintTextOn(HDC dc, int x, int y, const KitColour& colour, const char* text)
{
    ToWideKeepingCapacity(text, &wideText);
    SetTextColor(dc, RGB(colour.red, colour.green, colour.blue));
    if (scaler.Identity())
    {
        TextOutW(dc, x, y, wideText.data(), static_cast<int>(wideText.size()));
        return;
    }
    // At the frame's place in the window, clipped to the frame: the bars stay black.
    const DamageRect frame = scaler.Frame();
    const RECT clip{frame.x, frame.y, frame.x + frame.width, frame.y + frame.height};
    ExtTextOutW(dc, scaler.WindowX(x), scaler.WindowY(y), ETO_CLIPPED, &clip, wideText.data(),
                static_cast<UINT>(wideText.size()), nullptr);
}

void Win32Core::PaintText(int x, int y, const KitColour& colour, const char* text)
{
    if (scalePending)
        ScaleDamage();
    PaintTextOn(composeDc, x, y, colour, text);
}

bool Win32Core::ShowFrame()
{
    if (scalePending)
        ScaleDamage();
    HDC target = GetDC(window);
    if (!target)
        return false;
    bool sent = true;
    DamagePresenter& damage = Presenter();
    if (damage.ShowWhole())
        sent = BitBlt(target, 0, 0, scaler.WindowWidth(), scaler.WindowHeight(), composeDc, 0,
                       0, SRCCOPY) != 0;
    for (int index = 0; sent && !damage.ShowWhole() && index < damage.Count(); ++index)
    {
        const DamageRect rect = scaler.ToWindow(damage[index]);
        sent = BitBlt(target, rect.x, rect.y, rect.width, rect.height, composeDc, rect.x, rect.y,
                       SRCCOPY) != 0;
    }
    ReleaseDC(window, target);
    if (sent && check.On() && wholeDc)
        CheckFrame();
    damage.EndFrame();
    if (sent && resizeWaiting)
    {
        resizeWaiting = false;
        const double ms = static_cast<double>(Ticks() - resizedAt) * 1000.0 /
                          static_cast<double>(TicksPerSecond());
        char said[128];
        std::snprintf(said, sizeof said, "first frame at %d x %d shown %.1f ms after the resize",
                      scaler.WindowWidth(), scaler.WindowHeight(), ms);
        KitLog::Info(said);
    }
    framesShown = framesShown || sent;
    return sent;
}

void Win32Core::CheckFrame()
{
    GdiFlush();
    const std::size_t windowStride = static_cast<std::size_t>(scaler.WindowWidth()) * 4;
    DamagePresenter& damage = Presenter();
    if (damage.ShowWhole())
        check.SentWhole(composeBits, windowStride);
    else
    {
        DamageRect sent[FrameDamage::kMaxRects];
        for (int index = 0; index < damage.Count(); ++index)
            sent[index] = scaler.ToWindow(damage[index]);
        check.Sent(composeBits, windowStride, sent, damage.Count());
    }
    // The frame composed whole: the frame buffer scaled, with every text of the frame
    // over it.
    ComposeFrame(wholeBits, Frame());
    for (int index = 0; index < PlacedCount(); ++index)
    {
        const PlacedText& text = Placed(index);
        PaintTextOn(wholeDc, text.x, text.y, text.colour, text.text);
    }
    GdiFlush();
    if (!check.Compare(wholeBits, windowStride, 0x00FFFFFFu) && check.Differing() == 1)
        KitLog::Error("a frame shown differs from the whole frame: " + check.Figures());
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
    const int pressed = MessageBoxW(window, Wide(text).c_str(), Wide(title).c_str(), style);
    if (pressed == 0)
        KitLog::Error(std::string("cannot show the message box \"") + title +
                      "\": " + LastErrorText());
    return pressed;
}

bool Win32Core::CoverMonitor()
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
        return false;
    const RECT& area = monitor.rcMonitor;
    return SetWindowPos(window, HWND_TOP, area.left, area.top, area.right - area.left,
                        area.bottom - area.top, SWP_NOOWNERZORDER | SWP_FRAMECHANGED) != 0;
}

bool Win32Core::SetFullscreen(bool on)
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
                          (style & ~static_cast<LONG_PTR>(kWindowedStyle)) | WS_POPUP);
        if (!CoverMonitor())
        {
            SetWindowLongPtrW(window, GWL_STYLE, style);
            return false;
        }
    }
    else
    {
        SetWindowLongPtrW(window, GWL_STYLE,
                          (style & ~static_cast<LONG_PTR>(WS_POPUP)) | kWindowedStyle);
        if (!SetWindowPlacement(window, &windowedPlacement))
            return false;
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER |
                         SWP_FRAMECHANGED);
    }
    // WM_SIZE placed the frame already where the size changed.
    return PlaceFrameInClient();
}

void Win32Core::CloseWindow()
{
    if (check.On())
        KitLog::Info(check.Figures());
    if (window)
        DestroyWindow(window);
    window = nullptr;
    FreeFrames();
    for (const ScaledFont& kept : fonts)
        DeleteObject(kept.font);
    fonts.clear();
    font = nullptr;
    if (windowClass)
        UnregisterClassW(kWindowClass, instance);
    windowClass = 0;
    if (timerResolutionSet)
        timeEndPeriod(1);
    timerResolutionSet = false;
}
