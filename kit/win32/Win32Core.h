#pragma once
// The kit's core on the Windows API alone: a window whose client area shows the frame
// buffer through GDI, texts drawn by GDI over it, images from the Windows Imaging
// Component, the keyboard by virtual-key code and Windows' message box. The loop is the
// shared window loop's; this file holds Windows' primitives under it.
//
// The window opens at the frame's size times the monitor's density (the program is per-
// monitor aware by its manifest), may be resized, maximised and put on the whole screen,
// and shows the frame placed and scaled by FrameScaler with the texts drawn at the
// window's scale.

#include "kit/present/FrameScaler.h"
#include "kit/present/PresentCheck.h"
#include "kit/window/WindowCore.h"

#include "kit/win32/DisplayDensity.h"
#include "kit/win32/WindowsApi.h"

#include <cstdint>
#include <string>
#include <vector>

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
    // A memory DC with a width x height DIB of the frame's layout selected, the font
    // too, and its release.
    HDC MakeFrameDc(int width, int height, HBITMAP* bitmap, HGDIOBJ* oldBitmap,
                    HGDIOBJ* oldFont, std::uint8_t** bits);
    static void FreeFrameDc(HDC* dc, HBITMAP* bitmap, HGDIOBJ oldBitmap, HGDIOBJ oldFont,
                            std::uint8_t** bits);
    // Places the frame in a client area of clientWidth x clientHeight: the window's
    // bitmaps at that size, the font at its scale, the next frame shown whole. False
    // when the bitmaps cannot be had (said in the log).
    bool PlaceFrame(int clientWidth, int clientHeight);
    bool PlaceFrameInClient();
    void FreeFrames();
    // The font at the window's scale, made when the scale's pixel size is new.
    void UseFont(int pixels);
    // Draws a text of the frame at (x, y) onto dc, at the window's scale.
    void PaintTextOn(HDC dc, int x, int y, const KitColour& colour, const char* text);
    // Scales the frame's changed rectangles (or all of it) from the shown copy onto the
    // window's bitmap, once a scaled frame's damage is settled.
    void ScaleDamage();
    // The window's whole picture onto bits (a bitmap of the window's size): the frame
    // scaled, the bars black.
    void ComposeFrame(std::uint8_t* bits, const std::uint8_t* frame) const;
    void CheckFrame();
    // The window put over the whole of its monitor.
    bool CoverMonitor();

    HINSTANCE instance = nullptr;
    HWND window = nullptr;
    ATOM windowClass = 0;
    DisplayDensity density;
    // The monitor's dots per inch, followed through WM_DPICHANGED.
    int dpi = DisplayDensity::kBaseDpi;
    bool openFullscreen = false;
    // Where the window stood before it went onto the whole screen.
    WINDOWPLACEMENT windowedPlacement{};
    // Alt+Enter was taken: Alt's release that follows opens no window menu.
    bool altEnterTaken = false;

    // Where the frame stands in the client area.
    FrameScaler scaler;
    // The frame and its texts are composed in a memory DC of the window's size and shown
    // with BitBlt, so that no frame reaches the screen without its texts.
    HDC composeDc = nullptr;
    HBITMAP composeBitmap = nullptr;
    HGDIOBJ composeOldBitmap = nullptr;
    std::uint8_t* composeBits = nullptr;
    HGDIOBJ composeOldFont = nullptr;
    // When the window is not the frame's size: the frame as last shown, without its
    // texts, which the presenter brings changed rectangles onto before they are scaled.
    std::vector<std::uint8_t> shown;
    // A scaled frame's damage is settled only once its texts are; it is scaled onto the
    // window's bitmap before the first text is drawn or the frame is sent.
    bool scalePending = false;
    // The font at the window's scale and its size in pixels, among those kept for the
    // scales used last.
    struct ScaledFont
    {
        int pixels;
        HFONT font;
    };
    std::vector<ScaledFont> fonts;
    HFONT font = nullptr;
    int fontPixels = 0;
    // A text in UTF-16 for GDI's wide calls, kept for its capacity, so that drawing the
    // same texts every frame allocates nothing.
    std::wstring wideText;
    bool timerResolutionSet = false;
    // The time of the last resize, until the first frame at the new size is shown.
    std::uint64_t resizedAt = 0;
    bool resizeWaiting = false;
    bool framesShown = false;

    // KIT_PRESENT_CHECK: every frame, the screen the sent rectangles make is compared
    // with the frame composed whole in a second bitmap.
    PresentCheck check;
    bool checkWanted = false;
    HDC wholeDc = nullptr;
    HBITMAP wholeBitmap = nullptr;
    HGDIOBJ wholeOldBitmap = nullptr;
    HGDIOBJ wholeOldFont = nullptr;
    std::uint8_t* wholeBits = nullptr;
};
