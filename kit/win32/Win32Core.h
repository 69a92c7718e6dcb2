#pragma once
// The kit's core on the Windows API alone: a window whose client area shows the frame
// buffer through GDI, texts drawn by GDI over it, images from the Windows Imaging
// Component, the keyboard by virtual-key code and Windows' message box. The loop is the
// shared window loop's; this file holds Windows' primitives under it.
//
// The window opens at the frame's size times the monitor's density (the program is per-
// monitor aware by its manifest), may be resized, maximised and put on the whole screen
// (WholeScreen), and shows the frame placed and scaled by FrameScaler with the texts
// drawn at the window's scale (GdiFrame).

#include "kit/window/WindowCore.h"

#include "kit/win32/DisplayDensity.h"
#include "kit/win32/GdiFrame.h"
#include "kit/win32/WholeScreen.h"
#include "kit/win32/WindowsApi.h"

#include <cstdint>
#include <string>

class Win32Core final : public WindowCore
{
public:
    Win32Core();
    ~Win32Core() override;

private:
    std::uint64_t Ticks() override;
    std::uint64_t TicksPerSecond() override;
    std::string Option(const char* name) override;
    bool OpenWindow(int* width, int* height, bool fullscreen, WindowFacts* windowFacts) override;
    bool OpenFrames(const std::uint8_t* frame) override;
    void PrepareText(const char* text, const KitColour& colour) override;
    bool SetFullscreen(bool on) override;
    void CloseWindow() override;
    void PumpEvents() override;
    bool WaitForEvent() override;
    void WaitForNextFrame(std::uint64_t sleepMs) override;
    bool BeginFrame(const std::uint8_t* frame) override;
    TextBox MeasureText(int x, int y, const KitColour& colour, const char* text) override;
    void PaintText(int x, int y, const KitColour& colour, const char* text) override;
    bool ShowFrame() override;
    std::string LastError() override;
    bool HasFocus() override;
    bool ReadKeysDown(std::uint8_t state[256]) override;
    int ShowMessageBox(const char* text, const char* title) override;

    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void FocusGained();
    bool Fail(const std::string& what);
    // Sizes the window just opened for a client area of clientWidth x clientHeight, or
    // the largest of its shape that its monitor's work area holds, and puts it inside.
    void PlaceOpenedWindow(int clientWidth, int clientHeight);
    // Places the frame in a client area of clientWidth x clientHeight: the window's
    // bitmaps at that size, the font at its scale, the next frame shown whole. False
    // when the bitmaps cannot be had (said in the log).
    bool PlaceFrame(int clientWidth, int clientHeight);
    bool PlaceFrameInClient();
    // Compares the screen the frame just sent makes with the frame composed whole.
    void CheckFrame();

    HINSTANCE instance = nullptr;
    HWND window = nullptr;
    ATOM windowClass = 0;
    DisplayDensity density;
    // The monitor's dots per inch, followed through WM_DPICHANGED.
    int dpi = DisplayDensity::kBaseDpi;
    bool openFullscreen = false;
    WholeScreen wholeScreenSwitch;
    // Alt+Enter was taken: Alt's release that follows opens no window menu.
    bool altEnterTaken = false;

    // The window's bitmaps, fonts and the texts drawn onto them.
    GdiFrame frames;

    bool timerResolutionSet = false;
    // The time of the last resize, until the first frame at the new size is shown.
    std::uint64_t resizedAt = 0;
    bool resizeWaiting = false;
    bool framesShown = false;
};
