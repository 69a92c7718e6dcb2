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
constexpr std::size_t kQueuedTextCapacity = 64;
constexpr std::size_t kQueuedTextLength = 128;
// The kit's font: Arial at 12 pixels to the em, weight 700.
constexpr int kFontPixels = 12;
// "0" shows every frame as soon as it is done, for measuring the kit; read when the
// window opens.
constexpr const char* kPacingVariable = "KIT_FRAME_PACING";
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
// wide already has unless the text needs more, so that queuing a text of every frame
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

Win32Core::Win32Core()
{
    queuedTexts.resize(kQueuedTextCapacity);
    for (QueuedText& queued : queuedTexts)
        queued.text.reserve(kQueuedTextLength);
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    ticksPerSecond = static_cast<std::uint64_t>(frequency.QuadPart);
    runClock.Start(NowMs());
}

Win32Core::~Win32Core()
{
    Shutdown();
}

std::uint64_t Win32Core::Now() const
{
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<std::uint64_t>(counter.QuadPart);
}

std::uint64_t Win32Core::NowMs() const
{
    const std::uint64_t ticks = Now();
    return ticks / ticksPerSecond * 1000u + ticks % ticksPerSecond * 1000u / ticksPerSecond;
}

bool Win32Core::Fail(const std::string& what)
{
    KitLog::Error(what + ": " + LastErrorText());
    startFailed = true;
    return false;
}

bool Win32Core::Initialise(int* width, int* height, bool fullscreen, int, int, int)
{
    if (window)
        return true;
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
    screenWidth = *width;
    screenHeight = *height;
    if (screenWidth <= 0 || screenHeight <= 0)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return Fail("cannot open the window: its client area is empty");
    }
    frameBuffer.assign(static_cast<std::size_t>(screenWidth) *
                           static_cast<std::size_t>(screenHeight) * 4,
                       0);
    if (!CreateComposition())
        return false;

    // Sleep waits in steps of the system timer; one millisecond keeps the pacing close.
    timerResolutionSet = timeBeginPeriod(1) == TIMERR_NOERROR;
    const char* pacingSetting = std::getenv(kPacingVariable);
    pacing = !(pacingSetting && std::strcmp(pacingSetting, "0") == 0);
    int refreshRate = 0;
    if (HDC screen = GetDC(nullptr))
    {
        // 0 and 1 stand for the hardware's default rate.
        const int reported = GetDeviceCaps(screen, VREFRESH);
        if (reported > 1)
            refreshRate = reported;
        ReleaseDC(nullptr, screen);
    }
    const char* partialSetting = std::getenv(DamagePresenter::kPartialOption);
    presenter.Open(DamagePresenter::PartialAllowed(partialSetting)
                       ? nullptr
                       : DamagePresenter::kPartialOffReason,
                   "on GDI", "(BitBlt of each); whole at first, on WM_PAINT, after a restore "
                             "and when most of the frame changed");
    if (steppedClock.Configure(std::getenv(SteppedClock::kOption)))
        KitLog::Info(steppedClock.Describe());
    figures.Start(ticksPerSecond);
    pacer.Start(ticksPerSecond, refreshRate, Now());

    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    SetFocus(window);
    running = true;
    KitLog::Info("window " + std::to_string(screenWidth) + " x " + std::to_string(screenHeight) +
                 " on GDI, " +
                 (pacing ? "paced to " + std::to_string(pacer.RefreshHz()) + " Hz"
                         : std::string("unpaced (") + kPacingVariable + " is 0)"));
    return true;
}

