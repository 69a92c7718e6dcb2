#pragma once
// The kit's core on the Windows API alone: a window whose client area shows the frame
// buffer through GDI, texts drawn by GDI over it, images from the Windows Imaging
// Component, the keyboard by virtual-key code and Windows' message box. The loop is the
// shared window loop's; this file holds Windows' primitives under it.
//
// The window opens at the frame's size times the monitor's density (the program is per-
// monitor aware by its manifest), may be resized, maximised and put on the whole screen
// (WholeScreen); the shared window picture composes on its bitmap, with the texts drawn
// by GDI at the window's scale (GdiWindowPixels).

#include "kit/window/WindowCore.h"

#include "kit/win32/DisplayDensity.h"
#include "kit/win32/GdiWindowPixels.h"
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
    bool OpenFrames(const std::uint8_t* frame, FrameWay* way) override;
    void PrepareText(const char* text, const KitColour& colour) override;
    bool SetFullscreen(bool on) override;
    void CloseWindow() override;
    void PumpEvents() override;
    bool WaitForEvent() override;
    void WaitForNextFrame(std::uint64_t sleepMs) override;
    bool TargetPixels(PicturePixels* target, const char** whyWhole) override;
    TextExtent MeasureText(const KitColour& colour, const char* text, double scale) override;
    void DrawText(const PicturePixels& onto, int x, int y, const DamageRect& clip,
                  const KitColour& colour, const char* text) override;
    bool SendFrame(const DamageRect* rects, int count) override;
    PicturePixels CheckPixels(int width, int height) override;
    void FinishDrawing() override;
    std::string LastError() override;
    bool HasFocus() override;
    bool ReadKeysDown(std::uint8_t state[256]) override;
    int ShowMessageBox(const char* text, const char* title) override;

    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void FocusGained();
    // Sizes the window just opened for a client area of clientWidth x clientHeight, or
    // the largest of its shape that its monitor's work area holds, and puts it inside.
    void PlaceOpenedWindow(int clientWidth, int clientHeight);
    // The client area's size in pixels, at least 1 x 1.
    void ClientSize(int* width, int* height) const;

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
    GdiWindowPixels pixels;
    // The frames are ready: the window's events from then on are the loop's to hear.
    bool framesOpen = false;
    // Why TargetPixels found no bitmap, for LastError; empty otherwise.
    std::string bitmapFailure;
    // The check's bitmap could not be had, said once.
    bool checkFailureSaid = false;

    bool timerResolutionSet = false;
};
