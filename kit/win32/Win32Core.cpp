#include "kit/win32/Win32Core.h"

#include "kit/KitLog.h"
#include "kit/Utf8File.h"
#include "kit/image/ImageDecoder.h"
#include "kit/win32/Resources.h"

#include <mmsystem.h>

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
constexpr DWORD kWindowedStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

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

    // Windowed, the window is made large enough for a client area of the size asked for.
    DWORD style = kWindowedStyle;
    int x = CW_USEDEFAULT;
    int y = CW_USEDEFAULT;
    int outerWidth = *width;
    int outerHeight = *height;
    if (fullscreen)
    {
        style = WS_POPUP;
        x = 0;
        y = 0;
        outerWidth = GetSystemMetrics(SM_CXSCREEN);
        outerHeight = GetSystemMetrics(SM_CYSCREEN);
    }
    else
    {
        RECT outer{0, 0, *width, *height};
        AdjustWindowRectEx(&outer, style, FALSE, 0);
        outerWidth = outer.right - outer.left;
        outerHeight = outer.bottom - outer.top;
    }
    window = CreateWindowExW(0, kWindowClass, kWindowTitle, style, x, y, outerWidth, outerHeight,
                             nullptr, nullptr, instance, this);
    if (!window)
        return Fail("cannot open the window");
    RECT client{};
    GetClientRect(window, &client);
    *width = client.right - client.left;
    *height = client.bottom - client.top;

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

HDC Win32Core::MakeFrameDc(HBITMAP* bitmap, HGDIOBJ* oldBitmap, std::uint8_t** bits)
{
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return nullptr;
    // A 32-bit top-down DIB: the frame buffer's own layout, whose fourth byte GDI ignores.
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = ScreenWidth();
    format.bmiHeader.biHeight = -ScreenHeight();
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
    std::memset(*bits, 0,
                static_cast<std::size_t>(ScreenWidth()) * static_cast<std::size_t>(ScreenHeight()) * 4);
    *oldBitmap = SelectObject(dc, *bitmap);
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
    composeDc = MakeFrameDc(&composeBitmap, &composeOldBitmap, &composeBits);
    if (!composeDc)
        return Fail("cannot open the window: no frame bitmap");

    // Grey-level smoothing, not ClearType: white text stays grey at its edges.
    font = CreateFontW(-kFontPixels, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, L"Arial");
    if (font)
        composeOldFont = SelectObject(composeDc, font);
    else
        KitLog::Info("texts use the system font: cannot create Arial: " + LastErrorText());

    std::string checkValue;
    if (PresentCheck::Wanted(OptionOrNull(PresentCheck::kOption, &checkValue)))
    {
        wholeDc = MakeFrameDc(&wholeBitmap, &wholeOldBitmap, &wholeBits);
        if (wholeDc)
        {
            if (font)
                wholeOldFont = SelectObject(wholeDc, font);
            check.Start(ScreenWidth(), ScreenHeight());
            KitLog::Info(std::string("every frame is checked against the whole frame (") +
                         PresentCheck::kOption + ")");
        }
    }

    std::string partial;
    Presenter().Open(DamagePresenter::PartialAllowed(
                         OptionOrNull(DamagePresenter::kPartialOption, &partial))
                         ? nullptr
                         : DamagePresenter::kPartialOffReason,
                     "on GDI", "(BitBlt of each); whole at first, on WM_PAINT, after a restore "
                               "and when most of the frame changed");
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    SetFocus(window);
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
        // Bit 30: the key was down before this message, a repeat.
        const bool repeat = (lParam & (LPARAM{1} << 30)) != 0;
        Keys().Pressed(static_cast<unsigned>(wParam), repeat);
        if (const unsigned sided = SidedKey(wParam, lParam))
            Keys().Pressed(sided, repeat);
        // Alt with F4 and the other system keys keep their meaning.
        if (message == WM_SYSKEYDOWN)
            break;
        return 0;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
        Keys().Released(static_cast<unsigned>(wParam));
        if (const unsigned sided = SidedKey(wParam, lParam))
            Keys().Released(sided);
        if (message == WM_SYSKEYUP)
            break;
        return 0;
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
            Presenter().PresentWholeNext();
            WindowHidden(false);
        }
        return 0;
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
            BitBlt(target, 0, 0, ScreenWidth(), ScreenHeight(), composeDc, 0, 0, SRCCOPY);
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
    if (Presenter().BeginFrame(ScreenWidth(), ScreenHeight(), nullptr))
        std::memcpy(composeBits, frame, stride * static_cast<std::size_t>(ScreenHeight()));
    else
        Presenter().CopyChanged(frame, stride, composeBits, stride);
    return true;
}