bool Win32Core::CreateComposition()
{
    composeDc = CreateCompatibleDC(nullptr);
    if (!composeDc)
        return Fail("cannot open the window: no memory device context");
    // A 32-bit top-down DIB: the frame buffer's own layout, whose fourth byte GDI ignores.
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = screenWidth;
    format.bmiHeader.biHeight = -screenHeight;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    composeBitmap = CreateDIBSection(composeDc, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!composeBitmap || !bits)
        return Fail("cannot open the window: no frame bitmap");
    composeBits = static_cast<std::uint8_t*>(bits);
    std::memset(composeBits, 0, frameBuffer.size());
    composeOldBitmap = SelectObject(composeDc, composeBitmap);

    // Grey-level smoothing, not ClearType: white text stays grey at its edges.
    font = CreateFontW(-kFontPixels, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, L"Arial");
    if (font)
        composeOldFont = SelectObject(composeDc, font);
    else
        KitLog::Info("texts use the system font: cannot create Arial: " + LastErrorText());
    SetBkMode(composeDc, TRANSPARENT);
    SetTextAlign(composeDc, TA_TOP | TA_LEFT | TA_NOUPDATECP);
    return true;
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

LRESULT Win32Core::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_CLOSE:
        // The window stays until the kit tears down; the run ends at the next Update.
        running = false;
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        keyState.Pressed(static_cast<unsigned>(wParam));
        if (const unsigned sided = SidedKey(wParam, lParam))
            keyState.Pressed(sided);
        // Alt with F4 and the other system keys keep their meaning.
        if (message == WM_SYSKEYDOWN)
            break;
        return 0;
    case WM_KILLFOCUS:
        keyState.Forget();
        return 0;
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED && !minimised)
        {
            minimised = true;
            Pause();
            // The kit time in both entries shows that the clock stood still meanwhile.
            KitLog::Info("window minimised at kit time " + std::to_string(GetTime()) + " ms");
        }
        else if (wParam != SIZE_MINIMIZED && minimised)
        {
            minimised = false;
            presenter.PresentWholeNext();
            Resume();
            KitLog::Info("window restored at kit time " + std::to_string(GetTime()) + " ms");
        }
        return 0;
    // Moving, sizing and menus run modal loops of their own: the clock stands still.
    case WM_ENTERSIZEMOVE:
    case WM_ENTERMENULOOP:
        Pause();
        return 0;
    case WM_EXITSIZEMOVE:
    case WM_EXITMENULOOP:
        Resume();
        return 0;
    case WM_ERASEBKGND:
        return composeDc ? 1 : DefWindowProcW(window, message, wParam, lParam);
    case WM_PAINT:
    {
        PAINTSTRUCT paint;
        HDC target = BeginPaint(window, &paint);
        if (target && composeDc)
            BitBlt(target, 0, 0, screenWidth, screenHeight, composeDc, 0, 0, SRCCOPY);
        EndPaint(window, &paint);
        // Whatever else the window's picture lost, the next frame brings back whole.
        presenter.PresentWholeNext();
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

std::uint8_t* Win32Core::GetScreenPointer()
{
    return window ? frameBuffer.data() : nullptr;
}

bool Win32Core::SetFPSDisplay(bool show, int x, int y)
{
    frameRate.Show(show, x, y);
    return true;
}

bool Win32Core::RenderText(int x, int y, const KitColour& colour, const char* text)
{
    if (!text || *text == '\0' || queuedCount == queuedTexts.size())
        return false;
    QueuedText& queued = queuedTexts[queuedCount++];
    queued.x = x;
    queued.y = y;
    queued.colour = RGB(colour.red, colour.green, colour.blue);
    ToWideKeepingCapacity(text, &queued.text);
    return true;
}

void Win32Core::AddOneText(int x, int y, COLORREF colour, const std::wstring& text)
{
    SIZE extent{};
    GetTextExtentPoint32W(composeDc, text.data(), static_cast<int>(text.size()), &extent);
    presenter.AddText(DamageRect{x - kTextMargin, y - kTextMargin, extent.cx + 2 * kTextMargin,
                                 extent.cy + 2 * kTextMargin},
                      static_cast<std::uint32_t>(colour), text.data(),
                      text.size() * sizeof(wchar_t));
}

void Win32Core::DrawOneText(int x, int y, COLORREF colour, const std::wstring& text)
{
    SetTextColor(composeDc, colour);
    TextOutW(composeDc, x, y, text.data(), static_cast<int>(text.size()));
}

void Win32Core::DrawTexts()
{
    if (frameRate.Shown())
    {
        ToWideKeepingCapacity(frameRate.Text(), &frameRateText);
        AddOneText(frameRate.X(), frameRate.Y(), RGB(255, 255, 255), frameRateText);
    }
    for (std::size_t i = 0; i < queuedCount; ++i)
        AddOneText(queuedTexts[i].x, queuedTexts[i].y, queuedTexts[i].colour, queuedTexts[i].text);
    presenter.SettleTexts();
    int index = 0;
    if (frameRate.Shown() && presenter.TextDrawn(index++))
        DrawOneText(frameRate.X(), frameRate.Y(), RGB(255, 255, 255), frameRateText);
    for (std::size_t i = 0; i < queuedCount; ++i)
        if (presenter.TextDrawn(index++))
            DrawOneText(queuedTexts[i].x, queuedTexts[i].y, queuedTexts[i].colour,
                        queuedTexts[i].text);
}

bool Win32Core::ShowComposition(HDC target)
{
    if (presenter.ShowWhole())
        return BitBlt(target, 0, 0, screenWidth, screenHeight, composeDc, 0, 0, SRCCOPY) != 0;
    for (int index = 0; index < presenter.Count(); ++index)
    {
        const DamageRect rect = presenter[index];
        if (!BitBlt(target, rect.x, rect.y, rect.width, rect.height, composeDc, rect.x, rect.y,
                    SRCCOPY))
            return false;
    }
    return true;
}

bool Win32Core::Present()
{
    // GDI may still be drawing into the bitmap; the frame is copied in only after that.
    GdiFlush();
    const std::size_t stride = static_cast<std::size_t>(screenWidth) * 4;
    if (presenter.BeginFrame(screenWidth, screenHeight, nullptr))
        std::memcpy(composeBits, frameBuffer.data(), frameBuffer.size());
    else
        presenter.CopyChanged(frameBuffer.data(), stride, composeBits, stride);
    DrawTexts();
    HDC target = GetDC(window);
    if (!target)
        return false;
    const bool shown = ShowComposition(target);
    ReleaseDC(window, target);
    presenter.EndFrame();
    if (!shown)
        return false;
    steppedClock.FrameShown();
    figures.FrameShown(NowMs() - runClock.StartedAt());
    return true;
}

void Win32Core::PumpMessages()
{
    MSG message;
    while (running && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        if (message.message == WM_QUIT)
        {
            running = false;
            break;
        }
        DispatchMessageW(&message);
    }
}

void Win32Core::WaitWhileMinimised()
{
    // Nothing is shown while minimised: sleep in the message wait until restored.
    MSG message;
    while (running && minimised)
    {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0)
        {
            running = false;
            break;
        }
        DispatchMessageW(&message);
    }
    pacer.Restart(Now());
}

