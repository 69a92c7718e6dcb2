// floor_win32: the least Windows program that shows a run's frames as the Win32 core
// sends them: a window of an 800 x 600 client area with a device context of its own, one
// DIB section (32 bits a pixel, top-down) in a memory device context as its picture, and
// per frame the window's messages handled, the recording's rectangles copied into the
// DIB section, one BitBlt each onto the window and one GdiFlush, then the rest of the
// 60 Hz frame slept out (Sleep at a timer resolution of 1 ms). The first frame of the
// recording is shown once, the others in a loop, until Escape or the window is closed;
// it then prints "frames N seconds S". Built by bench/wine.sh with mingw-w64.
//
//   floor_win32 RECORDING

#include "bench/floor/RectRecording.h"

#include <windows.h>

// timeBeginPeriod; after windows.h, which it needs.
#include <mmsystem.h>

#include <cstdio>
#include <string>

namespace
{
bool ended = false;
HDC pictureDc = nullptr;
int pictureWidth = 0;
int pictureHeight = 0;

int Fail(const std::string& why)
{
    std::fprintf(stderr, "floor_win32: %s\n", why.c_str());
    return 1;
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE)
            ended = true;
        return 0;
    case WM_CLOSE:
        ended = true;
        return 0;
    case WM_PAINT:
    {
        // What was uncovered gets the picture as it stands.
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (pictureDc)
            BitBlt(dc, 0, 0, pictureWidth, pictureHeight, pictureDc, 0, 0, SRCCOPY);
        EndPaint(window, &paint);
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency)
{
    return static_cast<double>(to.QuadPart - from.QuadPart) /
           static_cast<double>(frequency.QuadPart);
}
}

int main(int argc, char** argv)
{
    RectRecording recording;
    std::string problem;
    if (!recording.ReadArguments(argc, argv, "floor_win32", &problem))
        return Fail(problem);
    const auto& frames = recording.Frames();
    pictureWidth = recording.Width();
    pictureHeight = recording.Height();

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass = {};
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    windowClass.lpszClassName = L"FlockFloor";
    if (!RegisterClassW(&windowClass))
        return Fail("cannot register the window class");
    RECT outer{0, 0, pictureWidth, pictureHeight};
    AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
    const HWND window = CreateWindowW(L"FlockFloor", L"Flock floor", WS_OVERLAPPEDWINDOW,
                                      CW_USEDEFAULT, CW_USEDEFAULT, outer.right - outer.left,
                                      outer.bottom - outer.top, nullptr, nullptr, instance,
                                      nullptr);
    if (!window)
        return Fail("cannot open the window");

    BITMAPINFO format = {};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = pictureWidth;
    // Negative: rows from the top, as the recording's.
    format.bmiHeader.biHeight = -pictureHeight;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    const HDC target = GetDC(window);
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(target, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    pictureDc = CreateCompatibleDC(target);
    if (!bitmap || !bits || !pictureDc)
        return Fail("no DIB section for the picture");
    const HGDIOBJ before = SelectObject(pictureDc, bitmap);
    ShowWindow(window, SW_SHOW);

    auto* pixels = static_cast<std::uint8_t*>(bits);
    const auto stride = static_cast<std::size_t>(pictureWidth) * 4;
    timeBeginPeriod(1);
    LARGE_INTEGER frequency;
    LARGE_INTEGER started;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&started);
    const LONGLONG interval = frequency.QuadPart / 60;
    LONGLONG deadline = started.QuadPart;
    unsigned long long shown = 0;
    for (std::size_t next = 0; !ended;
         next = next + 1 < frames.size() ? next + 1 : (frames.size() > 1 ? 1 : 0))
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (ended)
            break;
        const RectRecording::Frame& frame = frames[next];
        recording.Apply(frame, pixels, stride);
        for (const RectRecording::Rect& rect : frame.rects)
            BitBlt(target, rect.x, rect.y, rect.width, rect.height, pictureDc, rect.x, rect.y,
                   SRCCOPY);
        GdiFlush();
        ++shown;
        // The next deadline one frame on; a late frame starts the count afresh.
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        deadline += interval;
        if (deadline <= now.QuadPart)
            deadline = now.QuadPart;
        else
            Sleep(static_cast<DWORD>((deadline - now.QuadPart) * 1000 / frequency.QuadPart));
    }
    LARGE_INTEGER finished;
    QueryPerformanceCounter(&finished);
    timeEndPeriod(1);
    std::printf("frames %llu seconds %.3f\n", shown, Seconds(started, finished, frequency));
    std::fflush(stdout);
    SelectObject(pictureDc, before);
    DeleteDC(pictureDc);
    DeleteObject(bitmap);
    DestroyWindow(window);
    return 0;
}