TextBox Win32Core::MeasureText(int x, int y, const KitColour&, const char* text)
{
    ToWideKeepingCapacity(text, &wideText);
    SIZE extent{};
    GetTextExtentPoint32W(composeDc, wideText.data(), static_cast<int>(wideText.size()), &extent);
    return TextBox{DamageRect{x - kTextMargin, y - kTextMargin, extent.cx + 2 * kTextMargin,
                              extent.cy + 2 * kTextMargin},
                   extent.cx};
}

void Win32Core::PaintText(int x, int y, const KitColour& colour, const char* text)
{
    ToWideKeepingCapacity(text, &wideText);
    SetTextColor(composeDc, RGB(colour.red, colour.green, colour.blue));
    TextOutW(composeDc, x, y, wideText.data(), static_cast<int>(wideText.size()));
}

bool Win32Core::ShowFrame()
{
    HDC target = GetDC(window);
    if (!target)
        return false;
    bool shown = true;
    DamagePresenter& damage = Presenter();
    if (damage.ShowWhole())
        shown = BitBlt(target, 0, 0, ScreenWidth(), ScreenHeight(), composeDc, 0, 0, SRCCOPY) != 0;
    for (int index = 0; shown && !damage.ShowWhole() && index < damage.Count(); ++index)
    {
        const DamageRect rect = damage[index];
        shown = BitBlt(target, rect.x, rect.y, rect.width, rect.height, composeDc, rect.x, rect.y,
                       SRCCOPY) != 0;
    }
    ReleaseDC(window, target);
    if (shown && check.On())
        CheckFrame();
    damage.EndFrame();
    return shown;
}

void Win32Core::CheckFrame()
{
    GdiFlush();
    const std::size_t stride = static_cast<std::size_t>(ScreenWidth()) * 4;
    DamagePresenter& damage = Presenter();
    if (damage.ShowWhole())
        check.SentWhole(composeBits, stride);
    else
    {
        DamageRect sent[FrameDamage::kMaxRects];
        for (int index = 0; index < damage.Count(); ++index)
            sent[index] = damage[index];
        check.Sent(composeBits, stride, sent, damage.Count());
    }
    // The frame composed whole: the frame buffer with every text of the frame over it.
    std::memcpy(wholeBits, Frame(), stride * static_cast<std::size_t>(ScreenHeight()));
    for (int index = 0; index < PlacedCount(); ++index)
    {
        const PlacedText& text = Placed(index);
        ToWideKeepingCapacity(text.text, &wideText);
        SetTextColor(wholeDc, RGB(text.colour.red, text.colour.green, text.colour.blue));
        TextOutW(wholeDc, text.x, text.y, wideText.data(), static_cast<int>(wideText.size()));
    }
    GdiFlush();
    if (!check.Compare(wholeBits, stride, 0x00FFFFFFu) && check.Differing() == 1)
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

bool Win32Core::SetFullscreen(bool)
{
    return false;
}

void Win32Core::CloseWindow()
{
    if (check.On())
        KitLog::Info(check.Figures());
    FreeFrameDc(&wholeDc, &wholeBitmap, wholeOldBitmap, wholeOldFont, &wholeBits);
    if (window)
        DestroyWindow(window);
    window = nullptr;
    FreeFrameDc(&composeDc, &composeBitmap, composeOldBitmap, composeOldFont, &composeBits);
    if (font)
        DeleteObject(font);
    font = nullptr;
    if (windowClass)
        UnregisterClassW(kWindowClass, instance);
    windowClass = 0;
    if (timerResolutionSet)
        timeEndPeriod(1);
    timerResolutionSet = false;
}