void Win32Core::PaceFrame()
{
    // A GDI window has no vertical sync: sleep out the rest of the display's frame
    // instead of spinning.
    const std::uint64_t waitMs = pacer.WaitMs(Now());
    if (waitMs > 0)
        Sleep(static_cast<DWORD>(waitMs));
}

bool Win32Core::Update()
{
    if (!window)
        return false;
    figures.EnterUpdate(Now());
    if (running && !Present())
    {
        KitLog::Error("cannot show the frame: " + LastErrorText());
        running = false;
    }
    queuedCount = 0;
    PumpMessages();
    std::uint64_t waited = 0;
    if (minimised)
    {
        const std::uint64_t waitStart = Now();
        WaitWhileMinimised();
        waited = Now() - waitStart;
    }
    if (running)
        frameRate.CountFrame(steppedClock.On() ? steppedClock.Now() : NowMs());
    figures.LeaveUpdate(Now(), waited);
    if (!running)
        return false;
    if (pacing)
        PaceFrame();
    figures.ReturnToProgram(Now());
    return true;
}

std::uint32_t Win32Core::GetTime()
{
    if (steppedClock.On())
        return steppedClock.Now();
    return static_cast<std::uint32_t>(runClock.Elapsed(NowMs()));
}

void Win32Core::Pause()
{
    runClock.Pause(NowMs());
}

void Win32Core::Resume()
{
    runClock.Resume(NowMs());
}

bool Win32Core::GetKeyboardData(KeyboardData* keyboard)
{
    BYTE state[256];
    if (!window || GetFocus() != window || !GetKeyboardState(state))
    {
        std::memset(keyboard->keys, 0, sizeof keyboard->keys);
        keyState.Forget();
        return true;
    }
    keyState.Fill(state, keyboard->keys);
    return true;
}

bool Win32Core::Close()
{
    running = false;
    return true;
}

bool Win32Core::LoadTexture(const char* fileName, std::uint8_t** pixels, int* width, int* height)
{
    return ImageDecoder::LoadTexture(fileName, pixels, width, height,
                                     ImageDecoder::Report::StderrAndLog);
}

void Win32Core::UserMessage(const char* text, const char* title, int, int* answer)
{
    // Modal to the kit's window when there is one, and above every other window.
    const UINT style = MB_OK | MB_ICONERROR | MB_TOPMOST | MB_SETFOREGROUND |
                       (window ? MB_APPLMODAL : MB_TASKMODAL);
    // The clock stands still while the box waits for the user.
    Pause();
    const int pressed = MessageBoxW(window, Wide(text).c_str(), Wide(title).c_str(), style);
    if (pressed == 0)
        KitLog::Error(std::string("cannot show the message box \"") + title +
                      "\": " + LastErrorText());
    Resume();
    // The keys that dismissed the box are no input for the program.
    keyState.Forget();
    if (answer)
        *answer = pressed;
}

void Win32Core::Shutdown()
{
    if (shutDown)
        return;
    shutDown = true;
    const std::uint64_t runMs = NowMs() - runClock.StartedAt();
    if (window)
        DestroyWindow(window);
    window = nullptr;
    if (composeDc)
    {
        if (composeOldFont)
            SelectObject(composeDc, composeOldFont);
        if (composeOldBitmap)
            SelectObject(composeDc, composeOldBitmap);
        DeleteDC(composeDc);
    }
    composeDc = nullptr;
    if (font)
        DeleteObject(font);
    font = nullptr;
    if (composeBitmap)
        DeleteObject(composeBitmap);
    composeBitmap = nullptr;
    composeBits = nullptr;
    if (windowClass)
        UnregisterClassW(kWindowClass, instance);
    windowClass = 0;
    if (timerResolutionSet)
        timeEndPeriod(1);
    timerResolutionSet = false;
    if (figures.FramesShown() > 0)
        KitLog::Info(presenter.Figures());
    KitLog::Close(figures.Summary(runMs, "Win32"));
}
